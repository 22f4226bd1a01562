// The demo's page in headless Chromium: frames equal the native headless frames pixel for
// pixel, real keys reach the demo, focus starts and stops it, a failed start shows its box.
'use strict';
const { describe, it, before } = require('node:test');
const assert = require('node:assert/strict');
const { pageSuite, canvasPixels, nativeFrames, differences, waitFor } = require('./harness');

const suite = pageSuite();

// Runs ?QUERY to its end and gives the canvas, which keeps the last frame.
async function finalCanvas(query) {
  const page = await suite.open(query);
  try {
    await waitFor(page, () => window.vortan.done);
    assert.deepEqual(page.errors, []);
    return { pixels: await canvasPixels(page), frames: await page.evaluate(() => window.vortan.frame) };
  } finally {
    await page.close();
  }
}

function assertSameFrame(actual, expected, what) {
  const { count, first } = differences(actual, expected);
  assert.equal(count, 0, what + ': ' + count + ' pixels differ, the first ' + JSON.stringify(first));
}

describe('the page', () => {
  it('loads without console errors and shows frames that change', async () => {
    const page = await suite.open('');
    try {
      await waitFor(page, () => window.vortan.frame >= 3);
      const early = await canvasPixels(page);
      await waitFor(page, () => window.vortan.frame >= 30);
      const later = await canvasPixels(page);
      assert.ok(early.some((colour) => colour !== 0), 'the canvas shows a picture');
      assert.ok(differences(later, early).count > 0, 'the picture moves');
      assert.equal(await page.evaluate(() => window.vortan.error), null);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  it('shows a failed start in a dialog and draws no frame', async () => {
    // /tmp is an empty folder of the virtual file system: the first picture is missing there.
    const page = await suite.open('data=/tmp');
    try {
      await waitFor(page, () => window.vortan.error !== null);
      const shown = await page.evaluate(() => ({
        open: document.getElementById('error').open,
        caption: document.getElementById('error-caption').textContent,
        text: document.getElementById('error-text').textContent,
        error: window.vortan.error,
      }));
      assert.deepEqual(shown, { open: true, caption: 'Unhandled Exception!', text: 'Error Loading Bitmap: lsd-1.bmp', error: 'Error Loading Bitmap: lsd-1.bmp' });
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => window.vortan.frame), 0);
      assert.ok((await canvasPixels(page)).every((colour) => colour === 0), 'the canvas stays empty');
    } finally {
      await page.close();
    }
  });
});

describe('frames against the native headless program', () => {
  // Before, at and after the model passes through the camera's plane (frame 134).
  const plain = [30, 134, 150, 230];
  let expected;
  before(() => {
    expected = nativeFrames(plain);
  });
  for (const frame of plain) {
    it('frame ' + frame, async () => {
      const { pixels, frames } = await finalCanvas('frames=' + frame);
      assert.equal(frames, frame);
      assertSameFrame(pixels, expected.get(frame), 'frame ' + frame);
    });
  }

  it('a melted frame with SPACE and R held from the query', async () => {
    const holds = ['SPACE@200-230', 'R@215', 'SPACE@240-260'];
    const native = nativeFrames([260], holds.flatMap((hold) => ['--hold', hold]));
    const { pixels } = await finalCanvas('frames=260&' + holds.map((hold) => 'hold=' + hold).join('&'));
    assertSameFrame(pixels, native.get(260), 'frame 260 melted');
    assert.ok(differences(pixels, nativeFrames([260]).get(260)).count > 0, 'the keys changed the frame');
  });
});

describe('keys and focus', () => {
  it('a real SPACE held on the canvas melts it, frame for frame as on the desktop', async () => {
    const last = 200;
    const page = await suite.open('frames=' + last);
    try {
      await waitFor(page, () => window.vortan.frame >= 100);
      const before = await page.evaluate(() => window.vortan.frame);
      await page.keyboard.down('Space');
      const after = await page.evaluate(() => window.vortan.frame);
      await waitFor(page, () => window.vortan.done);
      await page.keyboard.up('Space');
      const pixels = await canvasPixels(page);
      // The first frame that read the key lies between the counts read around the press.
      const firsts = [];
      for (let first = before + 1; first <= after + 1; ++first) firsts.push(first);
      const matching = firsts.filter((first) => differences(pixels, nativeFrames([last], ['--hold', 'SPACE@' + first + '-' + last]).get(last)).count === 0);
      assert.equal(matching.length, 1, 'the last frame is the native one with SPACE held from one of frames ' + firsts.join(', '));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  it('SPACE and the arrows do not scroll the page; other keys keep their default', async () => {
    const page = await suite.open('');
    try {
      await waitFor(page, () => window.vortan.frame >= 1);
      await page.evaluate(() => {
        window.prevented = {};
        window.addEventListener('keydown', (event) => { window.prevented[event.code] = event.defaultPrevented; });
      });
      for (const key of ['Space', 'ArrowUp', 'ArrowDown', 'KeyR']) await page.keyboard.press(key);
      assert.deepEqual(await page.evaluate(() => window.prevented), { Space: true, ArrowUp: true, ArrowDown: true, KeyR: false });
    } finally {
      await page.close();
    }
  });

  // Headless Chromium never hides its pages, so the page's visibility is played to it: the
  // property the browser would change, then the event it would send.
  function setHidden(hidden) {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }
  const pauses = [
    { stops: 'the canvas losing the focus', resumes: 'a click on the canvas', stop: (page) => page.evaluate(() => document.getElementById('canvas').blur()), resume: (page) => page.click('#canvas') },
    { stops: 'the page hidden', resumes: 'shown again', stop: (page) => page.evaluate(setHidden, true), resume: (page) => page.evaluate(setHidden, false) },
  ];
  for (const pause of pauses) {
    it(pause.stops + ' stops the frames and pauses the loop; ' + pause.resumes + ' resumes them', async () => {
      const page = await suite.open('');
      try {
        await waitFor(page, () => window.vortan.frame >= 5);
        await pause.stop(page);
        await waitFor(page, () => window.vortan.waiting);
        const stopped = await page.evaluate(() => [window.vortan.frame, window.vortan.callbacks, true]);
        await page.waitForTimeout(500);
        assert.deepEqual(await page.evaluate(() => [window.vortan.frame, window.vortan.callbacks, window.vortan.waiting]), stopped);
        await pause.resume(page);
        await waitFor(page, (count) => window.vortan.frame >= count + 5, stopped[0]);
        assert.equal(await page.evaluate(() => window.vortan.waiting), false);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }
});
