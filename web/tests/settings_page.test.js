// The settings card on the game's page in Debian's chromium, by touch: the gear opens it and
// the game stands still; sound and vibration switched off stay off across a reload (the page's
// storage), the mix is silenced and navigator.vibrate is not called any more.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

const SITE = path.join(h.BUILD_DIR, 'site');
const HOOK = 'mergeRun';
const PREFIX = 'mergerun.settings';
const state = (page) => page.evaluate(() => window.mergeRun.state());

// Not a first run (an Add price is stored): the shop is open from the start.
const SAVED = JSON.stringify({ version: 1, generation: 1,
  values: { Gold: { i: 0 }, IncomeValue: { i: 1 }, Add: { i: 5 }, Income: { i: 10 }, Next: { i: 1000 } } });

// Counts the page's vibration requests (headless chromium has navigator.vibrate, which does
// nothing there).
function seedAndCountVibrations([key, saved]) {
  if (!sessionStorage.getItem('seeded')) {
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem(key, saved);
  }
  window.vibrations = 0;
  navigator.vibrate = () => { window.vibrations += 1; return true; };
}

test('the settings card', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` }, async (t) => {
  const server = await h.serve(SITE);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('switches by touch survive a reload; the game stands still while the card is open', async () => {
    const s = await h.openPhonePage(browser);
    await s.page.addInitScript(seedAndCountVibrations, [`${PREFIX}.0`, SAVED]);
    await s.page.goto(server.origin + '/');
    await h.waitForFirstFrame(s.page, HOOK);
    const toPage = (p) => s.page.evaluate((q) => window.mergeRun.toPage(q), p);
    const press = async (name) => {
      const st = await state(s.page);
      assert.ok(st.buttons[name], `${name} is shown: ${Object.keys(st.buttons)}`);
      const p = await toPage(st.buttons[name]);
      await h.tap(s.cdp, p.x, p.y);
      await h.waitFrames(s.page, HOOK, 3);
    };
    // Waits for the Add price, presses Add, checks one more cell is filled.
    const buyOne = async () => {
      await s.page.waitForFunction(() => window.mergeRun.state().gold >= window.mergeRun.state().prices.add, null,
        { timeout: 120000 });
      const shop = await state(s.page);
      const filled = shop.liveBoard.filter((l) => l !== null).length;
      const add = await toPage(shop.addButton);
      await h.tap(s.cdp, add.x, add.y);
      await h.waitFrames(s.page, HOOK, 30);
      assert.equal((await state(s.page)).liveBoard.filter((l) => l !== null).length, filled + 1, 'bought one item');
    };
    await h.waitFrames(s.page, HOOK, 5);
    await h.tap(s.cdp, 195, 422); // tap to play
    await h.waitFrames(s.page, HOOK, 30);
    const before = await state(s.page);
    assert.equal(before.hapticsEnabled, true);
    assert.equal(before.masterVolume, 1);
    // With vibration on, a purchase buzzes through navigator.vibrate.
    await buyOne();
    assert.ok(await s.page.evaluate(() => window.vibrations) >= 1, 'a purchase vibrates while vibration is on');

    await press('SettingsButton');
    const open = await state(s.page);
    assert.equal(open.timeScale, 0, 'the game is paused');
    await h.waitFrames(s.page, HOOK, 60);
    assert.equal((await state(s.page)).gold, open.gold, 'no footstep paid while the card is open');
    if (process.env.MERGERUN_WEB_SHOTS_DIR)
      fs.writeFileSync(path.join(process.env.MERGERUN_WEB_SHOTS_DIR, 'settings-card.png'), await s.page.screenshot());

    await press('SoundSwitch');
    await press('VibrationSwitch');
    const off = await state(s.page);
    assert.equal(off.settings.SoundOff, 1);
    assert.equal(off.settings.VibrationOff, 1);
    assert.equal(off.masterVolume, 0);
    assert.equal(off.hapticsEnabled, false);
    await press('CloseButton');
    assert.equal((await state(s.page)).timeScale, 1);
    assert.ok(await s.page.evaluate(() => window.mergeRun.flushSettings()));

    await s.page.reload();
    await h.waitForFirstFrame(s.page, HOOK);
    await h.waitFrames(s.page, HOOK, 5);
    const again = await state(s.page);
    assert.equal(again.settings.SoundOff, 1);
    assert.equal(again.settings.VibrationOff, 1);
    assert.equal(again.masterVolume, 0, 'sound is still off after the reload');
    assert.equal(again.hapticsEnabled, false, 'vibration is still off after the reload');
    // A purchase would buzz: nothing reaches navigator.vibrate now.
    await h.tap(s.cdp, 195, 422);
    await h.waitFrames(s.page, HOOK, 30);
    await buyOne();
    assert.equal(await s.page.evaluate(() => window.vibrations), 0);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });
});
