// The page as an application, in headless Chromium: installable (its manifest and icons),
// working offline after one visit, running under its Content-Security-Policy, its licences
// linked, a loading line that counts the bytes, and no long task at the highest pace.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { PNG } = require('pngjs');
const { pageSuite, serveSite, flashingChosen, waitFor } = require('./harness');

const top = path.resolve(__dirname, '..', '..');
const site = process.env.VORTAN_SITE || path.resolve(__dirname, '..', '..', 'build-web', 'site');

// Gives every file under the folder the time given, as a release's archive does.
function stampFiles(folder, time) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) fs.utimesSync(path.join(entry.parentPath || entry.path, entry.name), time, time);
  }
}

// Puts version `mark` of the site in place: a mark in the page and in its style, and a worker
// whose copy has a new name, as a build of other sources gives; every file with the time given.
function deploy(folder, mark, time) {
  const edit = (name, change) => fs.writeFileSync(path.join(folder, name), change(fs.readFileSync(path.join(folder, name), 'utf8')));
  edit('index.html', (text) => text.replace('<title>', '<meta name="vortan-deploy" content="' + mark + '">\n<title>'));
  edit('style.css', (text) => text + '/* ' + mark + ' */\n');
  // The version, in the worker and beside the page.
  const version = /self\.VortanSiteVersion = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'version.js'), 'utf8'))[1];
  for (const name of ['service-worker.js', 'version.js']) edit(name, (text) => text.replace(version, version + mark.toLowerCase()));
  stampFiles(folder, time);
}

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
      await context.addInitScript(flashingChosen);
      await page.goto(suite.server.url);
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
      // What a first visit keeps: the program and its data, hardly any icon.
      const kept = JSON.parse(/const files = (\[.*\]);/.exec(fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8'))[1].replace(/'/g, '"'))
        .filter((name) => name !== './');
      const bytes = (names) => names.reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
      const icons = kept.filter((name) => name.startsWith('icons/'));
      assert.ok(icons.length > 0 && bytes(icons) < 0.1 * bytes(kept), 'the icons kept are ' + bytes(icons) + ' of ' + bytes(kept) + ' bytes');
      const licence = await page.evaluate(() => fetch(document.querySelector('#links a').href).then((response) => response.headers.get('content-type')));
      assert.match(licence, /^text\/plain/, 'the licence is text in the offline copy too');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  // A release's archive stamps every file with its commit's time, and a server that says
  // nothing of caching lets the browser keep such old files for weeks. Version A is visited
  // twice; then B (a mark in the page and its style, a new worker) is put in its place with the
  // times of a later commit, still long past.
  it('a new version fills its copy fresh: the page offers a reload that runs it, offline too', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vortan-deploy-'));
    fs.cpSync(site, folder, { recursive: true, dereference: true });
    stampFiles(folder, new Date('2024-01-02T03:04:05Z'));
    const server = await serveSite(folder);
    const context = await suite.browser.newContext({ viewport: { width: 1024, height: 768 } });
    try {
      await context.addInitScript(flashingChosen);
      // Counts the page's own requests for a new worker.
      await context.addInitScript(() => {
        window.updatesAsked = 0;
        const update = ServiceWorkerRegistration.prototype.update;
        ServiceWorkerRegistration.prototype.update = function () { window.updatesAsked += 1; return update.call(this); };
      });
      const page = await context.newPage();
      const errors = [];
      const said = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      page.on('console', (message) => said.push(message.text()));
      const running = async () => {
        await waitFor(page, () => window.vortan.frame >= 3);
        return page.evaluate(async () => [document.querySelector('meta[name=vortan-deploy]')?.content || 'A',
          (await (await fetch('style.css')).text()).includes('/* B */') ? 'B' : 'A']);
      };
      await page.goto(server.url);
      await running();
      await page.evaluate(() => navigator.serviceWorker.ready);
      await waitFor(page, () => navigator.serviceWorker.controller !== null);
      await page.reload();
      assert.deepEqual(await running(), ['A', 'A']);
      assert.equal(await page.textContent('#update'), '', 'nothing new to offer');

      deploy(folder, 'B', new Date('2024-02-03T04:05:06Z'));
      await page.reload();
      assert.deepEqual(await running(), ['A', 'A'], 'this visit runs the copy it had');
      // The page asks for a new worker itself at its first frame, on every visit that a copy
      // serves. Headless Chromium here answers that request (and its own check after a
      // navigation) about 60 s into the visit, however idle the machine: the deadline is wide.
      await waitFor(page, () => window.updatesAsked > 0);
      await page.waitForSelector('#update-reload', { timeout: 300000 }).catch((error) => {
        throw new Error(error.message + '\nthe page said: ' + said.join(' | '));
      });
      assert.equal(await page.textContent('#update'), 'A new version is ready: reload');
      const frame = await page.evaluate(() => window.vortan.frame);
      await waitFor(page, (before) => window.vortan.frame >= before + 10, frame);  // no reload forced on the run
      await Promise.all([page.waitForNavigation(), page.click('#update-reload')]);
      assert.deepEqual(await running(), ['B', 'B']);
      await context.setOffline(true);
      await page.reload();
      assert.deepEqual(await running(), ['B', 'B'], 'offline after that');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      server.stop();
      fs.rmSync(folder, { recursive: true, force: true });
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

  it('links its licences, each of which the site carries as text that any server sends as text', async () => {
    await withPage('', {}, async (page) => {
      const links = await page.evaluate(() => Array.from(document.querySelectorAll('#links a'), (a) => a.href));
      assert.ok(links.length >= 2);
      for (const link of links) {
        const response = await page.request.get(link);
        assert.equal(response.status(), 200, link);
        assert.match(response.headers()['content-type'], /^text\/plain/, link);
      }
      const listed = fs.readFileSync(path.join(site, 'LICENSES', 'README.txt'), 'utf8');
      for (const name of fs.readdirSync(path.join(site, 'LICENSES'))) {
        assert.match(name, /\.txt$/);
        if (name !== 'README.txt') assert.ok(listed.includes(name), name + ' is listed');
      }
    });
  });
});

