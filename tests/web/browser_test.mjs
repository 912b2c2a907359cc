// The browser build played end to end in headless Chromium on a phone-sized page with
// touch: the main menu drawn as authored, a tap on Play starts a game, holding and dragging
// aims and fires until the score rises, letting go loses the game and shows its game-over
// panel, a hidden page stops game time, and a reload keeps the saved level and best score.
// The page runs on fixed frames of 1/60 s (--frame-time), and the test waits on the game's
// own state through the page's status hook (frames, events, score), never on fixed sleeps;
// each picture is of a named game frame, where the page holds the game while it is taken.
// A loaded machine only makes it slower.
//   node tests/web/browser_test.mjs SITE_DIR [--shots DIR] [--verbose]
import { readFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { checks, consoleErrors, launch, phone, phonePage, root, serve, status, waitReady } from './site.mjs';

const site = process.argv[2];
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
const verbose = process.argv.includes('--verbose');
if (!site) throw new Error('usage: browser_test.mjs SITE_DIR [--shots DIR]');

const { check, finish } = checks();

// ---- where the content puts its panels ----------------------------------------------------

const readUi = name => JSON.parse(readFileSync(join(root, 'content', 'ui', name), 'utf8'));
const canvas = readUi('ui_root.json').template.components.find(c => c.type === 'Canvas');

function findPath(node, name, path = []) {
  const here = [...path, node];
  if (node.name === name) return here;
  for (const child of node.children || []) {
    const found = findPath(child, name, here);
    if (found) return found;
  }
  return null;
}

// The named node's rectangle in CSS pixels of the page (rows top-down) and its authored
// colour (0..255), laid out as the UI does: anchors, pivot, size and position, each level
// inside its parent, the screen's root over the whole canvas (width-matched scaling).
function panel(file, name) {
  const path = findPath(readUi(file).template, name);
  if (!path) throw new Error(`no ${name} in ${file}`);
  const w = phone.width, h = phone.height;
  const k = Math.pow(2, (1 - (canvas.matchWidthOrHeight || 0)) * Math.log2(w / canvas.referenceResolution[0]) +
                        (canvas.matchWidthOrHeight || 0) * Math.log2(h / canvas.referenceResolution[1]));
  let min = [0, 0], max = [w, h];
  for (const node of path.slice(1)) {
    const rt = (node.components || []).find(c => c.type === 'RectTransform') || {};
    const aMin = rt.anchorMin || [0.5, 0.5], aMax = rt.anchorMax || [0.5, 0.5];
    const pivot = rt.pivot || [0.5, 0.5], pos = rt.anchoredPosition || [0, 0], delta = rt.sizeDelta || [100, 100];
    const lo = [0, 1].map(i => min[i] + aMin[i] * (max[i] - min[i]));
    const hi = [0, 1].map(i => min[i] + aMax[i] * (max[i] - min[i]));
    const size = [0, 1].map(i => hi[i] - lo[i] + delta[i] * k);
    const at = [0, 1].map(i => lo[i] + (hi[i] - lo[i]) * pivot[i] + pos[i] * k);
    min = [0, 1].map(i => at[i] - size[i] * pivot[i]);
    max = [0, 1].map(i => min[i] + size[i]);
  }
  const node = path[path.length - 1];
  const graphic = node.components.find(c => c.type === 'Image' || c.type === 'Text');
  return { name, x0: min[0], x1: max[0], y0: h - max[1], y1: h - min[1],
           colour: graphic.color.slice(0, 3).map(v => Math.round(v * 255)),
           centre: { x: (min[0] + max[0]) / 2, y: h - (min[1] + max[1]) / 2 } };
}

// The share of pixels of a panel's inner part that have one of the colours (within 10).
async function colourShare(page, png, p, colours, inset = 0.15) {
  const box = { x0: p.x0 + (p.x1 - p.x0) * inset, x1: p.x1 - (p.x1 - p.x0) * inset,
                y0: p.y0 + (p.y1 - p.y0) * inset, y1: p.y1 - (p.y1 - p.y0) * inset };
  return page.evaluate(async ({ data, box, colours, scale }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const x0 = Math.round(box.x0 * scale), y0 = Math.round(box.y0 * scale);
    const w = Math.max(1, Math.round((box.x1 - box.x0) * scale)), h = Math.max(1, Math.round((box.y1 - box.y0) * scale));
    const px = g.getImageData(x0, y0, w, h).data;
    let match = 0;
    for (let i = 0; i < px.length; i += 4)
      if (colours.some(k => Math.abs(px[i] - k[0]) <= 10 && Math.abs(px[i + 1] - k[1]) <= 10 &&
                            Math.abs(px[i + 2] - k[2]) <= 10)) ++match;
    return match / (px.length / 4);
  }, { data: png.toString('base64'), box, colours, scale: phone.deviceScaleFactor });
}

async function screenshot(page, name) {
  const png = await page.screenshot();
  if (shots) {
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, name + '.png'), png);
  }
  return png;
}

