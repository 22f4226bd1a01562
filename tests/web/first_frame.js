// Measures the page's first frame over a slow line: headless Chromium limited to the given
// megabits a second (5 unless told), once with the program and data compressed as the site
// sends them, once with them sent whole (the same page, from a copy of the site whose NAME.gz
// are the uncompressed files, which the page takes as they are).
//   node tests/web/first_frame.js [MBIT] [RUNS]
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser, openPage, waitFor } = require('./harness');

const site = process.env.VORTAN_SITE || path.resolve(__dirname, '..', '..', 'build-web', 'site');

// Serves a folder on a free loopback port.
function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'], { cwd: folder, stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) resolve({ url: 'http://127.0.0.1:' + match[1] + '/', stop: () => server.kill() });
    });
  });
}

// A copy of the site (links to its files) sending the program and data whole.
function wholeSite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vortan-whole-'));
  for (const name of fs.readdirSync(site)) fs.symlinkSync(path.join(site, name), path.join(folder, name));
  for (const name of ['vortan.wasm', 'vortan.data']) {
    fs.rmSync(path.join(folder, name + '.gz'));
    fs.symlinkSync(path.join(site, name), path.join(folder, name + '.gz'));
  }
  return folder;
}

async function firstFrame(browser, url, megabits) {
  const page = await openPage(browser, url, '', { navigate: false });
  try {
    const client = await page.context().newCDPSession(page);
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: megabits * 1e6 / 8, uploadThroughput: megabits * 1e6 / 8 });
    const start = Date.now();
    await page.goto(url);
    await waitFor(page, () => window.vortan.frame >= 1, null, 600000);
    return (Date.now() - start) / 1000;
  } finally {
    await page.close();
  }
}

(async () => {
  const megabits = Number(process.argv[2] || 5);
  const runs = Number(process.argv[3] || 3);
  const browser = await launchBrowser();
  const whole = wholeSite();
  try {
    for (const folder of [site, whole]) {
      const server = await serve(folder);
      const times = [];
      for (let i = 0; i < runs; ++i) times.push(await firstFrame(browser, server.url, megabits));
      server.stop();
      const sent = ['vortan.wasm.gz', 'vortan.data.gz'].reduce((sum, name) => sum + fs.statSync(path.join(folder, name)).size, 0);
      console.log((folder === whole ? 'whole     ' : 'compressed') + ': ' + (sent / 1e6).toFixed(2) + ' MB of program and data, first frame after ' +
        times.map((t) => t.toFixed(2)).join(', ') + ' s at ' + megabits + ' Mbit/s');
    }
  } finally {
    await browser.close();
    fs.rmSync(whole, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
