// The browser build's saved progress in headless Chromium, each case in a fresh browser
// context (its own storage), served by scripts/serve_web.py:
// - two tabs (with Web Locks, and without as over plain http): the second plays nothing and
//   says the game is open in another tab; "Play here" takes over with the first tab's
//   progress, and the first tab stops;
// - the site's storage cleared while the game runs (DevTools protocol): later saves still
//   reach storage and a reload keeps them;
// - a save the storage never answers: it counts as failed after a bound and is made again;
// - storage that cannot be reopened after that: the game plays on with a notice;
// - no IndexedDB at all, or one that throws when opened: the game starts anyway, with that
//   notice.
// Every wait is on the game's or the page's state.
//   node tests/web/storage_test.mjs SITE_DIR [--verbose]
import { checks, launch, phone, serveSite, status, waitFor, waitReady } from './site.mjs';

const site = process.argv[2];
const verbose = process.argv.includes('--verbose');
if (!site) throw new Error('usage: storage_test.mjs SITE_DIR [--verbose]');

const { check, finish } = checks();

const storage = page => page.evaluate(() => {
  const s = window.Module && Module.saStorage;
  const line = document.getElementById('line'), other = document.getElementById('other');
  return { state: s && s.state, saves: s && s.saves, failures: s && s.failures, busy: s && s.busy,
           line: line && line.classList.contains('shown') ? line.textContent : '',
           other: other && other.classList.contains('shown') ? other.textContent.trim() : '',
           ready: !!Module.readyAt };
});

// The page waits for the game or for a notice over it, whichever comes.
const settled = page => waitFor(() => storage(page), s => s.ready || s.other !== '' || s.state === 'other-tab', 60000);

async function newContext(browser, initScript) {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.deviceScaleFactor,
    isMobile: true, hasTouch: true,
  });
  if (initScript) await context.addInitScript(initScript);
  return context;
}

async function newPage(context, log, name) {
  const page = await context.newPage();
  page.on('console', m => { log.push(`${name}: ${m.text()}`); if (verbose) console.log(`  ${name}: ${m.text()}`); });
  page.on('pageerror', e => log.push(`${name}: pageerror: ${e.message}`));
  return page;
}

// Plays the autoplay bot until a best score is saved; that best score.
async function playUntilSaved(page) {
  const best = await waitFor(() => status(page), s => s.final && s.final.bestScore > 0, 180000);
  const saves = (await storage(page)).saves;
  await waitFor(() => storage(page), s => s.saves > saves && !s.busy, 30000);
  return best.final ? best.final.bestScore : 0;
}

async function clearStorage(context, page, url) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
}

// The bot plays on fixed frames of 0.1 s: six times the game time of a 60 Hz page, so a
// game that reaches a save is over sooner, and the same game whatever the page's frame rate.
const autoplay = '?arg=--autoplay&arg=--frame-time&arg=0.1';

const server = await serveSite(site);
const browser = await launch();
const log = [];
// Two tabs, with the Web Locks API and without it (as over plain http: a BroadcastChannel).
async function twoTabs(initScript) {
  const context = await newContext(browser, initScript);
  const a = await newPage(context, log, 'tab A');
  await a.goto(server.url + autoplay);
  await waitReady(a);
  const b = await newPage(context, log, 'tab B');
  await b.goto(server.url);
  let sb = await settled(b);
  check(sb.state === 'other-tab' && /open in another tab/.test(sb.other) && !sb.ready,
        `a second tab says the game is open in another tab and starts nothing (${JSON.stringify(sb)})`);
  // A player plays in the tab in front; a tab behind gets a frame now and then.
  await a.bringToFront();
  const best = await playUntilSaved(a);
  check(best > 0, `the first tab plays and saves a best score (${best})`);
  await b.click('#other-button');
  await waitReady(b);
  const bStatus = await waitFor(() => status(b), s => s.final);
  check(bStatus.final && bStatus.final.bestScore >= best,
        `"Play here" starts the second tab with the first tab's progress (${JSON.stringify(bStatus.final)})`);
  const sa = await waitFor(() => storage(a), s => s.state === 'other-tab', 10000);
  check(sa.state === 'other-tab' && /open in another tab/.test(sa.other),
        `the first tab stops and says so (${JSON.stringify(sa)})`);
  // While the second tab plays on, the first one's game time stands still.
  const aTime = (await status(a)).gameTime, bFrames = (await status(b)).frames;
  await waitFor(() => status(b), s => s.frames > bFrames + 30);
  const aLater = (await status(a)).gameTime;
  check(aLater === aTime, `the first tab's game stands still under the notice (${aTime} -> ${aLater})`);
  // The second tab now writes: a reload of it keeps what it loaded.
  await b.reload();
  sb = await settled(b);
  const reloaded = await waitFor(() => status(b), s => s.final);
  check(sb.ready && reloaded.final && reloaded.final.bestScore >= best,
        `the tab that took over reloads with the progress (${JSON.stringify(reloaded.final)})`);
  await context.close();
}

