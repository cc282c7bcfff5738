// The game's site as an installable page in Debian's chromium: the manifest and the icons it
// names; the loading bar (progress from the bytes received, an indeterminate sweep without a
// length) that leaves at the first frame; a failed start (wasm blocked, cut off mid-download,
// not compiling, no WebGL2) that shows a message whose retry starts the game; the wasm
// compiled in a warm-up worker, and the start without one (no workers, a failing one); offline play
// after one visit; a new build replacing the cached one without mixing the two; and the
// single-file page staying without a worker or a manifest.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const h = require('./helpers');
const { makeSite } = require('../tools/make_page');

const SITE = path.join(h.BUILD_DIR, 'site');
const SINGLE = path.join(h.BUILD_DIR, 'single', 'mergerun.html');
const HOOK = 'mergeRun';
const MIME = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// A server for one site folder whose root can be switched (a new build deployed at the same
// origin), whose game.wasm can be slowed, sent without a length or cut off, and which can be
// stopped outright (the network gone, not only emulated).
async function siteServer(root) {
  const state = { root, wasm: 'normal', sockets: new Set() };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : path.basename(decodeURIComponent(url.pathname));
    const file = path.join(state.root, name);
    if (path.dirname(url.pathname) !== '/' || !fs.existsSync(file)) {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found');
      return;
    }
    const bytes = fs.readFileSync(file);
    const headers = { 'content-type': MIME[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' };
    if (name !== 'game.wasm' || state.wasm === 'normal') {
      res.writeHead(200, { ...headers, 'content-length': bytes.length });
      res.end(bytes);
      return;
    }
    // Slowly, in pieces, with or without the length; 'cut' stops halfway and drops the line.
    if (state.wasm !== 'no-length') headers['content-length'] = bytes.length;
    res.writeHead(200, headers);
    const piece = Math.ceil(bytes.length / 24);
    let at = 0;
    const next = () => {
      if (state.wasm === 'cut' && at >= bytes.length / 2) {
        req.socket.destroy();
        return;
      }
      if (at >= bytes.length) {
        res.end();
        return;
      }
      res.write(bytes.subarray(at, at + piece));
      at += piece;
      setTimeout(next, 25);
    };
    next();
  });
  server.on('connection', (socket) => {
    state.sockets.add(socket);
    socket.on('close', () => state.sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    set root(dir) { state.root = dir; },
    set wasm(mode) { state.wasm = mode; },
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      for (const socket of state.sockets) socket.destroy();
    }),
  };
}

