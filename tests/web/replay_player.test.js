// The replay player on the page: its keys, pressed while the replay is paused, land on exactly
// the native program's frames of that replay (above the readout's band, which is shown while
// paused), and the run still ends all equal, every landed frame checked.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { pageSuite, canvasPixels, nativeFrames, differences, waitFor, width, height } = require('./harness');

const suite = pageSuite();
const melt = path.resolve(__dirname, '..', 'replays', 'melt.vrp');
const band = 18;  // the readout's rows at the foot of the picture

// Whether the program's player holds the run paused.
const playerPaused = () => window.Module.ccall('vortanPlayerPaused', 'number', [], []) === 1;

// Waits until the player shows frame, then holds the canvas against the native frame above the
// band, and holds that the band differs (the readout is over it).
async function assertShows(page, frame, expected, what) {
  await waitFor(page, (wanted) => window.Module.ccall('vortanPlayerFrame', 'number', [], []) === wanted, frame);
  const pixels = await canvasPixels(page);
  const above = width * (height - band);
  const picture = differences(pixels.subarray(0, above), expected.subarray(0, above));
  assert.equal(picture.count, 0, what + ': frame ' + frame + ' differs above the band, first ' + JSON.stringify(picture.first));
  assert.notEqual(differences(pixels.subarray(above), expected.subarray(above)).count, 0, what + ': no readout over the paused picture');
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

describe('the replay player on the page', () => {
  // melt.vrp holds SPACE in frames 129-501 (R re-arms at 232), 538-733 and 768-885; the model
  // passes through the camera near frames 133, 600 and 1067.
  it('lands on the native frames with Home, Right, comma, a digit, Left, period and End while paused, then ends all equal', async () => {
    const keys = [['Home', 1], ['ArrowRight', 61], ['Comma', 60], ['Digit5', 600], ['ArrowLeft', 540], ['Period', 541], ['End', 1200]];
    const expected = nativeFrames(keys.map(([, frame]) => frame), ['--play', melt]);
    await suite.withPage('play=replays/melt.vrp', {}, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 30);
      assert.match(await page.textContent('#keys'), /^P pauses · \. \/ , a frame on \/ back/, 'the keys line names the player\'s keys');
      await page.keyboard.press('KeyP');
      await waitFor(page, playerPaused);
      for (const [key, frame] of keys) {
        await page.keyboard.press(key);
        await assertShows(page, frame, expected.get(frame), key);
      }
      assert.equal(await page.evaluate(playerPaused), true, 'End keeps the run paused');
      await page.keyboard.press('KeyP');
      await waitFor(page, () => window.vortan.replay.verdict !== null, null, 120000);
      assert.equal(await page.evaluate(() => window.vortan.replay.verdict), '1200 frames, all equal');
    });
  });

  it('its seek bar and buttons land on the native frames, step and change the speed, then it ends all equal', async () => {
    const frames = [900, 899, 900, 901, 1200];
    const expected = nativeFrames(frames, ['--play', melt]);
    await suite.withPage('play=replays/melt.vrp', {}, async (page) => {
      const bar = page.getByRole('slider', { name: /^Seek/ });
      await bar.waitFor({ state: 'visible' });
      assert.equal(await bar.getAttribute('max'), '1200');
      await page.keyboard.press('KeyP');
      await waitFor(page, playerPaused);
      await bar.fill('900');
      await assertShows(page, 900, expected.get(900), 'the seek bar');
      await waitFor(page, () => document.getElementById('seek-readout').textContent.startsWith('frame 900 of 1200 · 0:15.00 · 1x · paused'));
      assert.match(await bar.getAttribute('aria-valuetext'), /^frame 900 of 1200 · 0:15\.00/);
      await page.getByRole('button', { name: /^Frame back/ }).click();
      await assertShows(page, 899, expected.get(899), 'Frame back');
      await page.getByRole('button', { name: /^Frame on/ }).click();
      await assertShows(page, 900, expected.get(900), 'Frame on');
      await waitFor(page, () => document.getElementById('seek').value === '900');
      await bar.focus();
      await page.keyboard.press('ArrowRight');  // the bar's own key: one frame on
      await assertShows(page, 901, expected.get(901), 'ArrowRight on the bar');
      await page.getByRole('button', { name: /^Faster/ }).click();
      await waitFor(page, () => / 2x · paused$/.test(document.getElementById('seek-readout').textContent));
      for (let i = 0; i < 3; ++i) await page.getByRole('button', { name: /^Slower/ }).click();
      await waitFor(page, () => / 1\/4x · paused$/.test(document.getElementById('seek-readout').textContent));
      await bar.focus();
      await page.keyboard.press('End');
      await assertShows(page, 1200, expected.get(1200), 'End on the bar');
      await page.keyboard.press('KeyP');
      await waitFor(page, () => window.vortan.replay.verdict !== null, null, 120000);
      assert.equal(await page.evaluate(() => window.vortan.replay.verdict), '1200 frames, all equal');
      await waitFor(page, () => document.getElementById('player-controls').hidden, null);
    });
  });

  it('its controls are large enough for a finger on a phone, off the picture, and only while a replay plays', async () => {
    await suite.withPage('play=replays/melt.vrp', phone, async (page) => {
      const bar = page.getByRole('slider', { name: /^Seek/ });
      await bar.waitFor({ state: 'visible' });
      for (const control of [bar, ...['Frame back', 'Frame on', 'Slower', 'Faster'].map((name) => page.getByRole('button', { name, exact: true }))]) {
        await control.scrollIntoViewIfNeeded();
        const box = await control.boundingBox();
        const stage = await page.evaluate(() => { const r = document.getElementById('stage').getBoundingClientRect(); return { top: r.top, bottom: r.bottom }; });
        assert.ok(box.height >= 44 && box.width >= 44, 'large enough for a finger: ' + JSON.stringify(box));
        assert.ok(box.y >= stage.bottom || box.y + box.height <= stage.top, 'off the picture: ' + JSON.stringify([box, stage]));
        assert.ok(box.x >= 0 && box.x + box.width <= 390, 'within the screen: ' + JSON.stringify(box));
      }
      // A tap at three quarters of the paused bar lands near frame 900 (the thumb's width apart).
      await page.getByRole('button', { name: 'Pause (P)', exact: true }).click();
      await waitFor(page, playerPaused);
      const box = await bar.boundingBox();
      assert.equal(await page.isVisible('#paused'), false, 'no sign over the paused picture: the readout says it');
      assert.equal(await page.isVisible('#touch'), false, 'no touch keys: the replay plays its own');
      assert.match(await page.textContent('#keys'), /^The replay plays its own keys/);
      await page.touchscreen.tap(box.x + box.width * 0.75, box.y + box.height / 2);
      await waitFor(page, () => { const frame = window.Module.ccall('vortanPlayerFrame', 'number', [], []); return frame > 800 && frame < 1000; });
      assert.equal(await page.evaluate(playerPaused), true, 'the tap keeps the run paused');
    });
    await suite.withPage('', {}, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      assert.equal(await page.isVisible('#player-controls'), false, 'no player without a replay');
    });
  });
});