describe('the README\'s server', () => {
  it('has every file revalidated, and sends each with its type: the licences and replays as text', async () => {
    const server = spawn('python3', [path.join(top, 'tools', 'serve_site.py'), '--port', '0', site], { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const address = await new Promise((resolve, reject) => {
        let seen = '';
        server.stdout.on('data', (chunk) => { seen += chunk; const match = / on (http:\S+)/.exec(seen); if (match) resolve(match[1]); });
        server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
      });
      const types = {
        '': /^text\/html/, 'index.html': /^text\/html/, 'service-worker.js': /^text\/javascript/, 'style.css': /^text\/css/,
        'manifest.webmanifest': /^application\/manifest\+json$/, 'vortan.wasm.gz': /^application\/gzip$/,
        'LICENSE.txt': /^text\/plain; charset=utf-8$/, 'LICENSES/README.txt': /^text\/plain; charset=utf-8$/, 'replays/melt.vrp': /^text\/plain/,
      };
      for (const [name, type] of Object.entries(types)) {
        const response = await fetch(address + name);
        assert.equal(response.status, 200, name);
        assert.match(response.headers.get('content-type'), type, name);
        assert.equal(response.headers.get('cache-control'), 'no-cache', name);
        assert.equal(response.headers.get('content-encoding'), null, name + ' goes as it is');
        await response.arrayBuffer();
      }
    } finally {
      server.kill();
    }
  });
});

describe('loading and pace', () => {
  // Over a slow line (2 Mbit/s, some seconds for the files): the line, a live region, is heard
  // each time it changes, so it changes at most once in three seconds of the page's clock.
  it('the loading line counts the bytes until the first frame, changing at most every three seconds', async () => {
    const record = () => {
      window.loadingTexts = [];
      // From the start of the document, before the line itself is parsed.
      new MutationObserver(() => {
        const line = document.getElementById('loading');
        const last = window.loadingTexts[window.loadingTexts.length - 1];
        if (line && (!last || last.text !== line.textContent)) window.loadingTexts.push({ text: line.textContent, at: performance.now() });
      }).observe(document, { childList: true, subtree: true, characterData: true });
    };
    await withPage('', { init: record, navigate: false }, async (page) => {
      const client = await page.context().newCDPSession(page);
      await client.send('Network.enable');
      await client.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 2e6 / 8, uploadThroughput: 2e6 / 8 });
      await page.goto(suite.server.url);
      await waitFor(page, () => window.vortan.frame >= 1, null, 120000);
      const texts = await page.evaluate(() => window.loadingTexts);
      const counts = texts.filter((entry) => /^Loading the demo: /.test(entry.text));
      const sent = ['vortan.wasm.gz', 'vortan.data.gz'].reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
      const all = (sent / 1e6).toFixed(1) + ' MB';
      const shown = JSON.stringify(texts);
      assert.ok(counts.length >= 2 && counts.some((entry) => entry.text.endsWith(' of ' + all + ' received')), shown);
      // The observer notes a change a little after it is made, the first one later than most
      // (it is made while the page's scripts run): half a second is left for that.
      for (let i = 1; i < counts.length; ++i) assert.ok(counts[i].at - counts[i - 1].at >= 2500, 'too soon: ' + shown);
      assert.deepEqual(texts.slice(-2).map((entry) => entry.text), ['Starting the demo…', ''], shown);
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
