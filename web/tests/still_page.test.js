// The page draws what the native program draws: the motionless scene ("?scene=still") in
// Debian's chromium (WebGL) at 390 x 844 CSS pixels, one device pixel each, against the
// native program's frame of the same scene at the same size (tests/golden/still_scene.png,
// kept current by the native golden tests), within the native golden tolerance: at most
// 0.5 % may differ by more than 24 in a channel, compared in 4 x 4 pixel blocks (the page's
// canvas is multisampled, the native window is not: single edge pixels blend differently).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

const SITE = path.join(h.BUILD_DIR, 'site');
const GOLDEN = path.join(__dirname, 'golden', 'still_scene.png');
const HOOK = 'mergeRun';

test('the still scene on the page', { skip: !fs.existsSync(path.join(SITE, 'game.wasm')) && `no build in ${SITE}` }, async (t) => {
  const server = await h.serve(SITE);
  const browser = await h.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('matches the native frame of the same scene and size', async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(server.origin + '/?scene=still');
    await h.waitForFirstFrame(page, HOOK);
    await h.waitFrames(page, HOOK, 10);
    const shot = await page.screenshot({ scale: 'css' });
    if (process.env.MERGERUN_WEB_SHOTS_DIR) fs.writeFileSync(path.join(process.env.MERGERUN_WEB_SHOTS_DIR, 'still-page.png'), shot);
    const result = await page.evaluate(async ([a, b]) => {
      const read = async (data) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + data;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext('2d');
        g.drawImage(image, 0, 0);
        return { width: image.width, height: image.height, pixels: g.getImageData(0, 0, image.width, image.height).data };
      };
      const [pa, pb] = [await read(a), await read(b)];
      if (pa.width !== pb.width || pa.height !== pb.height) return { size: [pa.width, pa.height, pb.width, pb.height] };
      // Compared in 4 x 4 blocks of mean colour: light and colour must agree everywhere, while
      // the page's multisampled edges (the native window has no multisampling) blend a
      // pixel or two differently and average out within a block.
      const w = pa.width, hgt = pa.height, B = 4;
      let strict = 0, white = 0, blocks = 0, differing = 0;
      for (let i = 0; i < pa.pixels.length; i += 4) {
        let worst = 0;
        for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(pa.pixels[i + c] - pb.pixels[i + c]));
        if (worst > 24) ++strict;
        if (pa.pixels[i] === 255 && pa.pixels[i + 1] === 255 && pa.pixels[i + 2] === 255) ++white;
      }
      for (let by = 0; by + B <= hgt; by += B) {
        for (let bx = 0; bx + B <= w; bx += B) {
          const sum = [0, 0, 0, 0, 0, 0];
          for (let y = by; y < by + B; ++y) {
            for (let x = bx; x < bx + B; ++x) {
              const i = (y * w + x) * 4;
              for (let c = 0; c < 3; ++c) { sum[c] += pa.pixels[i + c]; sum[3 + c] += pb.pixels[i + c]; }
            }
          }
          let worst = 0;
          for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(sum[c] - sum[3 + c]) / (B * B));
          ++blocks;
          if (worst > 24) ++differing;
        }
      }
      const n = pa.pixels.length / 4;
      return { share: differing / blocks, strict: strict / n, white: white / n };
    }, [shot.toString('base64'), fs.readFileSync(GOLDEN).toString('base64')]);
    assert.equal(result.size, undefined, `sizes differ: ${JSON.stringify(result.size)}`);
    console.log(`still scene: ${(result.share * 100).toFixed(3)} % of the 4 x 4 blocks differ (${(result.strict * 100).toFixed(2)} % of single pixels)`);
    assert.ok(result.share <= 0.005, `the page differs from the native frame in ${(result.share * 100).toFixed(2)} % of its blocks`);
    assert.equal(result.white, 0, 'no pure white pixel');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