// Holds the game n frames on and waits until it stands there, so what is judged is that
// frame whatever the page's pace; release() lets it go on.
async function holdAt(page, n) {
  const target = await page.evaluate(n => { Module.saHoldAfter(n); return Module.saStatus().frames + n; }, n);
  await waitStatus(page, 's.frames >= arg', target, 60000);
  return { frame: target, release: () => page.evaluate(() => Module.saHoldAfter(-1)) };
}

// The picture of the frame n frames on.
async function captureAt(page, n, name) {
  const held = await holdAt(page, n);
  const png = await screenshot(page, name);
  check((await status(page)).frames === held.frame, `the ${name} capture is of frame ${held.frame}`);
  await held.release();
  return png;
}

// Waits, at most timeoutMs, until the game's status passes the test (a string of JavaScript
// over s, with arg); the last status seen.
async function waitStatus(page, test, arg, timeoutMs) {
  await page.waitForFunction(({ test, arg }) => new Function('s', 'arg', 'return ' + test)(Module.saStatus(), arg),
                             { test, arg }, { polling: 'raf', timeout: timeoutMs }).catch(() => {});
  return status(page);
}

// The game's frames go on n more (1/60 s of game time each).
async function waitFrames(page, n, timeoutMs = 60000) {
  const target = (await status(page)).frames + n;
  return waitStatus(page, 's.frames >= arg', target, timeoutMs);
}

// The page's own animation frames, which go on while the game stands still.
const waitPageFrames = (page, n) => page.evaluate(n => new Promise(done => {
  let left = n;
  const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
  requestAnimationFrame(tick);
}), n);

// ---- the run ----------------------------------------------------------------------------

