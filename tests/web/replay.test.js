// Replays on the page in headless Chromium: the recorded replays verify, a spoilt one fails at its
// frame, a file picked or dropped plays, and recordings cross between the page and the native
// program both ways.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serveSite, launchBrowser, openPage, waitFor } = require('./harness');

const top = path.resolve(__dirname, '..', '..');
const nativeProgram = process.env.VORTAN_NATIVE || path.join(top, 'build', 'src', 'host', 'vortan');
const assets = path.join(top, 'assets');
const replays = path.join(top, 'tests', 'replays');

let server;
let browser;
let scratch;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vortan-replay-'));
});
after(async () => {
  await browser?.close();
  server?.stop();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const frameCount = (text) => Number(/\nframes (\d+)\n/.exec(text)[1]);

// Opens the page at the query and waits for the replay's verdict.
async function verdictOf(query, start = async () => {}) {
  const page = await openPage(browser, server.url, query);
  try {
    await start(page);
    await waitFor(page, () => window.vortan.replay && window.vortan.replay.verdict !== null, null, 600000);
    const replay = await page.evaluate(() => ({ ...window.vortan.replay, shown: document.getElementById('replay-verdict').textContent }));
    assert.deepEqual(page.errors, []);
    return replay;
  } finally {
    await page.close();
  }
}

// Plays a replay file natively, headless: [status, output, errors].
function playNatively(file) {
  const run = spawnSync(nativeProgram, ['--headless', '--data', assets, '--play', file], { encoding: 'utf8' });
  return [run.status, run.stdout, run.stderr];
}

describe('replays on the page', () => {
  for (const name of ['melt', 'long']) {
    it('plays the recorded replay ' + name + ' from its URL to the end, all equal', async () => {
      const count = frameCount(fs.readFileSync(path.join(replays, name + '.vrp'), 'utf8'));
      const replay = await verdictOf('play=replays/' + name + '.vrp&bench');
      assert.equal(replay.verdict, count + ' frames, all equal');
      assert.equal(replay.equal, true);
      assert.equal(replay.shown, 'replay: ' + count + ' frames, all equal');
    });
  }

  it('stops at exactly the frame whose checksum was changed, from a picked file', async () => {
    const text = fs.readFileSync(path.join(replays, 'melt.vrp'), 'utf8').replace(/\n500 (.)/, (_, digit) => '\n500 ' + (digit === '0' ? '1' : '0'));
    const file = path.join(scratch, 'spoilt.vrp');
    fs.writeFileSync(file, text);
    const replay = await verdictOf('', async (page) => {
      await page.setInputFiles('#replay-file', file);
      await page.waitForURL(/dropped=spoilt.vrp/);
    });
    assert.equal(replay.verdict, 'frame 500 differs');
    assert.equal(replay.equal, false);
    assert.equal(replay.frame, 500);
  });

  it('plays a file dropped on the page: a fresh native recording verifies', async () => {
    const file = path.join(scratch, 'native.vrp');
    execFileSync(nativeProgram, ['--headless', '--data', assets, '--frames', '400', '--hold', 'SPACE@50-300', '--hold', 'R@120',
      '--hold', 'DOWN@200-260', '--record', file]);
    const text = fs.readFileSync(file, 'utf8');
    const replay = await verdictOf('', async (page) => {
      await page.evaluate((content) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([content], 'native.vrp', { type: 'text/plain' }));
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, text);
      await page.waitForURL(/dropped=native.vrp/);
    });
    assert.equal(replay.verdict, '400 frames, all equal');
  });

  it('refuses a malformed replay and names its line', async () => {
    const replay = await verdictOf('play=index.html');
    assert.match(replay.verdict, /^refused: \/play.vrp: line 1: not a replay file/);
  });

  it('records a run that verifies natively: ended by the Stop button and downloaded', async () => {
    const page = await openPage(browser, server.url, 'record&hold=SPACE@40-200&hold=R@90&hold=UP@100-130');
    try {
      await waitFor(page, () => window.vortan.frame >= 250);
      const download = page.waitForEvent('download');
      await page.click('#replay-stop');
      const file = path.join(scratch, 'page.vrp');
      await (await download).saveAs(file);
      const text = fs.readFileSync(file, 'utf8');
      assert.equal(text, await page.evaluate(() => window.vortan.replay.recorded));
      assert.ok(frameCount(text) >= 250);
      assert.match(text, /\n40 [0-9a-f]{16} \+SPACE\n/);
      const [status, out, errors] = playNatively(file);
      assert.equal(status, 0, errors);
      assert.equal(out, 'replay: ' + frameCount(text) + ' frames, all equal\n');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});
