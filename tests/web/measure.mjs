// Figures of the browser build in headless Chromium (SwiftShader) on a phone-sized page:
// the download (site files, raw and gzip-compressed), the time from the start of loading
// to the drawn main menu, and frames per second over a stretch of the autoplay bot.
//   node tests/web/measure.mjs SITE_DIR [SECONDS]
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, phonePage, serve, status, waitReady } from './site.mjs';

const site = process.argv[2];
const seconds = Number(process.argv[3] || 60);
let raw = 0, packed = 0;
for (const file of ['swarm-arena.js', 'swarm-arena.wasm', 'swarm-arena.data', 'index.html']) {
  const bytes = readFileSync(join(site, file));
  raw += statSync(join(site, file)).size;
  packed += gzipSync(bytes, { level: 9 }).length;
}
console.log(`download: ${(raw / 1048576).toFixed(2)} MB, ${(packed / 1048576).toFixed(2)} MB gzip-compressed`);

const server = await serve(site);
const browser = await launch();
try {
  const { page } = await phonePage(browser, []);
  const loads = [];
  for (let i = 0; i < 3; ++i) {
    await page.goto(server.url + '?arg=--autoplay');
    loads.push(await waitReady(page));
  }
  loads.sort((a, b) => a - b);
  console.log(`page load to main menu: ${Math.round(loads[1])} ms (median of 3: ${loads.map(Math.round).join(', ')})`);
  const start = await status(page);
  const t0 = Date.now();
  await new Promise(r => setTimeout(r, seconds * 1000));
  const end = await status(page);
  const wall = (Date.now() - t0) / 1000;
  console.log(`autoplay: ${((end.frames - start.frames) / wall).toFixed(1)} frames/s over ${wall.toFixed(0)} s ` +
              `(game time ${(end.gameTime - start.gameTime).toFixed(1)} s, score ${end.score}, ` +
              `games started ${end.events.onGameStarted || 0})`);
} finally {
  await browser.close();
  await server.close();
}