// Waits until `predicate` (run in the page, may return a promise) holds; a wait, never a
// speed check, so it is as generous as the frame waits.
async function eventually(page, predicate, arg) {
  const until = Date.now() + 120000;
  for (;;) {
    if (await page.evaluate(predicate, arg)) return;
    if (Date.now() > until) throw new Error(`still not so: ${predicate}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A copy of the built site in a folder of its own (tests that change files work on copies).
function copySite(from) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mergerun-site-'));
  for (const name of fs.readdirSync(from)) fs.copyFileSync(path.join(from, name), path.join(dir, name));
  return dir;
}

// Records the loader as the page sees it, from before the page's own scripts run: every
// change of the bar (value, indeterminate) and the loader's removal, each with whether the
// first frame had been drawn by then.
function recordLoader() {
  window.loaderLog = [];
  const drawn = () => !!(window.Module && window.Module.firstFrameTime !== undefined);
  const note = () => {
    const bar = document.querySelector('#mergerun-loader .mr-bar');
    if (!bar) return;
    const entry = { value: bar.getAttribute('aria-valuenow'), indeterminate: bar.classList.contains('mr-indeterminate'),
                    drawn: drawn() };
    const last = window.loaderLog[window.loaderLog.length - 1];
    if (!last || last.value !== entry.value || last.indeterminate !== entry.indeterminate) window.loaderLog.push(entry);
  };
  let seen = false;
  new MutationObserver(() => {
    const present = !!document.getElementById('mergerun-loader');
    if (present) seen = true;
    if (seen && !present && !window.loaderGone) window.loaderGone = { drawn: drawn() };
    note();
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-valuenow', 'class'] });
}

const shotsDir = process.env.MERGERUN_WEB_SHOTS_DIR;
async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, name) });
}

test('the installable site', { skip: !fs.existsSync(path.join(SITE, 'sw.js')) && `no site build in ${SITE}` }, async (t) => {
  const browser = await h.launch();
  t.after(() => browser.close());

  await t.test('the manifest is served and parses, with the icons it names', async () => {
    const server = await siteServer(SITE);
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/');
    const found = await s.page.evaluate(async () => {
      const href = document.querySelector('link[rel="manifest"]').href;
      const response = await fetch(href);
      const manifest = await response.json();
      const icons = [];
      for (const icon of manifest.icons) {
        const r = await fetch(new URL(icon.src, href));
        const image = await createImageBitmap(await r.blob());
        icons.push({ sizes: icon.sizes, type: r.headers.get('content-type'), width: image.width, height: image.height });
      }
      return { type: response.headers.get('content-type'), manifest, icons,
               pageIcon: document.querySelector('link[rel="icon"]').getAttribute('href') };
    });
    const m = found.manifest;
    assert.equal(found.type, 'application/manifest+json');
    assert.equal(m.name, 'Merge Run');
    assert.ok(m.short_name && m.short_name.length <= 12, `a short name for the home screen: ${m.short_name}`);
    assert.equal(m.display, 'standalone');
    assert.equal(m.orientation, 'portrait');
    assert.equal(m.start_url, './');
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(m.background_color, /^#[0-9a-f]{6}$/);
    const sizes = found.icons.map((i) => i.sizes);
    for (const needed of ['192x192', '512x512']) assert.ok(sizes.includes(needed), `an icon of ${needed}`);
    for (const icon of found.icons) {
      assert.equal(icon.type, 'image/png');
      assert.equal(`${icon.width}x${icon.height}`, icon.sizes, 'each icon is as large as it says');
    }
    assert.match(found.pageIcon, /^icon-\d+\.png$/);
    await s.context.close();
    await server.stop();
  });

  await t.test('the loading bar follows the bytes received and leaves at the first frame', async () => {
    for (const mode of ['slow', 'no-length']) {
      const server = await siteServer(SITE);
      server.wasm = mode;
      const s = await h.openPhonePage(browser, recordLoader);
      await s.page.goto(server.origin + '/');
      if (mode === 'slow') {
        await s.page.waitForFunction(() => {
          const bar = document.querySelector('#mergerun-loader .mr-bar');
          return bar && Number(bar.getAttribute('aria-valuenow')) >= 30;
        });
        await shot(s.page, 'loading-bar.png');
      }
      await h.waitForFirstFrame(s.page, HOOK);
      const log = await s.page.evaluate(() => window.loaderLog);
      const gone = await s.page.evaluate(() => window.loaderGone);
      assert.ok(log.length > 0, 'the loader showed');
      assert.ok(log.every((e) => !e.drawn), `every change of the bar came before the first frame: ${JSON.stringify(log)}`);
      assert.deepEqual(gone, { drawn: true }, 'the loader left, at the first frame');
      assert.equal(await s.page.evaluate(() => document.getElementById('mergerun-loader')), null);
      if (mode === 'slow') {
        const values = log.filter((e) => !e.indeterminate).map((e) => Number(e.value));
        assert.ok(values.length >= 5, `several steps of progress: ${values}`);
        assert.ok(values.some((v) => v > 0 && v < 100), `progress between the ends: ${values}`);
        assert.deepEqual(values, [...values].sort((a, b) => a - b), 'progress only grows');
        assert.equal(values[values.length - 1], 100);
      } else {
        // No length, no number while the bytes arrive; a full bar once the wasm is in.
        const arriving = log.slice(0, -1);
        assert.ok(arriving.length > 0 && arriving.every((e) => e.indeterminate && e.value === null),
                  `no length, no number: ${JSON.stringify(log)}`);
        assert.equal(log[log.length - 1].value, '100');
      }
      assert.deepEqual(h.errorsOf(s), []);
      await s.context.close();
      await server.stop();
    }
  });

  await t.test('a failed start shows a message, and retry starts the game', async () => {
    const isWasm = (url) => url.pathname === '/game.wasm';
    const cases = [
      { name: 'wasm blocked', kind: 'network', break: (s) => s.page.route(isWasm, (r) => r.abort('internetdisconnected')),
        mend: (s) => s.page.unroute(isWasm) },
      { name: 'cut off mid-download', kind: 'network', break: (s, server) => { server.wasm = 'cut'; },
        mend: (s, server) => { server.wasm = 'normal'; } },
      { name: 'wasm that does not compile', kind: 'compile',
        break: (s) => s.page.route(isWasm, (r) => r.fulfill({ status: 200, contentType: 'application/wasm',
                                                               body: Buffer.from('not a wasm module at all') })),
        mend: (s) => s.page.unroute(isWasm) },
    ];
    for (const c of cases) {
      const server = await siteServer(SITE);
      const s = await h.openPhonePage(browser);
      await c.break(s, server);
      await s.page.goto(server.origin + '/');
      const panel = s.page.locator('#mergerun-loader .mr-panel');
      await panel.waitFor({ state: 'visible' });
      assert.equal(await s.page.getAttribute('#mergerun-loader', 'data-failed'), c.kind, c.name);
      assert.ok((await panel.innerText()).length > 20, `${c.name}: a message a player can read`);
      await shot(s.page, `start-failed-${c.kind}.png`);
      await c.mend(s, server);
      await s.page.click('#mergerun-loader .mr-retry');
      await h.waitForFirstFrame(s.page, HOOK);
      await h.waitFrames(s.page, HOOK, 5);
      assert.equal((await s.page.evaluate(() => window.mergeRun.state())).renderer, true, `${c.name}: plays after retry`);
      assert.equal(await s.page.evaluate(() => document.getElementById('mergerun-loader')), null);
      await s.context.close();
      await server.stop();
    }
  });

  await t.test('the wasm is compiled in a worker that warms the start; without one the page starts as before', async () => {
    // Each case runs before the page's own scripts; every page counts the compiled modules
    // workers hand it (window.modulesFromWorkers).
    const cases = [
      { name: 'a worker', fromWorker: 1, init: () => {} },
      { name: 'no workers at all', fromWorker: 0, init: () => { delete window.Worker; } },
      { name: 'a worker that fails at once', fromWorker: 0,
        init: () => {
          const Real = window.Worker;
          window.Worker = function () {
            return new Real(URL.createObjectURL(new Blob(['throw new Error("no worker today")'])));
          };
        } },
      { name: 'a worker that answers without a module', fromWorker: 0,
        init: () => {
          const Real = window.Worker;
          window.Worker = function () {
            return new Real(URL.createObjectURL(new Blob(['onmessage = () => postMessage({ nothing: true });'])));
          };
        } },
    ];
    for (const c of cases) {
      const server = await siteServer(SITE);
      const s = await h.openPhonePage(browser, `(${c.init})();
        window.modulesFromWorkers = 0;
        if (window.Worker) {
          const Made = window.Worker;
          window.Worker = function (url) {
            const worker = new Made(url);
            worker.addEventListener('message', (e) => {
              if (e.data && e.data.module instanceof WebAssembly.Module) ++window.modulesFromWorkers;
            });
            return worker;
          };
        }`);
      await s.page.goto(server.origin + '/');
      await h.waitForFirstFrame(s.page, HOOK);
      await h.waitFrames(s.page, HOOK, 5);
      const st = await s.page.evaluate(() => window.mergeRun.state());
      assert.equal(st.renderer, true, `${c.name}: draws`);
      assert.equal(st.gameManager, true, `${c.name}: the game's scene runs`);
      // The loader hides the canvas under its loading screen until the first frame, then shows it.
      assert.equal(await s.page.evaluate(() => getComputedStyle(document.getElementById('canvas')).visibility),
                   'visible', `${c.name}: the canvas is shown`);
      assert.equal(await s.page.evaluate(() => window.modulesFromWorkers), c.fromWorker, c.name);
      assert.deepEqual(h.errorsOf(s), [], c.name);
      await s.context.close();
      await server.stop();
    }
  });

  await t.test('without WebGL2 the page says so and downloads nothing more', async () => {
    const server = await siteServer(SITE);
    const s = await h.openPhonePage(browser, () => { delete window.WebGL2RenderingContext; });
    await s.page.goto(server.origin + '/');
    await s.page.locator('#mergerun-loader .mr-panel').waitFor({ state: 'visible' });
    assert.equal(await s.page.getAttribute('#mergerun-loader', 'data-failed'), 'webgl');
    assert.match(await s.page.innerText('#mergerun-loader .mr-panel'), /WebGL 2/);
    assert.ok(!s.requests.some((u) => u.includes('game.wasm')), 'the wasm is not downloaded');
    await shot(s.page, 'start-failed-webgl.png');
    await s.context.close();
    await server.stop();
  });

  await t.test('after one visit the page reloads and plays with the network gone', async () => {
    const server = await siteServer(SITE);
    const s = await h.openPhonePage(browser);
    await s.page.goto(server.origin + '/');
    await h.waitForFirstFrame(s.page, HOOK);
    const build = await s.page.evaluate(() => window.mergeRunPage.build);
    // The worker is installed once its cache holds the whole build.
    await s.page.evaluate(() => navigator.serviceWorker.ready);
    const cached = await s.page.evaluate(async (b) => {
      const cache = await caches.open('mergerun-' + b);
      return (await cache.keys()).map((r) => new URL(r.url).pathname + new URL(r.url).search).sort();
    }, build);
    for (const f of ['/', `/game.js?v=${build}`, `/game.wasm?v=${build}`, '/manifest.webmanifest', '/icon-512.png']) {
      assert.ok(cached.includes(f), `${f} is cached: ${cached}`);
    }

    await server.stop();
    await s.context.setOffline(true);
    const fromWorker = [];
    s.page.on('response', (r) => fromWorker.push([new URL(r.url()).pathname, r.fromServiceWorker()]));
    await s.page.reload();
    await h.waitForFirstFrame(s.page, HOOK);
    await h.waitFrames(s.page, HOOK, 10);
    const before = await s.page.evaluate(() => window.mergeRun.state());
    await h.tap(s.cdp, 195, 500);
    await h.waitFrames(s.page, HOOK, 5);
    const after = await s.page.evaluate(() => window.mergeRun.state());
    assert.equal(after.renderer, true);
    assert.equal(after.gameManager, true, 'the scene is loaded');
    assert.ok(after.pointerSamples > before.pointerSamples || after.frames > before.frames, 'the game runs and takes touches');
    assert.equal(await s.page.evaluate(() => window.mergeRunPage.build), build);
    const own = fromWorker.filter(([p]) => ['/', '/game.js', '/game.wasm'].includes(p));
    assert.equal(own.length, 3, `page, script and wasm answered: ${JSON.stringify(fromWorker)}`);
    assert.ok(own.every(([, w]) => w), `all from the service worker: ${JSON.stringify(fromWorker)}`);
    await s.context.close();
  });

  await t.test('a new build replaces the cached one, never mixed with it', async () => {
    const first = copySite(SITE);
    const second = copySite(SITE);
    t.after(() => [first, second].forEach((d) => fs.rmSync(d, { recursive: true, force: true })));
    // The next build: the same game with one more line in its script.
    const script = fs.readFileSync(path.join(SITE, 'game.js'), 'utf8') + '\n// the next build\n';
    const next = makeSite({ shellHtml: fs.readFileSync(path.join(__dirname, '..', 'index.html'), 'utf8'),
                            shellDir: path.join(__dirname, '..', 'shell'), siteDir: second, iconDir: iconDirOf(second),
                            gameJs: script });
    const server = await siteServer(first);
    const s = await h.openPhonePage(browser);
    const loaded = [];  // [page build, ?v of each script and wasm answer]
    s.page.on('response', (r) => {
      const u = new URL(r.url());
      if (u.pathname === '/game.js' || u.pathname === '/game.wasm') loaded.push(u.searchParams.get('v'));
    });
    await s.page.goto(server.origin + '/');
    await h.waitForFirstFrame(s.page, HOOK);
    const old = await s.page.evaluate(() => window.mergeRunPage.build);
    assert.notEqual(old, next.build);
    await s.page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await s.page.evaluate(() => caches.keys()), [`mergerun-${old}`]);

    // Deployed: the next visit finds the new worker, which fills its cache and removes the old.
    server.root = second;
    loaded.length = 0;
    await s.page.reload();
    await h.waitForFirstFrame(s.page, HOOK);
    const seen = await s.page.evaluate(() => window.mergeRunPage.build);
    assert.ok(loaded.every((v) => v === seen), `one build in the page: ${seen} with ${loaded}`);
    await eventually(s.page, (b) => caches.keys().then((k) => k.length === 1 && k[0] === `mergerun-${b}`), next.build);
    const cachedScript = await s.page.evaluate(async (b) => {
      const cache = await caches.open(`mergerun-${b}`);
      const r = await cache.match(`game.js?v=${b}`);
      return r ? r.text() : `not cached; the cache holds ${(await cache.keys()).map((k) => k.url)}`;
    }, next.build);
    assert.ok(cachedScript.endsWith('// the next build\n'), `the new cache holds the new script: ${cachedScript.slice(-200)}`);

    // And the visit after plays the new build, from its cache.
    loaded.length = 0;
    await s.page.reload();
    await h.waitForFirstFrame(s.page, HOOK);
    assert.equal(await s.page.evaluate(() => window.mergeRunPage.build), next.build);
    assert.ok(loaded.length >= 2 && loaded.every((v) => v === next.build), `new script and wasm: ${loaded}`);
    await h.waitFrames(s.page, HOOK, 5);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
    await server.stop();
  });
});

