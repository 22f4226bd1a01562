// Runs as links on the page in headless Chromium: a link made natively plays on the page and one
// made by the page's Copy link plays natively, both all equal; a run that differs from its link's
// digest is said; hostile links are refused with what is wrong; the flashing notice still comes first.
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

const suite = pageSuite({ scratchPrefix: 'vortan-link-' });

// The run part that the native program makes of a replay file: TEXT of run=TEXT.
const nativeLink = (file) => execFileSync(nativeProgram, ['--print-link', file], { encoding: 'utf8' }).replace(/^run=/, '').trim();

// Plays a link natively, headless: [status, output, errors].
function playNatively(link) {
  const run = spawnSync(nativeProgram, ['--headless', '--data', assets, '--play-link', link], { encoding: 'utf8' });
  return [run.status, run.stdout, run.stderr];
}

async function verdictOf(page) {
  await waitFor(page, () => window.vortan.replay && window.vortan.replay.verdict !== null, null, 600000);
  return page.evaluate(() => ({ ...window.vortan.replay, shown: document.getElementById('replay-verdict').textContent }));
}

// Clicks Copy link and gives what the page said and what the clipboard holds.
async function copyLink(page) {
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: suite.server.url.replace(/\/$/, '') });
  await page.click('#replay-link');
  await waitFor(page, () => window.vortan.replay.linkMessage !== null);
  return page.evaluate(async () => ({ link: window.vortan.replay.link, message: window.vortan.replay.linkMessage, clipboard: await navigator.clipboard.readText() }));
}

describe('runs as links on the page', () => {
  it('plays the link that the native program makes of the melt, all equal; Copy link gives the same address', async () => {
    const run = nativeLink(path.join(replays, 'melt.vrp'));
    assert.ok(run.length < 200, run);
    const page = await suite.open('run=' + run + '&bench');
    try {
      const replay = await verdictOf(page);
      assert.equal(replay.verdict, '1200 frames, all equal');
      assert.equal(replay.shown, 'replay: 1200 frames, all equal');
      const copied = await copyLink(page);
      assert.equal(copied.link, suite.server.url + '?run=' + run);
      assert.equal(copied.clipboard, copied.link);
      assert.equal(copied.message, 'Link copied (' + copied.link.length + ' characters)');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  it('makes of the replay it plays the link the native program makes of it', async () => {
    const page = await suite.open('play=replays/melt.vrp&bench');
    try {
      await waitFor(page, () => window.vortan.frame >= 3);
      const copied = await copyLink(page);
      assert.equal(copied.link, suite.server.url + '?run=' + nativeLink(path.join(replays, 'melt.vrp')));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  it('makes a link of a recording once it has ended, which plays natively all equal', async () => {
    const page = await suite.open('record&hold=SPACE@40-200&hold=R@90&hold=UP@100-130');
    try {
      assert.equal(await page.isDisabled('#replay-link'), true, 'no link before the recording has ended');
      await waitFor(page, () => window.vortan.frame >= 250);
      const download = page.waitForEvent('download');
      await page.click('#replay-stop');
      await download;
      await waitFor(page, () => window.vortan.replay.recorded !== null);
      const copied = await copyLink(page);
      assert.equal(copied.clipboard, copied.link);
      assert.match(copied.link, /^http:\/\/127\.0\.0\.1:\d+\/\?run=[A-Za-z0-9_-]+$/);
      const frames = Number(/\nframes (\d+)\n/.exec(await page.evaluate(() => window.vortan.replay.recorded))[1]);
      const [status, out, errors] = playNatively(copied.link);
      assert.equal(status, 0, errors);
      assert.equal(out, 'replay: ' + frames + ' frames, all equal\n');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  it('says so when the frames differ from the link\'s digest', async () => {
    const file = path.join(suite.scratch, 'short.vrp');
    execFileSync(nativeProgram, ['--headless', '--data', assets, '--frames', '120', '--hold', 'SPACE@10-60', '--record', file]);
    const spoilt = fs.readFileSync(file, 'utf8').replace(/\n100 (.)/, (_, digit) => '\n100 ' + (digit === '0' ? '1' : '0'));
    fs.writeFileSync(file, spoilt);
    const page = await suite.open('run=' + nativeLink(file) + '&bench');
    try {
      const replay = await verdictOf(page);
      assert.equal(replay.verdict, "the frames differ from the link's");
      assert.equal(replay.equal, false);
    } finally {
      await page.close();
    }
  });

  it('shows the flashing notice first to someone who opens a link', async () => {
    const run = nativeLink(path.join(replays, 'melt.vrp'));
    await suite.withPage('run=' + run, { firstVisit: true }, async (page) => {
      await page.waitForSelector('#notice', { state: 'visible' });
      assert.deepEqual(await page.evaluate(() => [window.Module === undefined, window.vortan.frame]), [true, 0]);
      await page.click('#start-plain');
      await waitFor(page, () => window.vortan.frame >= 3);
      const args = await page.evaluate(() => window.vortan.arguments);
      assert.equal(args[args.indexOf('--play-link') + 1], suite.server.url + '?run=' + run, args.join(' '));
    });
  });
});

describe('hostile links on the page', () => {
  const melt = () => nativeLink(path.join(replays, 'melt.vrp'));
  const hostile = [
    { how: 'bad base64', run: () => 'AbA%25zz', says: "link: not base64url: character 4 of the run is '%' (a link's run is made of A-Z, a-z, 0-9, '-' and '_')" },
    { how: 'wrong counts', run: () => melt().slice(0, 40), says: 'link: wrong count: 18 key changes, but only 4 bytes follow' },
    { how: 'another link version', run: () => 'Ag', says: 'link: a link version this program does not know (2)' },
    { how: 'over-long', run: () => 'A'.repeat(32001), says: /^link: the link is 320\d\d characters, more than the 32000 an address may have: share the run as a replay file instead/ },
  ];
  for (const bad of hostile) {
    it('refuses a link with ' + bad.how + ', saying what is wrong', async () => {
      const page = await suite.open('run=' + bad.run());
      try {
        await waitFor(page, () => window.vortan.failed, null, 120000);
        const shown = await page.evaluate(() => ({
          caption: document.getElementById('failure-caption').textContent,
          text: document.getElementById('failure-text').textContent,
          verdict: window.vortan.replay.verdict,
        }));
        assert.equal(shown.caption, 'This link cannot be played');
        if (typeof bad.says === 'string') assert.equal(shown.text, bad.says);
        else assert.match(shown.text, bad.says);
        assert.equal(shown.verdict, 'refused: ' + shown.text);
        assert.equal(await page.evaluate(() => window.vortan.frame), 0);
      } finally {
        await page.close();
      }
    });
  }
});