const server = await serve(site);
const browser = await launch();
const log = [];
try {
  const { context, page } = await phonePage(browser, log, verbose);
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

  await page.goto(server.url + '?arg=--frame-time&arg=1/60');
  const readyMs = await waitReady(page);
  console.log(`main menu drawn ${Math.round(readyMs)} ms after the page started loading`);
  const size = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height,
                                            cssW: Module.canvas.clientWidth, cssH: Module.canvas.clientHeight }));
  check(size.cssW === phone.width && size.cssH === phone.height, 'the canvas fills the portrait viewport');
  check(size.w === phone.width * phone.deviceScaleFactor && size.h === phone.height * phone.deviceScaleFactor,
        `the canvas draws at the device pixel ratio (${size.w}x${size.h})`);
  const scrolls = await page.evaluate(() => document.scrollingElement.scrollHeight <= window.innerHeight);
  check(scrolls, 'the page has nothing to scroll');

  const play = panel('main_menu.json', 'Play');
  const menu = await captureAt(page, 90, 'menu');  // after the menu's show animation
  const playShare = await colourShare(page, menu, { ...play, y0: play.y0, y1: play.y0 + (play.y1 - play.y0) * 0.3 },
                                      [play.colour], 0.1);
  check(playShare > 0.9, `the menu's Play button is drawn where and as authored (${playShare.toFixed(2)})`);

  const before = await status(page);
  await page.touchscreen.tap(play.centre.x, play.centre.y);
  let s = await waitStatus(page, '(s.events.onGameStarted || 0) > arg', before.events.onGameStarted || 0, 15000);
  check((s.events.onGameStarted || 0) > (before.events.onGameStarted || 0), 'a tap on Play starts a game');

  // Hold a finger down and drag it a little: the player fires and turns. Between holds the
  // finger lifts for a moment, and the player turns towards the nearest danger.
  const y = phone.height * 0.6;
  const holdEnd = s.frames + 45 * 60;
  let score = 0;
  while (s.frames < holdEnd && score <= 0) {
    await touch('touchStart', [{ x: phone.width / 2, y, id: 0 }]);
    for (let t = 0; t < 40; ++t) {
      await touch('touchMove', [{ x: phone.width / 2 + Math.sin(t / 4) * 12, y, id: 0 }]);
      await waitFrames(page, 3);
    }
    s = await status(page);
    score = s.score;
    if (score > 0) break;
    await touch('touchEnd', []);
    s = await waitFrames(page, 42);
  }
  check(score > 0, `holding and dragging fires and the score rises (${score})`);
  const held = await holdAt(page, 0);
  const playShot = await screenshot(page, 'play');
  // The coin icon's place follows the counter's digits: take it from the game, its colour
  // from the content.
  const coinRect = (await page.evaluate(() => Module.saUiRects('Coins'))).find(r => r.name === 'Icon');
  await held.release();
  const coin = { ...panel('hud.json', 'Icon'), ...coinRect };
  const coinShare = await colourShare(page, playShot, coin, [coin.colour], 0.3);
  check(coinShare > 0.5, `the HUD's coin counter is drawn where and as authored (${coinShare.toFixed(2)})`);
  await touch('touchEnd', []);
  const scoreAtRelease = (await status(page)).score;

  // Hidden, the game's time stands still; visible again and resumed, it goes on.
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = (await status(page)).gameTime;
  await waitPageFrames(page, 90);
  const hiddenLater = (await status(page)).gameTime;
  check(hiddenLater === hiddenAt, `game time stands still on a hidden page (${hiddenAt} -> ${hiddenLater})`);
  await setHidden(false);
  // Back on the page the game waits on its pause overlay until the player taps to resume.
  await waitFrames(page, 18);
  const resume = panel('pause.json', 'ResumeButton');
  await page.touchscreen.tap(resume.centre.x, resume.centre.y);
  const visibleLater = (await waitFrames(page, 60)).gameTime;
  check(visibleLater > hiddenLater, `game time goes on once the page is visible and resumed (${visibleLater})`);

  // Without the player firing, the swarm reaches them: the game is lost.
  s = await waitStatus(page, '(s.events.onGameOver || 0) > 0', 0, 180000);
  check((s.events.onGameOver || 0) > 0, `left alone the player loses (game over at ${s.gameTime.toFixed(1)} s)`);
  const over = await captureAt(page, 90, 'game_over');  // after the panel's show animation
  const offer = panel('game_over.json', 'Revive'), retry = panel('game_over.json', 'RetryButton');
  const overShare = await colourShare(page, over, { ...offer, y1: offer.y0 + (offer.y1 - offer.y0) * 0.25 },
                                      [offer.colour, retry.colour], 0.1);
  check(overShare > 0.8, `the game-over panel shows its revive or retry button (${overShare.toFixed(2)})`);
  const saved = s.final;
  check(saved.bestScore >= scoreAtRelease && saved.bestScore > 0, `the best score is kept (${saved.bestScore})`);

  // A reload starts from browser storage: the saved level and best score are there.
  await waitFrames(page, 30);  // the save reaches browser storage
  await page.reload();
  await waitReady(page);
  const reloaded = (await status(page)).final;
  check(reloaded.levelIdx === saved.levelIdx && reloaded.bestScore === saved.bestScore,
        `a reload keeps the saved level and best score (${JSON.stringify(reloaded)})`);
  const errors = consoleErrors(log);
  check(errors.length === 0, `no errors on the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
} finally {
  await browser.close();
  await server.close();
}
finish('browser test');