// make_page.js reads icons as mergerun-<size>.png; a site copy holds them as icon-<size>.png.
function iconDirOf(siteDir) {
  const dir = path.join(siteDir, '.icons');
  fs.mkdirSync(dir, { recursive: true });
  for (const name of fs.readdirSync(siteDir)) {
    const m = /^icon-(\d+)\.png$/.exec(name);
    if (m) fs.copyFileSync(path.join(siteDir, name), path.join(dir, `mergerun-${m[1]}.png`));
  }
  return dir;
}

test('the single-file page', { skip: !fs.existsSync(SINGLE) && `no build at ${SINGLE}` }, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mergerun-single-'));
  fs.copyFileSync(SINGLE, path.join(dir, 'index.html'));
  const server = await siteServer(dir);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  await t.test('shows the loader, then plays with one request, no worker and no manifest', async () => {
    const s = await h.openPhonePage(browser, recordLoader);
    await s.page.goto(server.origin + '/');
    await h.waitForFirstFrame(s.page, HOOK);
    await h.waitFrames(s.page, HOOK, 5);
    assert.ok((await s.page.evaluate(() => window.loaderLog)).length > 0, 'the loader showed');
    assert.deepEqual(await s.page.evaluate(() => window.loaderGone), { drawn: true });
    assert.equal(await s.page.evaluate(() => document.querySelector('link[rel="manifest"]')), null);
    assert.deepEqual(await s.page.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0);
    assert.deepEqual(s.requests, [server.origin + '/']);
    assert.deepEqual(h.errorsOf(s), []);
    await s.context.close();
  });
});
