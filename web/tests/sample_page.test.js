// The sample scene of the money and upgrade modules on the game's page (?scene=sample) in
// Debian's chromium on a phone viewport: it starts and draws with no console error, the cards
// slide in, +1000 and the cards are bought by touch where they are on the screen, and the
// money and the levels bought come back after a reload. An unknown scene name opens nothing
// and says which scenes there are.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

const SITE = path.join(h.BUILD_DIR, 'site');
const HOOK = 'mergeRun';
const state = (page) => page.evaluate(() => window.mergeRun.state());
// Generous: headless Chromium draws in software (a wait, never a speed check).
const WAIT_MS = 120000;

// Taps an engine screen point (device pixels from the bottom left) with a finger.
async function tapAt(s, point) {
  const p = await s.page.evaluate((q) => window.mergeRun.toPage(q), point);
  await h.tap(s.cdp, p.x, p.y);
}

// Waits until `predicate(state)` holds.
async function until(s, predicate, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const st = await state(s.page);
    if (predicate(st)) return st;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(st)}`);
    await h.waitFrames(s.page, HOOK, 2);
  }
}

test('the sample page', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` }, async (t) => {
  const server = await h.serve(SITE);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('buys by touch and keeps money and levels across a reload', async () => {
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/?scene=sample');
    await h.waitForFirstFrame(s.page, HOOK);
    let st = await state(s.page);
    assert.equal(st.scene, 'sample');
    assert.equal(st.renderer, true);
    assert.equal(st.gameManager, false, 'none of the merge game in the sample');
    assert.deepEqual(Object.keys(st.upgrades).sort(), ['Health_KEY', 'INCOME_KEY', 'POWER_KEY', 'SPEED_KEY']);
    st = await until(s, (x) => x.upgradesVisible, 'the cards to slide in');

    await tapAt(s, st.buttons.AddMoneyButton);
    st = await until(s, (x) => x.money >= 750, 'the +1000');  // the runner may have lost up to 250 meanwhile
    await tapAt(s, st.upgrades.POWER_KEY.point);
    st = await until(s, (x) => x.upgrades.POWER_KEY.level === 1, 'the first POWER level');
    await h.waitFrames(s.page, HOOK, 15);  // past the card's 0.2 s lock
    await tapAt(s, st.upgrades.POWER_KEY.point);
    await tapAt(s, st.upgrades.SPEED_KEY.point);
    st = await until(s, (x) => x.upgrades.POWER_KEY.level === 2 && x.upgrades.SPEED_KEY.level === 1, 'POWER 2, SPEED 1');
    assert.equal(st.upgrades.POWER_KEY.levelText, 'Level 3');
    assert.equal(st.upgrades.POWER_KEY.priceText, '200');
    assert.equal(st.settings.POWER_KEY, 2);
    assert.equal(st.settings.SPEED_KEY, 1);
    assert.deepEqual(h.errorsOf(s), []);

    // Hidden, the page runs no frame (the runner earns nothing) and saves at once; reloaded
    // hidden, no frame runs before the first look: the money is then exactly what was saved.
    await h.setHidden(s.page, true);
    assert.equal(await s.page.evaluate(() => window.mergeRun.flushSettings()), true);
    const stored = (await state(s.page)).settings.MONEY;
    assert.equal((await state(s.page)).money, stored);
    await s.page.addInitScript(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    });
    await s.page.reload();
    await s.page.waitForFunction(() => window.mergeRun && window.mergeRun.state().scene === 'sample');
    const back = await state(s.page);
    assert.equal(back.money, stored);
    assert.equal(back.upgrades.POWER_KEY.level, 2);
    assert.equal(back.upgrades.SPEED_KEY.level, 1);
    assert.equal(back.upgrades.INCOME_KEY.level, 0);
    assert.equal(back.upgrades.POWER_KEY.value, st.upgrades.POWER_KEY.value);
    await h.setHidden(s.page, false);
    await h.waitForFirstFrame(s.page, HOOK);
    const shown = await until(s, (x) => x.upgradesVisible, 'the cards after the reload');
    assert.equal(shown.upgrades.POWER_KEY.levelText, 'Level 3');
    assert.equal(shown.upgrades.SPEED_KEY.levelText, 'Level 2');
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });

  await t.test('an unknown scene name opens nothing and names the scenes', async () => {
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/?scene=nowhere');
    await s.page.waitForSelector('#mergerun-message');
    const message = await s.page.textContent('#mergerun-message');
    assert.match(message, /Unknown scene 'nowhere'\. Scenes: main, sample/);
    const st = await state(s.page);
    assert.equal(st.gameManager, false);
    assert.equal(st.money, undefined);
    assert.equal(h.errorsOf(s).length, 1, 'one console error says so');
    await s.context.close();
  });
});
