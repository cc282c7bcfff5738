// Shared pieces of the browser tests: a static server for a build folder on a localhost port
// that records every request, Debian's chromium through playwright-core (never a downloaded
// browser), a phone-sized touch context, console and request watchers, and CDP touches.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const BUILD_DIR = process.env.MERGERUN_WEB_BUILD_DIR || path.resolve(__dirname, '../../build/web/web');

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root` on 127.0.0.1 (`port`, or a free one). Only files directly under `root` exist;
// every request is recorded in `requests` (method and path).
async function serve(root, port = 0) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    requests.push({ method: req.method, path: url.pathname });
    let name = decodeURIComponent(url.pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.basename(name));
    if (path.dirname(name) !== '/' || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, {
      'content-type': MIME[path.extname(file)] || 'application/octet-stream',
      'cache-control': 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

// The browser: MERGERUN_CHROMIUM if set, else Debian's binary, else the chromium on PATH.
function chromiumPath() {
  if (process.env.MERGERUN_CHROMIUM) return process.env.MERGERUN_CHROMIUM;
  if (fs.existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch (e) {
      // not on PATH
    }
  }
  throw new Error('no chromium found: install Debian\'s chromium (scripts/bootstrap.sh) or set MERGERUN_CHROMIUM');
}

async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // No traffic of the browser's own: the tests count every request the page makes.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic', '--disable-default-apps', '--autoplay-policy=user-gesture-required'],
  });
}

// A phone: 390 x 844 CSS pixels at 3 device pixels each, touch, mobile viewport.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Opens a page in a new phone context and records its console lines, page errors and
// requests. `initScript` runs in the page before its own scripts.
async function openPhonePage(browser, initScript) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const consoleLines = [];
  const pageErrors = [];
  const requests = [];
  page.on('console', (message) => consoleLines.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  page.on('request', (request) => requests.push(request.url()));
  if (initScript) await page.addInitScript(initScript);
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, consoleLines, pageErrors, requests };
}

function errorsOf(session) {
  return session.consoleLines.filter((line) => line.type === 'error').map((line) => line.text)
    .concat(session.pageErrors);
}

// How long a wait for frames may take: generous, because headless Chromium draws in
// software and a CI machine may have only two cores (a wait, never a speed check).
const FRAME_WAIT_MS = 120000;

// Waits until the page hook `hookName` reports its first drawn frame.
async function waitForFirstFrame(page, hookName, timeout = FRAME_WAIT_MS) {
  await page.waitForFunction((name) => window[name] && window[name].firstFrameTime() !== undefined,
    hookName, { timeout });
}

// Waits until `count` more frames have been stepped.
async function waitFrames(page, hookName, count) {
  const start = await page.evaluate((name) => window[name].state().frames, hookName);
  await page.waitForFunction(([name, until]) => window[name].state().frames >= until,
    [hookName, start + count], { timeout: FRAME_WAIT_MS });
}

// Real touch events through the DevTools protocol; points are [{ x, y, id }] in CSS pixels.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 1, radiusY: 1, force: 1 })),
  });
}

async function tap(cdp, x, y, id = 1) {
  await touch(cdp, 'touchStart', [{ x, y, id }]);
  await touch(cdp, 'touchEnd', []);
}

// A finger drag from one point to another in `steps` moves.
async function drag(cdp, from, to, steps = 8, id = 1) {
  await touch(cdp, 'touchStart', [{ x: from.x, y: from.y, id }]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await touch(cdp, 'touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id }]);
  }
  await touch(cdp, 'touchEnd', []);
}

// Makes the page look hidden (or visible again) and tells it, as switching apps does.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Mean and spread of the RGB values in a PNG region, read in the page's own canvas 2D.
async function regionStats(page, png, rect) {
  return page.evaluate(async ([data, r]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(r.width, r.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, r.x, r.y, r.width, r.height, 0, 0, r.width, r.height);
    const pixels = g.getImageData(0, 0, r.width, r.height).data;
    let sum = [0, 0, 0], sq = 0, n = pixels.length / 4;
    for (let i = 0; i < pixels.length; i += 4) {
      for (let c = 0; c < 3; ++c) sum[c] += pixels[i + c];
    }
    const mean = sum.map((s) => s / n);
    for (let i = 0; i < pixels.length; i += 4) {
      for (let c = 0; c < 3; ++c) sq += (pixels[i + c] - mean[c]) ** 2;
    }
    return { mean, spread: Math.sqrt(sq / (n * 3)) };
  }, [png.toString('base64'), rect]);
}

// Mean absolute difference of the RGB values of two PNGs of the same size in a region.
async function regionDifference(page, pngA, pngB, rect) {
  return page.evaluate(async ([a, b, r]) => {
    const read = async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(r.width, r.height);
      const g = canvas.getContext('2d');
      g.drawImage(image, r.x, r.y, r.width, r.height, 0, 0, r.width, r.height);
      return g.getImageData(0, 0, r.width, r.height).data;
    };
    const [pa, pb] = [await read(a), await read(b)];
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4) {
      for (let c = 0; c < 3; ++c) sum += Math.abs(pa[i + c] - pb[i + c]);
    }
    return sum / ((pa.length / 4) * 3);
  }, [pngA.toString('base64'), pngB.toString('base64'), rect]);
}

module.exports = {
  BUILD_DIR, serve, launch, chromiumPath, PHONE, openPhonePage, errorsOf, waitForFirstFrame, waitFrames,
  touch, tap, drag, setHidden, regionStats, regionDifference,
};
