// Figures of the browser build in headless Chromium (SwiftShader), served by
// scripts/serve_web.py: the download (site files raw, gzip and brotli, and the bytes on the
// wire of a first visit), the time from the start of loading to the drawn main menu on
// localhost, on an emulated 4G link (9 Mbit/s, 60 ms) and a slow one (1.6 Mbit/s, 150 ms),
// each the median of three first visits, and frames per second of the autoplay bot on a
// 390x844 phone at device pixel ratio 3, with and without a four times slower CPU.
//   node tests/web/measure.mjs SITE_DIR [SECONDS]
import { existsSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serveSite, status, waitReady } from './site.mjs';

const site = process.argv[2];
const seconds = Number(process.argv[3] || 30);
if (!site) throw new Error('usage: measure.mjs SITE_DIR [SECONDS]');
const MB = n => (n / 1e6).toFixed(2) + ' MB';

const files = ['index.html', 'swarm-arena.js', 'swarm-arena.wasm', 'swarm-arena.data'];
const size = (file, suffix = '') => existsSync(join(site, file + suffix)) ? statSync(join(site, file + suffix)).size : NaN;
const sum = suffix => files.reduce((a, f) => a + size(f, suffix), 0);
console.log(`download: ${MB(sum(''))} raw (${files.slice(1).map(f => f.split('.')[1] + ' ' + MB(size(f))).join(', ')}), ` +
            `gzip ${MB(sum('.gz'))}, brotli ${MB(sum('.br'))}`);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const networks = [
  ['localhost', null],
  ['4G (9 Mbit/s, 60 ms)', { latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 }],
  ['slow (1.6 Mbit/s, 150 ms)', { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 }],
];

// A first visit in a fresh context: milliseconds to the main menu and bytes received.
async function firstVisit(browser, url, network) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
  let bytes = 0;
  cdp.on('Network.loadingFinished', e => { bytes += e.encodedDataLength; });
  await page.goto(url);
  const ms = await waitReady(page, 180000);
  await context.close();
  return { ms, bytes };
}

const server = await serveSite(site);
const browser = await launch();
try {
  for (const [name, network] of networks) {
    const runs = [];
    for (let i = 0; i < 3; ++i) runs.push(await firstVisit(browser, server.url, network));
    runs.sort((a, b) => a.ms - b.ms);
    console.log(`load to main menu, ${name}: ${(runs[1].ms / 1000).toFixed(2)} s ` +
                `(${runs.map(r => (r.ms / 1000).toFixed(2)).join(', ')}), ${MB(runs[1].bytes)} on the wire`);
  }
  for (const throttle of [1, 4]) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.goto(server.url + '?arg=--autoplay');
    await waitReady(page, 180000);
    const canvas = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    await page.evaluate(() => {
      window.frameGaps = [];
      let last = performance.now();
      const step = now => { window.frameGaps.push(now - last); last = now; requestAnimationFrame(step); };
      requestAnimationFrame(step);
    });
    const start = await status(page);
    const t0 = Date.now();
    await new Promise(r => setTimeout(r, seconds * 1000));
    const end = await status(page);
    const wall = (Date.now() - t0) / 1000;
    const gaps = (await page.evaluate(() => window.frameGaps.slice(1))).sort((a, b) => a - b);
    const p95 = gaps.length ? gaps[Math.floor(gaps.length * 0.95)] : NaN;
    console.log(`autoplay at DPR 3 (canvas ${canvas}), CPU x${throttle}: ` +
                `${((end.frames - start.frames) / wall).toFixed(1)} frames/s over ${wall.toFixed(0)} s, ` +
                `p95 frame ${p95.toFixed(1)} ms (game time ${(end.gameTime - start.gameTime).toFixed(1)} s)`);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
