// Measures a built page: the size of its files (raw and gzipped, as a server or an ad network
// sends them) and the time from the start of navigation to the first drawn frame in headless
// Debian chromium on a phone viewport, over fresh browser contexts (nothing cached).
//   node tools/measure_startup.js [--runs N] <site dir | page.html>...
// A directory is served as is (index.html, game.js, game.wasm); a single .html file is served
// alone, so anything else it asked for would fail.
// The first frame is the time the page loop (engine::WebApp) writes to Module.firstFrameTime
// when its first frame has been drawn: every page of the engine (the game, the fixtures, the
// hello floor) is timed by the same line of the same code.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/helpers');

function parse(argv) {
  const options = { runs: 10, targets: [] };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') options.runs = Number(argv[++i]);
    else options.targets.push(argv[i]);
  }
  if (!options.targets.length || !(options.runs > 0)) {
    throw new Error('usage: node tools/measure_startup.js [--runs N] <site dir | page.html>...');
  }
  return options;
}

function sizes(files) {
  return files.map((file) => {
    const bytes = fs.readFileSync(file);
    return { file: path.basename(file), bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// A target ready to be loaded: its folder (a single page is copied into one of its own as
// index.html), its files' sizes and a server for it.
async function prepare(target) {
  const single = target.endsWith('.html');
  const root = single ? fs.mkdtempSync(path.join(require('os').tmpdir(), 'mergerun-page-')) : target;
  if (single) fs.copyFileSync(target, path.join(root, 'index.html'));
  const files = fs.readdirSync(root).map((f) => path.join(root, f)).filter((f) => fs.statSync(f).isFile());
  return {
    target, single, root, files: sizes(files), server: await h.serve(root), firstFrames: [], loads: [], marks: {},
  };
}

// Waits until the page has drawn its first frame. It asks with a bare expression over the
// DevTools protocol: playwright's page.waitForFunction would first load its own injected
// script (about 330 KB) into the page, whose compile (25-30 ms of the page's main thread)
// then lands wherever the page happens to be, in one page's start-up and after another's
// first frame.
async function firstFrameDrawn(cdp, timeoutMs) {
  const expression = 'window.Module !== undefined && window.Module.firstFrameTime !== undefined';
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const { result } = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
    if (result.value === true) return;
    if (Date.now() > deadline) throw new Error(`no first frame within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// One fresh load of a target in a new browser context.
async function load(browser, t) {
  const session = await h.openPhonePage(browser);
  try {
    await session.page.goto(t.server.origin + '/');
    await firstFrameDrawn(session.cdp, 30000);
    const timing = await session.page.evaluate(() => ({
      firstFrame: window.Module.firstFrameTime,
      load: performance.getEntriesByType('navigation')[0].loadEventEnd,
      marks: Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
    }));
    const errors = h.errorsOf(session);
    if (errors.length) throw new Error(`${t.target}: console errors: ${errors.join(' | ')}`);
    t.firstFrames.push(timing.firstFrame);
    t.loads.push(timing.load);
    for (const [name, at] of Object.entries(timing.marks)) (t.marks[name] = t.marks[name] || []).push(at);
  } finally {
    await session.context.close();
  }
}

function report(t, runs) {
  const total = t.files.reduce((a, f) => ({ bytes: a.bytes + f.bytes, gzip: a.gzip + f.gzip }), { bytes: 0, gzip: 0 });
  console.log(`${t.target}`);
  for (const f of t.files) console.log(`  ${f.file.padEnd(14)} ${String(f.bytes).padStart(9)} bytes, ${String(f.gzip).padStart(8)} gzipped`);
  console.log(`  ${'total'.padEnd(14)} ${String(total.bytes).padStart(9)} bytes, ${String(total.gzip).padStart(8)} gzipped`);
  const ms = (v) => `${v.toFixed(0)} ms`;
  console.log(`  first frame after navigation start, ${runs} fresh loads: median ${ms(median(t.firstFrames))}, ` +
    `min ${ms(Math.min(...t.firstFrames))}, max ${ms(Math.max(...t.firstFrames))}`);
  console.log(`  load event end: median ${ms(median(t.loads))}`);
  // The page's own marks (main, save loaded, scene built, first frame start / end), medians.
  const steps = Object.entries(t.marks).map(([name, at]) => [name, median(at)]).sort((a, b) => a[1] - b[1]);
  if (steps.length) console.log('  marks: ' + steps.map(([name, at]) => `${name.replace('mergerun:', '')} ${ms(at)}`).join(', '));
}

async function main() {
  const options = parse(process.argv.slice(2));
  const browser = await h.launch();
  const targets = [];
  try {
    for (const target of options.targets) targets.push(await prepare(target));
    // The targets take turns, one load each per round, so a busy spell of a shared machine
    // falls on all of them alike and their ratio holds.
    for (let run = 0; run < options.runs; ++run) {
      for (const t of targets) await load(browser, t);
    }
    for (const t of targets) report(t, options.runs);
  } finally {
    for (const t of targets) {
      await t.server.close();
      if (t.single) fs.rmSync(t.root, { recursive: true, force: true });
    }
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exitCode = 1;
});
