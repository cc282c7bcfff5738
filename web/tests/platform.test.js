// The web platform in Debian's chromium, on the fixture page (the platform's page loop, input
// and page storage with a small scene of its own): first frame on a phone, own requests only,
// no console errors, touch and mouse samples, canvas sizing, pause while hidden, page storage
// across reloads and damage, audio unlock and haptics.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

const SITE = path.join(h.BUILD_DIR, 'fixture-site');
const HOOK = 'fixture';
const state = (page) => page.evaluate(() => window.fixture.state());

test('web platform on the fixture page', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` },
  async (t) => {
    const server = await h.serve(SITE);
    const browser = await h.launch();
    t.after(async () => {
      await browser.close();
      await server.close();
    });

    // A phone session on the page, started and drawn once.
    async function start(initScript) {
      const session = await h.openPhonePage(browser, initScript);
      await session.page.goto(server.origin + '/');
      await h.waitForFirstFrame(session.page, HOOK);
      return session;
    }

    await t.test('starts on a phone viewport: WebGL2, device-pixel canvas, own files only, no errors', async () => {
      const s = await start();
      await h.waitFrames(s.page, HOOK, 3);
      const st = await state(s.page);
      assert.equal(st.renderer, true, 'a WebGL2 context');
      assert.deepEqual([st.screen.width, st.screen.height], [390 * 3, 844 * 3], 'screen in device pixels');
      assert.equal(st.screen.dpi, 480);
      const canvas = await s.page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { width: c.width, height: c.height, touchAction: getComputedStyle(c).touchAction,
          scrollable: document.scrollingElement.scrollHeight > innerHeight };
      });
      assert.deepEqual([canvas.width, canvas.height], [1170, 2532]);
      assert.equal(canvas.touchAction, 'none');
      assert.equal(canvas.scrollable, false);
      const own = ['/', '/game.js', '/game.wasm'].map((p) => server.origin + p);
      assert.deepEqual(s.requests.sort(), own.sort(), 'no request beyond the page\'s own files');
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('draws the scene and keeps drawing', async () => {
      const s = await start();
      await h.waitFrames(s.page, HOOK, 5);
      const first = await s.page.screenshot({ scale: 'css' });
      // The spinning box sits in the middle of the view; the floor below it.
      const box = await h.regionStats(s.page, first, { x: 120, y: 280, width: 150, height: 130 });
      const sky = await h.regionStats(s.page, first, { x: 10, y: 10, width: 370, height: 100 });
      assert.ok(box.mean[0] > box.mean[2] + 60, `the box is orange-red: ${box.mean}`);
      assert.ok(sky.spread < 8, `the background is plain: ${sky.spread}`);
      await h.waitFrames(s.page, HOOK, 10);
      const later = await s.page.screenshot({ scale: 'css' });
      assert.notDeepEqual(first, later, 'the spinning box changes the picture');
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('a lost WebGL context: the game goes on, and drawing comes back with the context', async () => {
      const s = await start();
      await h.waitFrames(s.page, HOOK, 3);
      await s.page.evaluate(() => {
        window.contextLoser = GL.currentContext.GLctx.getExtension('WEBGL_lose_context');
        window.contextLoser.loseContext();
      });
      await h.waitFrames(s.page, HOOK, 5); // frames go on while there is no context
      await s.page.evaluate(() => window.contextLoser.restoreContext());
      await h.waitFrames(s.page, HOOK, 10);
      const shot = await s.page.screenshot({ scale: 'css' });
      const box = await h.regionStats(s.page, shot, { x: 120, y: 280, width: 150, height: 130 });
      assert.ok(box.mean[0] > box.mean[2] + 60, `the box is drawn again: ${box.mean}`);
      assert.equal(s.consoleLines.filter((l) => l.text.includes('context was lost')).length, 1);
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('touches arrive per finger with ids, in device pixels from the bottom left', async () => {
      const s = await start();
      await h.touch(s.cdp, 'touchStart', [{ x: 100, y: 200, id: 7 }]);
      await h.touch(s.cdp, 'touchStart', [{ x: 100, y: 200, id: 7 }, { x: 300, y: 700, id: 9 }]);
      await h.touch(s.cdp, 'touchMove', [{ x: 110, y: 220, id: 7 }, { x: 300, y: 700, id: 9 }]);
      await h.touch(s.cdp, 'touchEnd', []); // lifts both fingers
      const pointers = (await state(s.page)).pointers;
      const summary = pointers.map((p) => [p.phase, Math.round(p.x), Math.round(p.y)]);
      assert.deepEqual(summary.slice(0, 3), [['down', 300, 1932], ['down', 900, 432], ['move', 330, 1872]]);
      // Both lifts, in whichever order the browser reports them, where each finger was.
      assert.deepEqual(summary.slice(3).sort(), [['up', 330, 1872], ['up', 900, 432]]);
      const first = pointers[0].id, second = pointers[1].id;
      assert.notEqual(first, second, 'two fingers, two ids');
      assert.equal(pointers[2].id, first, 'the first finger keeps its id when it moves');
      assert.equal(pointers.find((p) => p.phase === 'up' && Math.round(p.x) === 330).id, first);
      assert.equal(pointers.find((p) => p.phase === 'up' && Math.round(p.x) === 900).id, second);
      assert.ok(!pointers.some((p) => p.id === 0), 'touches never take the mouse\'s finger 0');
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('the mouse is one pointer while its button is held', async () => {
      const s = await start();
      await s.page.mouse.move(50, 50);
      await s.page.mouse.move(60, 60); // no button: nothing
      await s.page.mouse.down();
      await s.page.mouse.move(80, 90);
      await s.page.mouse.up();
      const pointers = (await state(s.page)).pointers;
      assert.deepEqual(pointers.map((p) => [p.id, p.phase, Math.round(p.x), Math.round(p.y)]),
        [[0, 'down', 180, 2352], [0, 'move', 240, 2262], [0, 'up', 240, 2262]]);
      await s.context.close();
    });

    await t.test('the canvas follows a turn of the phone', async () => {
      const s = await start();
      await s.page.setViewportSize({ width: 844, height: 390 });
      await h.waitFrames(s.page, HOOK, 2);
      const st = await state(s.page);
      assert.deepEqual([st.screen.width, st.screen.height], [844 * 3, 390 * 3]);
      assert.deepEqual(await s.page.evaluate(() => [canvas.width, canvas.height]), [2532, 1170]);
      await s.context.close();
    });

    await t.test('pauses while hidden, saves at once, and resumes without a jump in time', async () => {
      const s = await start();
      await h.waitFrames(s.page, HOOK, 3);
      // A change, then the page is hidden before the save timer runs: it is stored at once.
      const storedAtHide = await s.page.evaluate(() => {
        window.fixture.setInt('Gold', 321);
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
        return Object.keys(localStorage).filter((k) => k.startsWith('fixture.settings.'))
          .map((k) => localStorage.getItem(k)).some((v) => v.includes('"Gold":{"i":321}'));
      });
      assert.equal(storedAtHide, true, 'the hide flushed the save');
      const before = await state(s.page);
      assert.equal(before.paused, true);
      await s.page.waitForTimeout(800);
      const during = await state(s.page);
      assert.equal(during.frames, before.frames, 'no frames while hidden');
      await h.setHidden(s.page, false);
      await h.waitFrames(s.page, HOOK, 3);
      const after = await state(s.page);
      assert.equal(after.paused, false);
      // The first frame back is given one nominal frame (1/60 s), not the time away (nor the
      // 0.1 s cap); game time moved only by the frames stepped.
      const resumed = after.deltas.find(([frame]) => frame > before.frames);
      assert.ok(resumed, JSON.stringify(after.deltas));
      assert.ok(Math.abs(resumed[1] - 1 / 60) < 1e-4, `first delta after the pause: ${resumed[1]}`);
      assert.ok(after.gameTime - before.gameTime < 0.35, `game time jumped by ${after.gameTime - before.gameTime}`);
      await s.context.close();
    });

    await t.test('saves survive a reload, written behind the frame', async () => {
      const s = await start();
      await s.page.evaluate(() => window.fixture.setInt('Gold', 77));
      // The write-behind lands on its own, without a reload or a hide.
      await s.page.waitForFunction(() => Object.keys(localStorage).some((k) =>
        k.startsWith('fixture.settings.') && localStorage.getItem(k).includes('"Gold":{"i":77}')), null, { timeout: 15000 });
      await s.page.evaluate(() => window.fixture.setInt('Gold', 78));
      await s.page.reload(); // no wait: pagehide must save the last change
      await h.waitForFirstFrame(s.page, HOOK);
      assert.equal((await state(s.page)).settings.Gold, 78);
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('a damaged record: the page still starts, with the last good state', async () => {
      const s = await start();
      await s.page.evaluate(() => window.fixture.setInt('Gold', 5));
      await s.page.reload();
      await h.waitForFirstFrame(s.page, HOOK);
      await s.page.evaluate(() => window.fixture.setInt('Gold', 6));
      await s.page.reload();
      await h.waitForFirstFrame(s.page, HOOK);
      const { saveKey } = await state(s.page);
      assert.match(saveKey, /^fixture\.settings\.[01]$/);
      await s.page.evaluate((key) => localStorage.setItem(key, '{"version": 1, "values": {"Gold": {"i": 6'), saveKey);
      s.consoleLines.length = 0;
      await s.page.reload();
      await h.waitForFirstFrame(s.page, HOOK);
      await h.waitFrames(s.page, HOOK, 2);
      assert.equal((await state(s.page)).settings.Gold, 5, 'the last good record');
      const warnings = s.consoleLines.filter((l) => l.type === 'warning' && l.text.includes('is damaged'));
      assert.equal(warnings.length, 1);
      const aside = await s.page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes('.damaged-'))
        .map((k) => localStorage.getItem(k)));
      assert.deepEqual(aside, ['{"version": 1, "values": {"Gold": {"i": 6'], 'the damaged bytes are kept aside');
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('sound stays off until the first touch, which unlocks it', async () => {
      const s = await start();
      await h.waitFrames(s.page, HOOK, 2);
      assert.equal((await state(s.page)).audioUnlocked, false);
      assert.equal(await s.page.evaluate(() => typeof AL === 'undefined' || Object.keys(AL.contexts).length), 0,
        'no audio context before a gesture');
      await h.tap(s.cdp, 200, 400);
      await s.page.waitForFunction(() => window.fixture.state().audioUnlocked);
      const contexts = await s.page.evaluate(async () => {
        const all = Object.values(AL.contexts);
        await new Promise((r) => setTimeout(r, 200));
        return all.map((c) => c.audioCtx.state);
      });
      assert.deepEqual(contexts, ['running']);
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
    });

    await t.test('haptics reach navigator.vibrate after a gesture, and nothing breaks without it', async () => {
      const recordVibrate = () => {
        window.vibrations = [];
        navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
      };
      const s = await start(recordVibrate);
      await s.page.evaluate(() => window.fixture.pulse());
      assert.deepEqual(await s.page.evaluate(() => window.vibrations), [], 'browsers block vibration before a gesture');
      await h.tap(s.cdp, 200, 400);
      await s.page.evaluate(() => window.fixture.pulse());
      assert.deepEqual(await s.page.evaluate(() => window.vibrations), [20], 'a medium pulse is 20 ms');
      await s.context.close();

      const noVibrate = await start(() => { delete Navigator.prototype.vibrate; });
      await h.tap(noVibrate.cdp, 200, 400);
      await noVibrate.page.evaluate(() => window.fixture.pulse());
      await h.waitFrames(noVibrate.page, HOOK, 2);
      assert.deepEqual(h.errorsOf(noVibrate), []);
      await noVibrate.context.close();
    });
  });
