// The first-run tutorial on the game's page in Debian's chromium, played by touch on a phone
// viewport: the free ADD twice, the merge by a finger drag, the equip onto the runner, four
// taps, the shop at the end; a reload then starts without the tutorial. With
// MERGERUN_WEB_SHOTS_DIR set, each step's picture is written there for a person to look at.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

const SITE = path.join(h.BUILD_DIR, 'site');
const HOOK = 'mergeRun';
const state = (page) => page.evaluate(() => window.mergeRun.state());

test('the tutorial', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` }, async (t) => {
  const server = await h.serve(SITE);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('a new player walks through it by touch, and a reload starts without it', async () => {
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/');
    await h.waitForFirstFrame(s.page, HOOK);
    const toPage = (p) => s.page.evaluate((q) => window.mergeRun.toPage(q), p);
    const shot = async (name) => {
      if (process.env.MERGERUN_WEB_SHOTS_DIR)
        fs.writeFileSync(path.join(process.env.MERGERUN_WEB_SHOTS_DIR, `tutorial-${name}.png`), await s.page.screenshot());
    };
    const press = async (name, frames = 20) => {
      const st = await state(s.page);
      assert.ok(st.buttons[name], `${name} is shown`);
      const p = await toPage(st.buttons[name]);
      await h.tap(s.cdp, p.x, p.y);
      await h.waitFrames(s.page, HOOK, frames);
    };
    const shown = async () => (await state(s.page)).tutorial.shown;

    await h.waitFrames(s.page, HOOK, 5);
    let look = await shown();
    assert.equal(look.TutorialButton, true, 'the free ADD button');
    assert.equal(look.TutorialFinger, true, 'with its finger');
    assert.equal(look.AddButton, false, 'no shop yet');
    assert.equal(look.TrashBin, false);
    assert.equal(look.TapArea, false);
    await h.tap(s.cdp, 195, 300); // tap to play, clear of the button
    await h.waitFrames(s.page, HOOK, 30);
    await shot('1-add');

    await press('TutorialButton', 30);
    await press('TutorialButton', 40);
    let st = await state(s.page);
    assert.deepEqual(st.liveBoard.slice(0, 3), [0, 0, null], 'two free base clothes');
    assert.equal(st.tutorial.level, 2);
    assert.equal(st.tutorial.shown.MergeFinger, true);
    assert.equal(st.tutorial.shown.TutorialFinger, false);
    await shot('2-merge');

    await h.drag(s.cdp, await toPage(st.cellPoints[0]), await toPage(st.cellPoints[1]), 12);
    await h.waitFrames(s.page, HOOK, 90);
    st = await state(s.page);
    assert.equal(st.liveBoard[1], 1, 'merged into a striped tee');
    assert.equal(st.liveBoard[0], null);
    assert.equal(st.tutorial.shown.EquipFinger, true);
    assert.equal(st.tutorial.shown.MergeFinger, false);
    await shot('3-equip');

    await h.drag(s.cdp, await toPage(st.cellPoints[1]), await toPage(st.points.ClothesArea), 12);
    await h.waitFrames(s.page, HOOK, 90);
    st = await state(s.page);
    assert.equal(st.settings.ClothesLevel, 1, 'the runner wears it');
    assert.equal(st.tutorial.shown.ClickFinger, true);
    assert.equal(st.tutorial.shown.TapHints, true);
    assert.equal(st.tutorial.shown.TapArea, true);
    await shot('4-tap');

    for (let tap = 1; tap <= 4; ++tap) {
      await press('TutorialTapButton', 12);
      assert.equal((await state(s.page)).tutorial.counter, tap);
    }
    await h.waitFrames(s.page, HOOK, 10);
    look = await shown();
    assert.equal(look.AddButton, true, 'the shop at the end');
    assert.equal(look.TrashBin, true);
    assert.equal(look.TutorialButton, false);
    assert.equal(look.ClickFinger, false);
    assert.equal(look.TapHints, false);
    await h.waitFrames(s.page, HOOK, 60);
    await shot('5-done');

    assert.ok(await s.page.evaluate(() => window.mergeRun.flushSettings()));
    await s.page.reload();
    await h.waitForFirstFrame(s.page, HOOK);
    await h.waitFrames(s.page, HOOK, 5);
    look = await shown();
    assert.equal(look.TutorialButton, false, 'no tutorial on the second start');
    assert.equal(look.AddButton, true);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });
});
