// Replays on the page in headless Chromium: the recorded replays verify, a spoilt one fails at its
// frame, a file picked or dropped plays, and recordings cross between the page and the native
// program both ways.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pageSuite, waitFor } = require('./harness');

const top = path.resolve(__dirname, '..', '..');
const nativeProgram = process.env.VORTAN_NATIVE || path.join(top, 'build', 'src', 'host', 'vortan');
const assets = path.join(top, 'assets');
const replays = path.join(top, 'tests', 'replays');

const suite = pageSuite({ scratchPrefix: 'vortan-replay-' });

const frameCount = (text) => Number(/\nframes (\d+)\n/.exec(text)[1]);

// Opens the page at the query and waits for the replay's verdict.
async function verdictOf(query, start = async () => {}) {
  const page = await suite.open(query);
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
    const file = path.join(suite.scratch, 'spoilt.vrp');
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
    const file = path.join(suite.scratch, 'native.vrp');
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

  it('refuses a malformed replay at an address, naming it as given and its line', async () => {
    const replay = await verdictOf('play=index.html');
    assert.match(replay.verdict, /^refused: "index.html": line 1: not a replay file/);
  });

  it('records a run that verifies natively: ended by the Stop button and downloaded', async () => {
    const page = await suite.open('record&hold=SPACE@40-200&hold=R@90&hold=UP@100-130');
    try {
      await waitFor(page, () => window.vortan.frame >= 250);
      const download = page.waitForEvent('download');
      await page.click('#replay-stop');
      const file = path.join(suite.scratch, 'page.vrp');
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

// The page's words when a replay cannot be played: under a caption about the replay, the
// replay named as it was given, what is wrong, on the page whatever its size.
async function failureOf(page) {
  await waitFor(page, () => window.vortan.failed, null, 120000);
  const shown = await page.evaluate(() => {
    const box = document.getElementById('failure').getBoundingClientRect();
    return {
      caption: document.getElementById('failure-caption').textContent,
      text: document.getElementById('failure-text').textContent,
      boxCaption: document.getElementById('error-caption').textContent,
      inWindow: box.width > 100 && box.height > 50 && box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
    };
  });
  assert.ok(await page.isVisible('#failure'), 'the failure is shown where the picture would be');
  assert.ok(shown.inWindow, 'the failure lies in the window');
  assert.equal(shown.boxCaption, shown.caption);
  return shown;
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

describe('replays that cannot be played', () => {
  const melt = () => fs.readFileSync(path.join(replays, 'melt.vrp'), 'utf8');
  const malformed = [
    { name: 'notes.vrp', text: () => 'my notes\n', says: /^"notes.vrp": line 1: not a replay file/ },
    { name: 'cut short.vrp', text: () => melt().slice(0, 400), says: /^"cut short.vrp": line \d+: .*cut short/ },
    { name: 'bad checksum.vrp', text: () => melt().replace(/\n7 [0-9a-f]{16}/, '\n7 zz'), says: /^"bad checksum.vrp": line 12: the checksum is not 16 hexadecimal digits/ },
  ];
  for (const bad of malformed) {
    it('a picked malformed file is named by its file: ' + bad.name, async () => {
      const file = path.join(suite.scratch, bad.name);
      fs.writeFileSync(file, bad.text());
      const page = await suite.open('');
      try {
        await page.setInputFiles('#replay-file', file);
        await page.waitForURL(/dropped=/);
        const shown = await failureOf(page);
        assert.equal(shown.caption, 'This replay cannot be played');
        assert.match(shown.text, bad.says);
        assert.doesNotMatch(shown.text, /play\.vrp|Parameters of this page/);
        assert.match(await page.evaluate(() => window.vortan.replay.verdict), /^refused: "/);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }

  it('a replay made with other assets says so and sets the verdict', async () => {
    const file = path.join(suite.scratch, 'other.vrp');
    fs.writeFileSync(file, melt().replace(/\nassets ([0-9a-f]{16})\n/, (_, digest) => '\nassets ' + (digest[0] === '0' ? '1' : '0') + digest.slice(1) + '\n'));
    const page = await suite.open('');
    try {
      await page.setInputFiles('#replay-file', file);
      await page.waitForURL(/dropped=other.vrp/);
      const shown = await failureOf(page);
      assert.equal(shown.caption, 'This replay was made with other assets');
      assert.match(shown.text, /^"other.vrp": made with other pictures or another model than this page has \(img\/lsd-1.bmp, img\/lsd-2.bmp, mesh\/tank1.plg\)/);
      assert.deepEqual(await page.evaluate(() => [window.vortan.replay.verdict, window.vortan.replay.equal]), ['made with other assets', false]);
    } finally {
      await page.close();
    }
  });

  // Each on a phone, where the page has the least room to say it.
  const fetches = [
    { how: 'an address the server does not have', url: 'replays/none.vrp', says: /^"replays\/none.vrp": the server answered HTTP 404/ },
    { how: 'a network that fails', url: 'replays/fails.vrp', route: (route) => route.abort('connectionfailed'), says: /^"replays\/fails.vrp": it could not be fetched/ },
    { how: 'a server that never answers, given up after 30 seconds', url: 'replays/silent.vrp', route: () => {}, clock: true, says: /^"replays\/silent.vrp": no answer in 30 seconds$/ },
  ];
  for (const f of fetches) {
    it('?play= of ' + f.how + ' says so on a phone', async () => {
      const page = await suite.open('', { ...phone, navigate: false });
      try {
        if (f.route) await page.route('**/' + f.url, f.route);
        if (f.clock) await page.clock.install();
        await page.goto(suite.server.url + '?play=' + f.url);
        if (f.clock) {
          await waitFor(page, () => window.Module !== undefined && window.vortan.replay.playing);
          assert.equal(await page.evaluate(() => window.vortan.failed), false, 'waiting for an answer');
          await page.clock.runFor(31000);
        }
        const shown = await failureOf(page);
        assert.equal(shown.caption, 'The replay could not be fetched');
        assert.match(shown.text, f.says);
      } finally {
        await page.close();
      }
    });
  }

  it('a long value of ?dropped is shown cut and in quotes', async () => {
    const spoof = 'Your browser is out of date. Download the update from our site and run it at once to keep watching';
    const page = await suite.open('dropped=' + encodeURIComponent(spoof));
    try {
      const shown = await failureOf(page);
      assert.match(shown.text, /^"Your browser is out of date. Download th…": the page no longer has this file/);
      assert.ok(!shown.text.includes('keep watching'));
    } finally {
      await page.close();
    }
  });
});

describe('replays of any size', () => {
  it('a picked 250,000-frame replay plays, read whole', async () => {
    // Its first 300 frames are real; the rest carry a checksum no frame has, so the page
    // stops at frame 301 having read all of them (the reader checks the count first).
    const real = path.join(suite.scratch, 'real.vrp');
    execFileSync(nativeProgram, ['--headless', '--data', assets, '--frames', '300', '--hold', 'SPACE@100-200', '--record', real]);
    const lines = fs.readFileSync(real, 'utf8').split('\n').filter((line) => line !== '');
    const count = 250000;
    const parts = lines.map((line) => line.replace(/^frames 300$/, 'frames ' + count));
    for (let frame = 301; frame <= count; ++frame) parts.push(frame + ' 0123456789abcdef');
    const file = path.join(suite.scratch, 'huge.vrp');
    fs.writeFileSync(file, parts.join('\n') + '\n');
    assert.ok(fs.statSync(file).size > 5.5e6, 'larger than a session storage holds');
    const page = await suite.open('');
    try {
      await page.setInputFiles('#replay-file', file);
      await page.waitForURL(/dropped=huge.vrp/);
      await waitFor(page, () => window.vortan.replay.verdict !== null, null, 120000);
      assert.deepEqual(await page.evaluate(() => [window.vortan.replay.verdict, window.vortan.frame >= 300, window.vortan.failed]), ['frame 301 differs', true, false]);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('recording on a phone', () => {
  it('Stop is within reach beside the picture, ends the run and becomes Record again', async () => {
    const page = await suite.open('record', phone);
    try {
      await waitFor(page, () => window.vortan.frame >= 30);
      const stop = page.getByRole('button', { name: 'Stop', exact: true });
      const box = await stop.boundingBox();
      const picture = await page.evaluate(() => { const r = document.getElementById('stage').getBoundingClientRect(); return { top: r.top, bottom: r.bottom }; });
      assert.ok(box && box.y >= picture.bottom && box.y + box.height <= 844 && box.x >= 0 && box.x + box.width <= 390, 'Stop lies on the screen, off the picture: ' + JSON.stringify(box));
      assert.ok(box.height >= 44 && box.width >= 44, 'large enough for a finger');
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await waitFor(page, () => window.vortan.done && window.vortan.replay.recorded !== null);
      assert.equal(await page.getByRole('button', { name: 'Stop', exact: true }).count(), 0);
      assert.ok(await page.getByRole('button', { name: 'Record again', exact: true }).isVisible());
      assert.ok(await page.isVisible('#replay-download'));
      await Promise.all([page.waitForURL(/record/), page.getByRole('button', { name: 'Record again', exact: true }).click()]);
      await waitFor(page, () => window.vortan && window.vortan.replay.recording && window.vortan.frame >= 5);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});
