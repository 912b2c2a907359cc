// The browser build on a phone with a notch (390x844 CSS px at device pixel ratio 3, safe
// areas of 47 px at the top and 34 px at the bottom), served by scripts/serve_web.py over an
// emulated 4G link, in headless Chromium:
// - the server sends each file precompressed with its headers and revalidates a second visit;
// - the loading bar reaches its end only once every file of the program is in;
// - the canvas draws at most twice the CSS size; the banner, the HUD and the game's top bar
//   keep inside the safe area, while the backdrops of the menu, the settings and the pause
//   screen cover the whole screen (their controls inside); touches cancelled by the browser
//   are not "prevented";
// - the privacy link opens a tab and says nothing about a blocked one;
// - held sideways the phone shows a notice and the game stands still under it;
// - the manifest and its icons are there, and offline a second visit starts from the
//   service worker's copy;
// - on a desktop the insets are zero and a wide window keeps the game between bars.
// Every wait is on the game's or the page's state.
//   node tests/web/phone_test.mjs SITE_DIR [--shots DIR] [--verbose]
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { join } from 'node:path';
import { checks, consoleErrors, launch, serveSite, status, waitFor, waitReady } from './site.mjs';

const site = process.argv[2];
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
const verbose = process.argv.includes('--verbose');
if (!site) throw new Error('usage: phone_test.mjs SITE_DIR [--shots DIR] [--verbose]');

const { check, finish } = checks();
const notch = { top: 47, bottom: 34, left: 0, right: 0 };
const phone = { width: 390, height: 844, deviceScaleFactor: 3 };

// n animation frames of the page: time that passes for the game, counted in its own frames.
const frames = (page, n) => page.evaluate(n => new Promise(done => {
  let left = n;
  const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);
const rects = (page, name) => page.evaluate(n => Module.saUiRects(n), name);
// A UI object's rectangles once they stop moving (its show animation is over).
async function settledRects(page, name) {
  let last = '';
  return waitFor(async () => {
    const now = await rects(page, name);
    const same = JSON.stringify(now) === last;
    last = JSON.stringify(now);
    if (!same) await frames(page, 5);
    return { now, same };
  }, r => r.same && r.now.length > 0, 20000).then(r => r.now);
}
const centre = r => ({ x: (r.x0 + r.x1) / 2, y: (r.y0 + r.y1) / 2 });
async function shot(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name + '.png'), await page.screenshot());
}

function request(url, headers) {
  return new Promise((done, failed) => get(url, { headers }, res => {
    let bytes = 0;
    res.on('data', c => { bytes += c.length; });
    res.on('end', () => done({ status: res.statusCode, headers: res.headers, bytes }));
  }).on('error', failed));
}

