// The game's own page in Debian's chromium on a phone viewport: it starts and draws, asks for
// nothing but its own files, logs no console error, keeps gold, board and prices in the page's
// storage across reloads and starts with the last good state when the newest record is
// damaged; the single-file page does the same with no request at all. The play-through
// (tap to play, buy with Add, drag onto an equal item) is written against the state the page
// exposes (window.mergeRun) and stays pending until the shipped scene has the board, the shop
// and the tap-to-play panel.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

// Gold the runner can earn (income 1 per footstep, a few steps a second) during one check.
const EARN_ALLOWANCE = 120;

const SITE = path.join(h.BUILD_DIR, 'site');
const SINGLE = path.join(h.BUILD_DIR, 'single', 'mergerun.html');
const HOOK = 'mergeRun';
const PREFIX = 'mergerun.settings';
const state = (page) => page.evaluate(() => window.mergeRun.state());

// A save as the page writes it: the settings record plus its generation.
function record(generation, values) {
  const typed = {};
  for (const [key, value] of Object.entries(values)) typed[key] = { i: value };
  return JSON.stringify({ version: 1, generation, values: typed });
}

const SAVED = { Gold: 250, IncomeValue: 3, Grid0: 2, Grid1: 2, Grid4: 9, Add: 40, Income: 60, Next: 1000 };

