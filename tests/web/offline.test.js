// The page as an application, in headless Chromium: installable (its manifest and icons),
// working offline after one visit, running under its Content-Security-Policy, its licences
// linked, a loading line that counts the bytes, and no long task at the highest pace.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');
const { pageSuite, waitFor } = require('./harness');

const site = process.env.VORTAN_SITE || path.resolve(__dirname, '..', '..', 'build-web', 'site');

const suite = pageSuite();
const { withPage } = suite;


describe('an installable page', () => {
  it('has a manifest with its name, icons of the sizes it says, its colour and a standalone display', async () => {
    await withPage('', {}, async (page) => {
      const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
      const manifest = await (await page.request.get(href)).json();
      assert.equal(manifest.name, 'Vortan');
      assert.equal(manifest.display, 'standalone');
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      assert.equal(await page.evaluate(() => document.querySelector('meta[name=theme-color]').content), manifest.theme_color);
      assert.ok(manifest.icons.some((icon) => icon.sizes === '192x192') && manifest.icons.some((icon) => parseInt(icon.sizes, 10) >= 480), 'a small icon and a large one');
      for (const icon of manifest.icons) {
        const png = PNG.sync.read(await (await page.request.get(new URL(icon.src, href).href)).body());
        assert.equal(png.width + 'x' + png.height, icon.sizes, icon.src);
      }
    });
  });

  it('runs offline after one visit and a reload', async () => {
    const context = await suite.browser.newContext({ viewport: { width: 1024, height: 768 } });
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(suite.server.url + '?flashing=accepted');
      await waitFor(page, () => window.vortan.frame >= 3);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await waitFor(page, () => navigator.serviceWorker.controller !== null);
      await context.setOffline(true);
      await page.reload();
      await waitFor(page, () => window.vortan.frame >= 30);
      assert.equal(await page.evaluate(() => window.vortan.failed), false);
      // A page of the site that was never opened is not there offline: the copy is what serves.
      const fresh = await page.evaluate(() => fetch('replays/melt.vrp').then(() => 'fetched', () => 'failed'));
      assert.equal(fresh, 'failed', 'the network is off');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  it('runs under its Content-Security-Policy, which refuses scripts that are not the page\'s', async () => {
    const watch = () => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.violatedDirective + ' ' + event.blockedURI));
    };
    await withPage('frames=60', { init: watch }, async (page) => {
      await waitFor(page, () => window.vortan.done);
      assert.deepEqual(await page.evaluate(() => window.violations), [], 'the page itself breaks none of it');
      await page.evaluate(() => {
        const script = document.createElement('script');
        script.textContent = 'window.injected = true;';
        document.body.appendChild(script);
      });
      await waitFor(page, () => window.violations.length > 0);
      assert.equal(await page.evaluate(() => window.injected), undefined, 'an inline script does not run');
      page.errors.length = 0;  // the browser's own report of the refused script
    });
  });

  it('links its licences, each of which the site carries', async () => {
    await withPage('', {}, async (page) => {
      const links = await page.evaluate(() => Array.from(document.querySelectorAll('#links a'), (a) => a.href));
      assert.ok(links.length >= 2);
      for (const link of links) assert.equal((await page.request.get(link)).status(), 200, link);
      const listed = fs.readFileSync(path.join(site, 'LICENSES', 'README'), 'utf8');
      for (const name of fs.readdirSync(path.join(site, 'LICENSES'))) if (name !== 'README') assert.ok(listed.includes(name), name + ' is listed');
    });
  });
});

describe('loading and pace', () => {
  it('the loading line counts the bytes until the first frame', async () => {
    const record = () => {
      window.loadingTexts = [];
      // From the start of the document, before the line itself is parsed.
      new MutationObserver(() => { const line = document.getElementById('loading'); if (line) window.loadingTexts.push(line.textContent); })
        .observe(document, { childList: true, subtree: true, characterData: true });
    };
    await withPage('', { init: record }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 1);
      const texts = [...new Set(await page.evaluate(() => window.loadingTexts))];
      const sent = ['vortan.wasm.gz', 'vortan.data.gz'].reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
      const all = (sent / 1e6).toFixed(1) + ' MB';
      assert.ok(texts.includes('Loading the demo: ' + all + ' of ' + all + ' received'), texts.join(' | '));
      assert.ok(texts.some((text) => /^Loading the demo: /.test(text)));
      assert.equal(await page.textContent('#loading'), '', 'gone with the first frame');
      assert.equal(await page.isVisible('#loading'), false);
    });
  });

  // The limit is checked by the page's own clock: no frame after a callback's first begins 8 ms
  // or more into it (without the limit, frames begin 80 ms and more into one). The long tasks
  // are wall-clock time, which a machine loaded many times over stretches even at 60 frames a
  // second with one frame a callback (tasks of 100 to 440 ms measured so): they are reported,
  // not judged.
  it('at ?fps=1000 with SPACE held, a callback draws no frame after 8 ms of work', async (t) => {
    const watch = () => {
      window.longTasks = [];
      window.callbacks = [];
      new PerformanceObserver((list) => { for (const entry of list.getEntries()) window.longTasks.push({ start: entry.startTime, end: entry.startTime + entry.duration }); }).observe({ type: 'longtask' });
      // Each animation callback's start and the frames it drew.
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => request((time) => {
        const start = performance.now();
        const before = window.vortan ? window.vortan.frame : 0;
        callback(time);
        window.callbacks.push({ start, frames: window.vortan.frame - before });
      });
    };
    await withPage('fps=1000', { init: watch }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 10 && window.vortan.active);
      await page.evaluate(() => { window.longTasks.length = 0; window.callbacks.length = 0; });
      await page.keyboard.down('Space');
      const frame = await page.evaluate(() => window.vortan.frame);
      await waitFor(page, (count) => window.vortan.frame >= count + 200, frame, 120000);
      await page.keyboard.up('Space');
      const latest = await page.evaluate(() => window.vortan.latestFrameStart);
      assert.ok(latest < 8, 'a frame began ' + latest.toFixed(1) + ' ms into a callback');
      const { tasks, callbacks } = await page.evaluate(() => ({ tasks: window.longTasks, callbacks: window.callbacks }));
      assert.ok(callbacks.some((callback) => callback.frames >= 1), 'the callbacks drew');
      t.diagnostic('long tasks: ' + tasks.map((task) => (task.end - task.start).toFixed(0)).join(', ') + ' ms; the most frames in one callback: ' +
        Math.max(...callbacks.map((callback) => callback.frames)));
    });
  });
});
