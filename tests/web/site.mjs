// Shared by the browser tests and the web measurements: serves the built site over HTTP on
// 127.0.0.1 and starts Debian's Chromium (headless, WebGL 2 on SwiftShader) through
// playwright-core, installed under web/ by the bootstrap.
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const require = createRequire(join(root, 'web', 'package.json'));
const { chromium } = require('playwright-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

// Serves folder on a free port of 127.0.0.1; resolves to { url, close() }.
export function serve(folder) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = join(folder, path === '/' ? 'index.html' : path);
    if (!file.startsWith(folder) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    createReadStream(file).pipe(res);
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(closed => { server.closeAllConnections(); server.close(closed); }),
  })));
}

// A test file's checks: check(ok, what) prints each result, finish(name) ends the process
// with a line that sums them up (and exit code 1 when any failed).
export function checks() {
  const failures = [];
  return {
    check(ok, what) {
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
      if (!ok) failures.push(what);
    },
    finish(name) {
      if (failures.length) {
        console.log(`${name}: ${failures.length} failed`);
        process.exit(1);
      }
      console.log(`${name}: all passed`);
    },
  };
}

// The lines of a page's console that report an error (Chromium's own D-Bus complaints aside).
export const consoleErrors = log => log.filter(l => l.startsWith('pageerror') || /error/i.test(l) && !/D-Bus/.test(l));

export const phone = { width: 412, height: 915, deviceScaleFactor: 2 };

export async function launch() {
  return chromium.launch({
    executablePath: process.env.SA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// A phone-sized page with touch, its console kept in log (and echoed when verbose).
export async function phonePage(browser, log, verbose = false) {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.deviceScaleFactor,
    isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  page.on('console', m => { log.push(m.text()); if (verbose) console.log('  page: ' + m.text()); });
  page.on('pageerror', e => { log.push('pageerror: ' + e.message); console.log('  page error: ' + e.message); });
  return { context, page };
}

export const status = page => page.evaluate(() => Module.saStatus());

// Polls fn() every 200 ms until test(value) holds or timeoutMs passes; the last value. A
// later call that throws (a page's evaluate during a navigation) keeps the value before.
export async function waitFor(fn, test, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let value = await fn();
  while (!test(value) && Date.now() < end) {
    await new Promise(r => setTimeout(r, 200));
    value = await Promise.resolve().then(fn).catch(() => value);
  }
  return value;
}

// Waits until the game has drawn its first frame; the milliseconds from navigation start.
export async function waitReady(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.readyAt, null, { timeout });
  return page.evaluate(() => Module.readyAt);
}

// Serves folder through the site's own server (scripts/serve_web.py: precompressed files,
// caching headers) on a free port of 127.0.0.1; resolves to { url, close() }.
export async function serveSite(folder) {
  const { spawn } = await import('node:child_process');
  const server = spawn('python3', [join(root, 'scripts', 'serve_web.py'), folder, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((done, failed) => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const m = text.match(/on (http:\/\/\S+)/);
      if (m) done(m[1]);
    });
    server.on('exit', code => failed(new Error(`serve_web.py ended (${code})`)));
  });
  return { url, close: () => new Promise(closed => { server.once('exit', closed); server.kill(); }) };
}
