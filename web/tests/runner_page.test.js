// The movement template's runner sample on the page (?scene=runner) in Debian's chromium,
// steered by real touches: a tap starts the run, swipes move the runner sideways one way and
// the other, the course's paths follow one another and the money counter rises.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

const SITE = path.join(h.BUILD_DIR, 'site');
const HOOK = 'mergeRun';
const runner = (page) => page.evaluate(() => window.mergeRun.state().runner);

test('the runner sample', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` }, async (t) => {
  const server = await h.serve(SITE);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('a tap starts it and swipes steer the runner', async () => {
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/?scene=runner');
    await h.waitForFirstFrame(s.page, HOOK);
    await h.waitFrames(s.page, HOOK, 5);
    const before = await runner(s.page);
    assert.ok(before, 'the page shows the runner course');
    assert.equal(before.state, 'waiting');

    await h.tap(s.cdp, 195, 500);
    await h.waitFrames(s.page, HOOK, 3);
    assert.equal((await runner(s.page)).state, 'running');

    // A swipe to the right, then one to the left, across most of the screen.
    await h.drag(s.cdp, { x: 60, y: 600 }, { x: 330, y: 600 }, 12);
    await h.waitFrames(s.page, HOOK, 5);
    const right = await runner(s.page);
    assert.ok(right.riderX > 0.8, `moved right: ${right.riderX}`);
    if (process.env.MERGERUN_WEB_SHOTS_DIR)
      fs.writeFileSync(path.join(process.env.MERGERUN_WEB_SHOTS_DIR, 'runner.png'), await s.page.screenshot());
    await h.drag(s.cdp, { x: 330, y: 600 }, { x: 30, y: 600 }, 12);
    await h.waitFrames(s.page, HOOK, 5);
    const left = await runner(s.page);
    assert.ok(left.riderX < right.riderX - 1, `moved back left: ${left.riderX} after ${right.riderX}`);
    assert.ok(left.money > before.money, 'money comes in while running');
    assert.ok(left.paths >= 1, 'on the course');
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });
});