// Without usable storage from the start: the game starts anyway, in memory, with the notice.
async function startsWithout(initScript) {
  const context = await newContext(browser, initScript);
  const page = await newPage(context, log, 'no storage');
  await page.goto(server.url + autoplay);
  const s = await settled(page);
  check(s.ready && s.state === 'memory' && /will not be kept/.test(s.line),
        `the game starts, with the notice (${JSON.stringify(s)})`);
  const later = s.ready ? await waitFor(() => status(page), x => (x.events.onGameStarted || 0) > 0) : { events: {} };
  check((later.events.onGameStarted || 0) > 0, 'and plays');
  await context.close();
}

const cases = {
  'two tabs': () => twoTabs(),
  'two tabs without Web Locks': () => twoTabs(() => {
    Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
  }),
  'storage cleared while playing': async () => {
    const context = await newContext(browser);
    const page = await newPage(context, log, 'cleared');
    await page.goto(server.url + autoplay);
    await waitReady(page);
    await clearStorage(context, page, server.url);
    const best = await playUntilSaved(page);
    const s = await storage(page);
    check(best > 0 && s.state === 'browser' && s.failures === 0,
          `saves after the storage was cleared reach it again (${best}, ${JSON.stringify(s)})`);
    check(log.some(l => l.startsWith('cleared:') && /reopening it/.test(l)), 'the first save after it reopened the storage');
    await page.goto(server.url);
    await waitReady(page);
    const reloaded = await waitFor(() => status(page), x => x.final);
    check(reloaded.final && reloaded.final.bestScore === best,
          `a reload keeps the progress saved after the clearing (${JSON.stringify(reloaded.final)})`);
    await context.close();
  },
  'a save the storage never answers': async () => {
    const context = await newContext(browser, () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
        const tx = transaction.call(this, stores, mode, ...rest);
        if (mode === 'readwrite' && window.swallowNextSave) {
          window.swallowNextSave = false;
          // The write goes through, but nobody hears that it is done (as when the connection
          // is closed under it).
          Object.defineProperty(tx, 'oncomplete', { get: () => null, set: () => {} });
        }
        return tx;
      };
    });
    const page = await newPage(context, log, 'unanswered');
    await page.goto(server.url + autoplay);
    await waitReady(page);
    await page.evaluate(() => { window.swallowNextSave = true; });
    const best = await playUntilSaved(page);
    const s = await storage(page);
    check(best > 0 && s.state === 'browser' && s.failures === 0 && !s.busy,
          `a save left unanswered is made again and later saves go on (${best}, ${JSON.stringify(s)})`);
    check(log.some(l => l.startsWith('unanswered:') && /no answer from browser storage/.test(l)),
          'the unanswered save is reported');
    await page.goto(server.url);
    await waitReady(page);
    const reloaded = await waitFor(() => status(page), x => x.final);
    // The bot plays on while the save waits for its answer: a reload has at least that score.
    check(reloaded.final && reloaded.final.bestScore >= best,
          `a reload keeps the progress (${JSON.stringify(reloaded.final)})`);
    await context.close();
  },
  'storage that cannot be reopened': async () => {
    const context = await newContext(browser, () => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        if (window.refuseStorage) throw new DOMException('refused by the test', 'SecurityError');
        return open.apply(this, args);
      };
    });
    const page = await newPage(context, log, 'refused');
    await page.goto(server.url + autoplay);
    await waitReady(page);
    await page.evaluate(() => { window.refuseStorage = true; });
    await clearStorage(context, page, server.url);
    const s = await waitFor(() => storage(page), x => x.state === 'memory', 180000);
    check(s.state === 'memory' && /will not be kept/.test(s.line),
          `a save that fails twice leaves a notice that progress will not be kept (${JSON.stringify(s)})`);
    const frames = (await status(page)).frames;
    const later = await waitFor(() => status(page), x => x.frames > frames + 30);
    check(later.frames > frames + 30, `the game plays on in memory (${frames} -> ${later.frames} frames)`);
    await context.close();
  },
  'no IndexedDB': () => startsWithout(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  }),
  'opening IndexedDB throws': () => startsWithout(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('refused by the test', 'SecurityError'); };
  }),
};

try {
  for (const [name, run] of Object.entries(cases)) {
    console.log('-- ' + name);
    await run().catch(e => check(false, `${name}: ${e.message.split('\n')[0]}`));
  }
  const errors = log.filter(l => /pageerror|Aborted|RuntimeError/.test(l));
  check(errors.length === 0, `the runtime never aborts${errors.length ? ': ' + errors.join(' | ') : ''}`);
} finally {
  await browser.close();
  await server.close();
}
finish('storage test');
