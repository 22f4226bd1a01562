// What the page tests share: the built site served on loopback, headless Chromium, the canvas
// read back, and the native program's headless frames to hold it against.
'use strict';
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const top = path.resolve(__dirname, '..', '..');
const site = process.env.VORTAN_SITE || path.join(top, 'build-web', 'site');
const nativeProgram = process.env.VORTAN_NATIVE || path.join(top, 'build', 'src', 'host', 'vortan');
const assets = path.join(top, 'assets');
const width = 640;
const height = 480;

// Serves the site (or another folder) with Python's static server on a free loopback port, a
// server that says nothing of caching; resolves to its address.
function serveSite(folder = site) {
  if (!fs.existsSync(path.join(folder, 'index.html'))) throw new Error('no site at ' + folder + ': run tools/web.sh --build-only');
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'], { cwd: folder, stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) resolve({ url: 'http://127.0.0.1:' + match[1] + '/', stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('the web server ended with ' + code)));
  });
}

// Headless Chromium from Debian, as root, with a new empty profile and no calls outside.
function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'],
  });
}

// A new page at the query, with every console error and page error collected in page.errors.
// options: the context's (viewport, deviceScaleFactor, hasTouch, isMobile, reducedMotion,
// serviceWorkers), init, a function run in the page before its own scripts, and navigate:
// false to leave the page blank. The page starts at once, as in a browser where the flashing
// notice was answered with Start (flashingChosen), unless firstVisit is given.
async function openPage(browser, baseUrl, query, options = {}) {
  const { init, firstVisit, navigate = true, ...contextOptions } = options;
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 }, ...contextOptions });
  if (!firstVisit) await page.addInitScript(flashingChosen);
  if (init) await page.addInitScript(init);
  page.errors = [];
  page.output = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
    else page.output.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  if (navigate) await page.goto(baseUrl + (query ? '?' + query : ''));
  return page;
}

// An init script: this browser answered the flashing notice with Start on an earlier visit,
// unless it has an answer already (a test that changes it keeps its change over a reload).
function flashingChosen() {
  if (window.localStorage.getItem('vortan-flashing') === null) window.localStorage.setItem('vortan-flashing', 'plain');
}

// The site and the browser of one test file, started before its tests and ended after them,
// with a scratch folder when scratchPrefix is given (suite.server, suite.browser,
// suite.scratch). suite.open(query, options) opens a page as openPage does;
// suite.withPage(query, options, body) runs body on one, then holds that the page reported no
// error, and closes it whatever happened.
function pageSuite({ scratchPrefix = null } = {}) {
  const suite = {};
  before(async () => {
    suite.server = await serveSite();
    suite.browser = await launchBrowser();
    if (scratchPrefix) suite.scratch = fs.mkdtempSync(path.join(os.tmpdir(), scratchPrefix));
  });
  after(async () => {
    await suite.browser?.close();
    suite.server?.stop();
    if (suite.scratch) fs.rmSync(suite.scratch, { recursive: true, force: true });
  });
  suite.open = (query, options) => openPage(suite.browser, suite.server.url, query, options);
  suite.withPage = async (query, options, body) => {
    const page = await suite.open(query, options);
    try {
      await body(page);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  };
  return suite;
}

// The canvas as 0xRRGGBB numbers, top row first.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return rgbaToColours(Buffer.from(base64, 'base64'));
}

function rgbaToColours(bytes) {
  const colours = new Uint32Array(bytes.length / 4);
  for (let i = 0; i < colours.length; ++i) colours[i] = bytes[4 * i] << 16 | bytes[4 * i + 1] << 8 | bytes[4 * i + 2];
  return colours;
}

// Frames of the native program run headless (--headless --data assets), as 0xRRGGBB numbers:
// one run with the options given, saving each frame listed.
function nativeFrames(frames, options = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vortan-web-'));
  try {
    const last = Math.max(...frames);
    const saves = frames.flatMap((frame) => ['--save-frame', frame + ':' + path.join(folder, frame + '.png')]);
    execFileSync(nativeProgram, ['--headless', '--data', assets, '--frames', String(last), ...options, ...saves]);
    const result = new Map();
    for (const frame of frames) {
      const png = PNG.sync.read(fs.readFileSync(path.join(folder, frame + '.png')));
      if (png.width !== width || png.height !== height) throw new Error('native frame ' + frame + ' is not 640x480');
      result.set(frame, rgbaToColours(png.data));
    }
    return result;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Where two pictures differ: the count and the first pixel, for a message.
function differences(actual, expected) {
  let count = 0;
  let first = null;
  for (let i = 0; i < expected.length; ++i) {
    if (actual[i] === expected[i]) continue;
    if (count++ === 0) first = { x: i % width, y: Math.floor(i / width), actual: actual[i].toString(16), expected: expected[i].toString(16) };
  }
  return { count, first };
}

// A display played to the page (an init script): the clock and the animation callbacks advance
// only when the test calls window.stepDisplay(milliseconds, count), which gives the frame then.
function steppedDisplay() {
  let now = performance.now();
  let waiting = [];
  performance.now = () => now;
  window.requestAnimationFrame = (callback) => waiting.push(callback);
  window.stepDisplay = (milliseconds, count) => {
    for (let i = 0; i < count; ++i) {
      now += milliseconds;
      const callbacks = waiting;
      waiting = [];
      for (const callback of callbacks) callback(now);
    }
    return window.vortan.frame;
  };
}

// Waits until the page's function of the argument is true, polling; a timeout fails.
async function waitFor(page, expression, argument = null, timeout = 60000) {
  await page.waitForFunction(expression, argument, { timeout, polling: 50 });
}

module.exports = { pageSuite, steppedDisplay, flashingChosen, serveSite, launchBrowser, openPage, canvasPixels, nativeFrames, differences, waitFor, width, height };