test('the game page', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` }, async (t) => {
  const server = await h.serve(SITE);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  // A phone session; `seed` (key -> string) is put in the page's storage before the game runs.
  async function start(seed) {
    const init = seed ? (entries) => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        for (const [k, v] of entries) localStorage.setItem(k, v);
      }
    } : undefined;
    const session = await h.openPhonePage(browser);
    if (init) await session.page.addInitScript(init, Object.entries(seed));
    await session.page.goto(server.origin + '/');
    await h.waitForFirstFrame(session.page, HOOK);
    return session;
  }

  await t.test('starts and draws on a phone, with only its own files and no console error', async () => {
    const s = await start();
    await h.waitFrames(s.page, HOOK, 10);
    const st = await state(s.page);
    assert.equal(st.renderer, true);
    assert.equal(st.gameManager, true, 'scene 0 is loaded');
    assert.deepEqual([st.screen.width, st.screen.height], [1170, 2532]);
    // The page, its script and wasm (named by the build), and only the site's other files
    // (its icon; the offline worker's script is fetched by the browser itself).
    const build = await s.page.evaluate(() => window.mergeRunPage.build);
    const own = ['/', `/game.js?v=${build}`, `/game.wasm?v=${build}`].map((p) => server.origin + p);
    for (const url of own) assert.ok(s.requests.includes(url), `${url} was asked for: ${s.requests}`);
    const site = new Set(fs.readdirSync(SITE));
    // The page's own blob URLs (the loader's warm-up worker script) reach no network.
    for (const url of s.requests.filter((u) => !u.startsWith(`blob:${server.origin}/`))) {
      assert.ok(url.startsWith(server.origin + '/') && site.has(new URL(url).pathname.slice(1) || 'index.html'),
                `only the site's own files: ${url}`);
    }
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });

  await t.test('gold, board and prices come from the page storage and survive a reload', async () => {
    const s = await start({ [`${PREFIX}.0`]: record(1, SAVED) });
    // The runner earns from the first frame, one payment of the income per footstep: the gold
    // starts at the stored 250 and can only have grown by a few steps since.
    const first = await state(s.page);
    assert.ok(first.gold >= 250 && first.gold < 250 + EARN_ALLOWANCE, `gold from storage, then earned: ${first.gold}`);
    assert.deepEqual(first.board, [2, 2, 0, 0, 9, 0, 0, 0, 0]);
    assert.deepEqual(first.prices, { add: 40, income: 60, next: 1000 });
    await s.page.reload();
    await h.waitForFirstFrame(s.page, HOOK);
    const again = await state(s.page);
    assert.ok(again.gold >= first.gold && again.gold < first.gold + EARN_ALLOWANCE,
              `the saved gold is back, plus what the runner earned since: ${first.gold} -> ${again.gold}`);
    assert.deepEqual(again.board, first.board);
    assert.deepEqual(again.prices, first.prices);
    const withoutGold = (settings) => Object.fromEntries(Object.entries(settings).filter(([k]) => k !== 'Gold'));
    assert.deepEqual(withoutGold(again.settings), withoutGold(first.settings), 'every other stored value is back');
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });

  await t.test('a damaged newest record: the page starts with the last good state', async () => {
    const newer = record(2, { ...SAVED, Gold: 999 });
    const s = await start({
      [`${PREFIX}.0`]: record(1, SAVED),
      [`${PREFIX}.1`]: newer.slice(0, newer.length - 9), // cut short, as a damaged write leaves it
    });
    await h.waitFrames(s.page, HOOK, 5);
    const st = await state(s.page);
    assert.ok(st.gold >= 250 && st.gold < 250 + EARN_ALLOWANCE, `the last good record (not 999): ${st.gold}`);
    assert.deepEqual(st.board, [2, 2, 0, 0, 9, 0, 0, 0, 0]);
    assert.equal(s.consoleLines.filter((l) => l.type === 'warning' && l.text.includes('is damaged')).length, 1);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });

  // The play-through needs the board, the shop and the tap-to-play panel in the shipped scene,
  // with their state exposed (liveBoard, cellPoints, addButton).
  const probe = await start();
  const live = await state(probe.page);
  await probe.context.close();
  const playable = Array.isArray(live.liveBoard) && live.addButton && Array.isArray(live.cellPoints);
  const pending = playable ? false
    : 'pending: the shipped scene has no board, shop or tap-to-play panel, ' +
      'so window.mergeRun exposes no liveBoard, cellPoints or addButton';

  await t.test('a touch the system cancels mid-drag sends the item home, saves nothing, logs no error', async () => {
    const s = await start({ [`${PREFIX}.0`]: record(1, SAVED) });
    const toPage = (p) => s.page.evaluate((q) => window.mergeRun.toPage(q), p);
    await h.waitFrames(s.page, HOOK, 5);
    await h.tap(s.cdp, 195, 830); // past the tap-to-play panel, below the shop
    await h.waitFrames(s.page, HOOK, 30);
    const before = await state(s.page);
    const from = await toPage(before.cellPoints[0]);
    const over = await toPage(before.cellPoints[3]); // an empty cell: a committed drop would move the item there
    await h.touch(s.cdp, 'touchStart', [{ x: from.x, y: from.y, id: 1 }]);
    for (let i = 1; i <= 6; ++i) {
      await h.touch(s.cdp, 'touchMove', [{ x: from.x + (over.x - from.x) * i / 6, y: from.y + (over.y - from.y) * i / 6, id: 1 }]);
    }
    await h.waitFrames(s.page, HOOK, 5);
    await h.touch(s.cdp, 'touchCancel', []);
    await h.waitFrames(s.page, HOOK, 40);
    const after = await state(s.page);
    assert.deepEqual(after.liveBoard, before.liveBoard, 'the item is back on its own cell');
    assert.deepEqual(after.board, before.board, 'and nothing new was saved');
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });

  await t.test('tap to play, buy with Add, merge two equal items by a finger drag', { todo: pending }, async () => {
    // Not the first run (a stored Add price means the tutorial is done), and gold to spend.
    const s = await start({ [`${PREFIX}.0`]: record(1, { Gold: 2000, IncomeValue: 1, Add: 5, Income: 10, Next: 1000 }) });
    const toPage = (p) => s.page.evaluate((q) => window.mergeRun.toPage(q), p);
    await h.waitFrames(s.page, HOOK, 5);
    await h.tap(s.cdp, 195, 422); // the tap-to-play panel covers the screen
    await h.waitFrames(s.page, HOOK, 40);

    // Buy until two cells hold equal items; each purchase costs the Add price shown before it.
    const st0 = await state(s.page);
    let spent = 0;
    let pair = null;
    for (let i = 0; i < 9 && !pair; ++i) {
      const before = await state(s.page);
      spent += before.prices.add;
      const button = await toPage(before.addButton);
      await h.tap(s.cdp, button.x, button.y);
      await h.waitFrames(s.page, HOOK, 40);
      const after = await state(s.page);
      assert.equal(after.liveBoard.filter((l) => l !== null).length, i + 1, `purchase ${i + 1} filled one more cell`);
      const filled = after.liveBoard.map((level, cell) => ({ level, cell })).filter((c) => c.level !== null);
      for (const a of filled) {
        const b = filled.find((c) => c.cell !== a.cell && c.level === a.level);
        if (b) { pair = [a, b]; break; }
      }
    }
    const bought = await state(s.page);
    // Each purchase took its price; the runner's footsteps paid a little meanwhile.
    assert.ok(bought.gold >= st0.gold - spent && bought.gold < st0.gold - spent + EARN_ALLOWANCE,
              `the shop took each price: ${st0.gold} - ${spent} -> ${bought.gold}`);
    assert.ok(bought.prices.add > st0.prices.add, 'the Add price rose');
    assert.ok(pair, `two equal items after buying: ${JSON.stringify(bought.liveBoard)}`);
    const [a, b] = pair;

    const from = await toPage(bought.cellPoints[a.cell]);
    const to = await toPage(bought.cellPoints[b.cell]);
    const region = (p) => ({ x: Math.round(p.x) - 18, y: Math.round(p.y) - 18, width: 36, height: 36 });
    const shotBefore = await s.page.screenshot({ scale: 'css' });
    await h.drag(s.cdp, from, to, 12);
    await h.waitFrames(s.page, HOOK, 90);
    const merged = await state(s.page);
    assert.equal(merged.liveBoard[a.cell], null, 'the dragged item left its cell');
    assert.equal(merged.liveBoard[b.cell], a.level + 1, 'the receiving item rose one level');
    assert.equal(merged.board[b.cell], a.level + 1, 'and its level was saved');
    // What the page shows: the emptied cell and the merged one both look different.
    const shotAfter = await s.page.screenshot({ scale: 'css' });
    if (process.env.MERGERUN_WEB_SHOTS_DIR) {
      // For a look by a person: the board before and after the merge.
      fs.writeFileSync(path.join(process.env.MERGERUN_WEB_SHOTS_DIR, 'before-merge.png'), shotBefore);
      fs.writeFileSync(path.join(process.env.MERGERUN_WEB_SHOTS_DIR, 'after-merge.png'), shotAfter);
      console.log(`merge: cell ${a.cell} (level ${a.level}) onto cell ${b.cell}; board ${JSON.stringify(merged.liveBoard)}`);
    }
    const changedFrom = await h.regionDifference(s.page, shotBefore, shotAfter, region(from));
    const changedTo = await h.regionDifference(s.page, shotBefore, shotAfter, region(to));
    assert.ok(changedFrom > 8, `the emptied cell looks different (mean difference ${changedFrom})`);
    assert.ok(changedTo > 4, `the merged item looks different (mean difference ${changedTo})`);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });
});

test('the single-file page', { skip: !fs.existsSync(SINGLE) && `no build at ${SINGLE}` }, async (t) => {
  // Served alone: any request for another file would fail and show.
  const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'mergerun-single-'));
  fs.copyFileSync(SINGLE, path.join(dir, 'index.html'));
  const server = await h.serve(dir);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  await t.test('starts and draws with no request beyond the page itself', async () => {
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/');
    await h.waitForFirstFrame(s.page, HOOK);
    await h.waitFrames(s.page, HOOK, 5);
    assert.equal((await state(s.page)).renderer, true);
    assert.deepEqual(s.requests, [server.origin + '/']);
    assert.deepEqual(server.requests.map((r) => r.path), ['/']);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });
});
