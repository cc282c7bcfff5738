// Measures the loading screen of a built page in headless Debian chromium on a phone
// viewport, over fresh browser contexts (nothing cached): when the loading bar is first
// painted (the page's first contentful paint: the loader's title and bar are its first
// content), when the first game frame is drawn, and the same again for a second visit
// started from the service worker's cache.
//   node tools/measure_loader.js [--runs N] <site dir>
'use strict';
const path = require('path');
const h = require('../tests/helpers');

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function timings(page) {
  await h.waitForFirstFrame(page, 'mergeRun', 60000);
  return page.evaluate(() => ({
    paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,
    frame: window.mergeRun.firstFrameTime(),
  }));
}

async function main() {
  const args = process.argv.slice(2);
  let runs = 10;
  if (args[0] === '--runs') { runs = Number(args[1]); args.splice(0, 2); }
  if (args.length !== 1 || !(runs > 0)) throw new Error('usage: node tools/measure_loader.js [--runs N] <site dir>');
  const server = await h.serve(path.resolve(args[0]));
  const browser = await h.launch();
  const first = [], second = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const s = await h.openPhonePage(browser);
      await s.page.goto(server.origin + '/');
      first.push(await timings(s.page));
      await s.page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
      await s.page.reload();
      second.push(await timings(s.page));
      await s.context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  const line = (name, list) => console.log(`${name}: loading bar painted ${median(list.map((t) => t.paint)).toFixed(0)} ms, ` +
    `first frame ${median(list.map((t) => t.frame)).toFixed(0)} ms (medians of ${list.length}, from navigation start)`);
  line('first visit (network)', first);
  line('second visit (cache)', second);
}

main().catch((error) => { console.error(error.message); process.exitCode = 1; });
