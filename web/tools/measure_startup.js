// Measures a built page: the size of its files (raw and gzipped, as a server or an ad network
// sends them) and the time from the start of navigation to the first drawn frame in headless
// Debian chromium on a phone viewport, over fresh browser contexts (nothing cached).
//   node tools/measure_startup.js [--runs N] [--hook mergeRun|fixture] <site dir | page.html>...
// A directory is served as is (index.html, game.js, game.wasm); a single .html file is served
// alone, so anything else it asked for would fail.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/helpers');

function parse(argv) {
  const options = { runs: 10, hook: 'mergeRun', targets: [] };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') options.runs = Number(argv[++i]);
    else if (argv[i] === '--hook') options.hook = argv[++i];
    else options.targets.push(argv[i]);
  }
  if (!options.targets.length || !(options.runs > 0)) {
    throw new Error('usage: node tools/measure_startup.js [--runs N] [--hook NAME] <site dir | page.html>...');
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

async function measure(browser, target, options) {
  const single = target.endsWith('.html');
  const root = single ? fs.mkdtempSync(path.join(require('os').tmpdir(), 'mergerun-page-')) : target;
  if (single) fs.copyFileSync(target, path.join(root, 'index.html'));
  const files = fs.readdirSync(root).map((f) => path.join(root, f)).filter((f) => fs.statSync(f).isFile());
  const fileSizes = sizes(files);
  const server = await h.serve(root);
  const firstFrames = [];
  const loads = [];
  const marks = {};
  try {
    for (let run = 0; run < options.runs; ++run) {
      const session = await h.openPhonePage(browser);
      await session.page.goto(server.origin + '/');
      await h.waitForFirstFrame(session.page, options.hook, 30000);
      const timing = await session.page.evaluate((hook) => ({
        firstFrame: window[hook].firstFrameTime(),
        load: performance.getEntriesByType('navigation')[0].loadEventEnd,
        marks: Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
      }), options.hook);
      const errors = h.errorsOf(session);
      if (errors.length) throw new Error(`${target}: console errors: ${errors.join(' | ')}`);
      firstFrames.push(timing.firstFrame);
      loads.push(timing.load);
      for (const [name, at] of Object.entries(timing.marks)) (marks[name] = marks[name] || []).push(at);
      await session.context.close();
    }
  } finally {
    await server.close();
    if (single) fs.rmSync(root, { recursive: true, force: true });
  }
  return { target, files: fileSizes, firstFrames, loads, marks };
}

async function main() {
  const options = parse(process.argv.slice(2));
  const browser = await h.launch();
  try {
    for (const target of options.targets) {
      const result = await measure(browser, target, options);
      const total = result.files.reduce((a, f) => ({ bytes: a.bytes + f.bytes, gzip: a.gzip + f.gzip }), { bytes: 0, gzip: 0 });
      console.log(`${result.target}`);
      for (const f of result.files) console.log(`  ${f.file.padEnd(14)} ${String(f.bytes).padStart(9)} bytes, ${String(f.gzip).padStart(8)} gzipped`);
      console.log(`  ${'total'.padEnd(14)} ${String(total.bytes).padStart(9)} bytes, ${String(total.gzip).padStart(8)} gzipped`);
      const ms = (v) => `${v.toFixed(0)} ms`;
      console.log(`  first frame after navigation start, ${options.runs} fresh loads: median ${ms(median(result.firstFrames))}, ` +
        `min ${ms(Math.min(...result.firstFrames))}, max ${ms(Math.max(...result.firstFrames))}`);
      console.log(`  load event end: median ${ms(median(result.loads))}`);
      // The page's own marks (main, save loaded, scene built, first frame start / end), medians.
      const steps = Object.entries(result.marks).map(([name, at]) => [name, median(at)]).sort((a, b) => a[1] - b[1]);
      if (steps.length) console.log('  marks: ' + steps.map(([name, at]) => `${name.replace('mergerun:', '')} ${ms(at)}`).join(', '));
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exitCode = 1;
});