const server = await serveSite(site);
const browser = await launch();
const log = [];
try {
  console.log('-- the server');
  const wasmSize = statSync(join(site, 'swarm-arena.wasm')).size;
  const table = [
    ['brotli where accepted', 'swarm-arena.wasm', { 'Accept-Encoding': 'gzip, deflate, br' }, 200, 'br'],
    ['gzip where brotli is not', 'swarm-arena.wasm', { 'Accept-Encoding': 'gzip' }, 200, 'gzip'],
    ['as it is where nothing is', 'swarm-arena.wasm', {}, 200, undefined],
    ['as it is where brotli is refused', 'swarm-arena.wasm', { 'Accept-Encoding': 'br;q=0' }, 200, undefined],
    ['the page at /', '', { 'Accept-Encoding': 'br' }, 200, 'br'],
    ['no compressed copy by its own name', 'swarm-arena.wasm.br', {}, 404, undefined],
    ['nothing outside the site', '..%2f..%2fCMakeLists.txt', {}, 404, undefined],
  ];
  for (const [what, path, headers, code, coding] of table) {
    const r = await request(server.url + path, headers);
    check(r.status === code && r.headers['content-encoding'] === coding &&
          (code !== 200 || /Accept-Encoding/.test(r.headers.vary || '')),
          `${what}: ${r.status} ${r.headers['content-encoding'] || 'identity'} (${r.bytes} bytes)`);
  }
  const first = await request(server.url + 'swarm-arena.wasm', { 'Accept-Encoding': 'br' });
  check(first.bytes < wasmSize / 3 && first.headers['content-type'] === 'application/wasm',
        `the wasm goes out at ${(100 * first.bytes / wasmSize).toFixed(0)} % of its size, as application/wasm`);
  const again = await request(server.url + 'swarm-arena.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
  check(again.status === 304 && again.bytes === 0 && /no-cache/.test(first.headers['cache-control'] || ''),
        `a second visit revalidates and gets no body (${again.status}, ${first.headers['cache-control']})`);

  console.log('-- a phone with a notch on 4G');
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.deviceScaleFactor,
    isMobile: true, hasTouch: true,
  });
  // The loading bar's widths, and when each file of the program was in.
  await context.addInitScript(() => {
    window.barLog = [];
    new MutationObserver(() => {
      const fill = document.getElementById('fill');
      if (fill) window.barLog.push({ at: performance.now(), width: parseFloat(fill.style.width) || 0 });
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
  });
  const page = await context.newPage();
  page.on('console', m => { log.push(m.text()); if (verbose) console.log('  page: ' + m.text()); });
  page.on('pageerror', e => log.push('pageerror: ' + e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: notch });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
  await page.goto(server.url);
  await waitReady(page, 120000);
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const bar = await page.evaluate(() => {
    const files = performance.getEntriesByType('resource').filter(e => /swarm-arena\.(js|wasm|data)$/.test(e.name));
    const full = window.barLog.find(s => s.width >= 99.9);
    return { files: files.length, started: Math.min(...files.map(e => e.startTime)),
             allIn: Math.max(...files.map(e => e.responseEnd)), full: full ? full.at : null,
             backwards: window.barLog.some((s, i) => i > 0 && s.width < window.barLog[i - 1].width) };
  });
  // The page reads a file's last bytes a moment before the browser closes its timing entry
  // (some milliseconds on a loaded machine): a bar that counts every byte is full within the
  // last fiftieth of the download; one that misses even the smallest file (the script, 4 % of
  // the bytes) is full earlier.
  const lastFiftieth = bar.allIn - (bar.allIn - bar.started) / 50;
  check(bar.files === 3 && bar.full !== null && bar.full >= lastFiftieth && !bar.backwards,
        `the loading bar fills as the files come in and ends with the last (${JSON.stringify(bar)})`);

  const size = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height,
                                            cssW: Module.canvas.clientWidth, cssH: Module.canvas.clientHeight }));
  check(size.cssW === phone.width && size.cssH === phone.height && size.w === phone.width * 2 && size.h === phone.height * 2,
        `the canvas fills the screen and draws at twice its CSS size, not three times (${JSON.stringify(size)})`);

  // The rectangles that reach into the top or the bottom inset (the side ones are zero).
  const inside = list => list.filter(r => r.y0 < notch.top - 0.5 || r.y1 > phone.height - notch.bottom + 0.5);
  // A backdrop reaches every edge of the screen, under the notch and the home indicator.
  const reachesEdges = r => !!r && r.x0 <= 0.5 && r.y0 <= 0.5 && r.x1 >= phone.width - 0.5 && r.y1 >= phone.height - 0.5;
  // A screen's backdrop covers the screen; everything else of it keeps inside the safe area.
  const checkBackdrop = (list, backdrop, what) => {
    const back = list.find(r => r.name === backdrop);
    const rest = list.filter(r => r !== back);
    check(reachesEdges(back) && rest.length > 0 && inside(rest).length === 0,
          `the ${what} screen's ${backdrop} covers the whole screen (${JSON.stringify(back)}) and its other ` +
          `${rest.length} rectangles keep inside the safe area${inside(rest).length ? ': ' + JSON.stringify(inside(rest)) : ''}`);
  };
  const banner = await settledRects(page, 'Banner');
  check(inside(banner).length === 0 && banner[0].y1 > phone.height - notch.bottom - 2,
        `the banner sits on the home indicator's inset (${JSON.stringify(banner[0])})`);
  const menuBackdrop = (await settledRects(page, 'MainMenu')).find(r => r.name === 'Backdrop');
  check(reachesEdges(menuBackdrop), `the menu's backdrop covers the whole screen (${JSON.stringify(menuBackdrop)})`);
  await shot(page, 'phone_menu');

  // Settings: its dim covers the screen, notch and home indicator too, and its panel keeps
  // inside. Then the privacy link: a new tab, and no word of a blocked one.
  const settings = (await settledRects(page, 'SettingsButton'))[0];
  await page.touchscreen.tap(centre(settings).x, centre(settings).y);
  const privacy = (await settledRects(page, 'Privacy'))[0];
  checkBackdrop(await settledRects(page, 'Settings'), 'Dim', 'settings');
  await shot(page, 'phone_settings');
  const opened = context.waitForEvent('page', { timeout: 10000 }).catch(() => null);
  await page.touchscreen.tap(centre(privacy).x, centre(privacy).y);
  const tab = await opened;
  check(tab !== null, 'the privacy link opens a new tab');
  await frames(page, 10);
  check(!log.some(l => /blocked the new tab/.test(l)), 'and does not say the browser blocked it');
  if (tab) await tab.close();
  const close = (await settledRects(page, 'Close'))[0];
  await page.touchscreen.tap(centre(close).x, centre(close).y);
  await waitFor(() => rects(page, 'Privacy'), r => r.length === 0, 10000);

  // Into a game: the HUD and the game's top bar keep below the notch.
  const play = (await settledRects(page, 'Play'))[0];
  const before = await status(page);
  await page.touchscreen.tap(centre(play).x, centre(play).y);
  await waitFor(() => status(page), s => (s.events.onGameStarted || 0) > (before.events.onGameStarted || 0), 20000);
  for (const name of ['HUD', 'CoreGame']) {
    const list = await settledRects(page, name);
    const top = Math.min(...list.map(r => r.y0));
    check(list.length > 0 && inside(list).length === 0 && top < notch.top + 40,
          `the ${name}'s ${list.length} rectangles keep inside the safe area, the highest just below the notch ` +
          `(${top.toFixed(1)}${inside(list).length ? '; outside: ' + JSON.stringify(inside(list)) : ''})`);
  }
  await shot(page, 'phone_play');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 500, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  await frames(page, 10);
  check(!log.some(l => /Ignored attempt to cancel/.test(l)), 'a cancelled touch is not "prevented"');

  // Sideways: the notice covers the game, which stands still; upright again, it waits paused.
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await waitFor(() => page.evaluate(() => Module.saCovered()), c => c, 10000);
  const turned = await page.evaluate(() => ({ text: document.getElementById('turn').textContent.trim(),
                                              shown: document.getElementById('turn').classList.contains('shown') }));
  await frames(page, 5);
  const t0 = (await status(page)).gameTime;
  await frames(page, 30);
  const t1 = (await status(page)).gameTime;
  check(turned.shown && /upright/.test(turned.text) && t1 === t0,
        `held sideways the phone says "${turned.text}" and game time stands still (${t0} -> ${t1})`);
  await shot(page, 'phone_sideways');
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await waitFor(() => page.evaluate(() => Module.saCovered()), c => !c, 10000);
  await frames(page, 30);
  const t2 = (await status(page)).gameTime;
  check(t2 === t1, `upright again the game waits on its pause screen (${t1} -> ${t2})`);
  checkBackdrop(await settledRects(page, 'Overlay'), 'Overlay', 'pause');
  await shot(page, 'phone_pause');

  // Installable: the manifest and its icons; a second visit loads from the service worker
  // with no network at all.
  const app = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const icons = await Promise.all(manifest.icons.map(i => fetch(i.src).then(r => r.ok && r.headers.get('content-type'))));
    return { name: manifest.name, orientation: manifest.orientation, theme: manifest.theme_color, icons };
  });
  check(app.name === 'Swarm Arena' && app.orientation === 'portrait' && app.theme &&
        app.icons.length >= 2 && app.icons.every(t => t === 'image/png'),
        `the manifest names the game, portrait, its colour and its icons (${JSON.stringify(app)})`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(() => page.evaluate(() => !!navigator.serviceWorker.controller), c => c, 20000);
  await context.setOffline(true);
  await page.goto(server.url + '?arg=--autoplay');
  const offline = await waitReady(page, 30000).then(() => true, () => false);
  check(offline, 'offline, a second visit loads from the service worker and starts');
  await context.setOffline(false);
  await context.close();

  console.log('-- a desktop window');
  const desk = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const deskPage = await desk.newPage();
  await deskPage.goto(server.url);
  await waitReady(deskPage);
  const d = await deskPage.evaluate(() => ({ insets: Module.saSafeInsets(), covered: Module.saCovered(),
                                             w: Module.canvas.clientWidth, h: Module.canvas.clientHeight }));
  check(d.insets.every(v => v === 0) && !d.covered && d.h === 720 && d.w === Math.round(720 * 9 / 16),
        `a wide desktop window has no insets and keeps the game between bars (${JSON.stringify(d)})`);
  await desk.close();
  const errors = consoleErrors(log);
  check(errors.length === 0, `no errors on the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
} finally {
  await browser.close();
  await server.close();
}
finish('phone test');
