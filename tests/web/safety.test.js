// The page's care for people sensitive to flashing, in headless Chromium: the notice before
// anything moves and the choice it remembers, reduced flashing asked in every way the page
// offers, and the page's own pause (P, the Pause key, its button), which the program never sees.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { pageSuite, steppedDisplay, waitFor } = require('./harness');

const suite = pageSuite();
const { withPage } = suite;

const warning = 'WARNING: photosensitivity. This demo flashes bright, saturated colours over most of the screen many times a second, ' +
  'which can trigger seizures in people with photosensitive epilepsy. If you or anyone watching may be sensitive, start it with ' +
  'reduced flashing and stop at once if you feel unwell. P pauses.';


// The program's command line once the page has made it, and the program started or refused
// it (a program without the reduced view refuses the option: its box is closed).
async function programArguments(page) {
  await waitFor(page, () => window.vortan.arguments !== null && (window.Module.running || window.vortan.failed));
  if (await page.evaluate(() => document.getElementById('error').open)) await page.click('#error button');
  return page.evaluate(() => window.vortan.arguments);
}

describe('the flashing notice', () => {
  it('comes on a first visit before anything moves; the choice starts the demo and is remembered', async () => {
    await withPage('', { firstVisit: true }, async (page) => {
      const programRequests = [];
      page.on('request', (request) => { if (/vortan\.js$/.test(request.url())) programRequests.push(request.url()); });
      await page.waitForSelector('#notice', { state: 'visible' });
      assert.equal(await page.textContent('#notice-text'), warning);
      // The program's files may come while the notice waits; the program itself may not.
      await page.waitForLoadState('networkidle');
      assert.deepEqual(programRequests, []);
      assert.deepEqual(await page.evaluate(() => [window.Module === undefined, window.vortan.frame]), [true, 0]);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'start-reduced', 'the reduced choice is focused for everyone');
      await page.click('#start-plain');
      await waitFor(page, () => window.vortan.frame >= 3);
      assert.equal(await page.isVisible('#notice'), false);
      assert.ok(!(await programArguments(page)).includes('--reduce-flashing'));
      await page.reload();
      await waitFor(page, () => window.vortan.frame >= 3);
      assert.equal(await page.isVisible('#notice'), false, 'asked once in this browser');
      assert.deepEqual(page.errors, []);
    });
  });

  it('names the Pause button on a touch screen, where there is no P', async () => {
    await withPage('', { firstVisit: true, viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }, async (page) => {
      await page.waitForSelector('#notice', { state: 'visible' });
      assert.equal(await page.textContent('#notice-text'), warning.replace('P pauses.', 'The Pause button pauses.'));
    });
  });

  // How reduced flashing is asked for, and whether the program is given --reduce-flashing.
  const cases = [
    { how: 'a first visit asking for less motion: the reduced choice first, taken with Enter', query: '', options: { firstVisit: true, reducedMotion: 'reduce' }, focused: 'start-reduced', act: (page) => page.keyboard.press('Enter'), reduced: true },
    { how: 'a first visit with ?reduce-flashing: the reduced choice first', query: 'reduce-flashing', options: { firstVisit: true }, focused: 'start-reduced', act: (page) => page.click('#start-reduced'), reduced: true },
    { how: 'a first visit with ?reduce-flashing, answered with Start', query: 'reduce-flashing', options: { firstVisit: true }, focused: 'start-reduced', act: (page) => page.click('#start-plain'), reduced: false },
    { how: 'a first visit taken with Enter: the reduced choice, for everyone', query: '', options: { firstVisit: true }, focused: 'start-reduced', act: (page) => page.keyboard.press('Enter'), reduced: true },
    // A shared link's flashing=accepted (older links carry it) skips nothing.
    { how: 'a first visit with ?flashing=accepted asking for less motion: the notice all the same', query: 'flashing=accepted', options: { firstVisit: true, reducedMotion: 'reduce' }, focused: 'start-reduced', act: (page) => page.keyboard.press('Enter'), reduced: true },
    { how: 'a first visit with ?flashing=accepted&play=: the notice all the same', query: 'flashing=accepted&play=replays/melt.vrp', options: { firstVisit: true }, focused: 'start-reduced', act: (page) => page.click('#start-plain'), reduced: false },
    { how: 'Start chosen before, then ?reduce-flashing: no notice, reduced', query: 'reduce-flashing', options: {}, focused: null, reduced: true },
    { how: 'Start chosen before, asking for less motion: no notice, the choice kept', query: '', options: { reducedMotion: 'reduce' }, focused: null, reduced: false },
  ];
  for (const c of cases) {
    it(c.how, async () => {
      await withPage(c.query, c.options, async (page) => {
        if (c.focused) {
          await page.waitForSelector('#notice', { state: 'visible' });
          assert.equal(await page.evaluate(() => document.activeElement.id), c.focused);
          assert.equal(await page.evaluate(() => document.querySelector('#notice-choices button').id), c.focused, 'the focused choice comes first');
          await c.act(page);
        } else {
          assert.equal(await page.isVisible('#notice'), false);
        }
        assert.equal((await programArguments(page)).includes('--reduce-flashing'), c.reduced);
        assert.equal(await page.isChecked('#reduced-flashing-box'), c.reduced);
      });
    });
  }

  it('the page\'s check box starts the demo again with reduced flashing, and without it', async () => {
    await withPage('', {}, async (page) => {
      assert.ok(!(await programArguments(page)).includes('--reduce-flashing'));
      await Promise.all([page.waitForURL(/reduce-flashing/), page.click('#reduced-flashing-box')]);
      assert.ok((await programArguments(page)).includes('--reduce-flashing'));
      await Promise.all([page.waitForURL((url) => !url.search.includes('reduce-flashing')), page.click('#reduced-flashing-box')]);
      assert.ok(!(await programArguments(page)).includes('--reduce-flashing'));
      // The choice is this browser's from now on: the page without the parameter keeps it.
      await Promise.all([page.waitForURL(/reduce-flashing/), page.click('#reduced-flashing-box')]);
      await page.goto(suite.server.url);
      assert.ok((await programArguments(page)).includes('--reduce-flashing'));
    });
  });
});

describe('the page\'s pause', () => {
  const ways = [
    { name: 'P', act: (page) => page.keyboard.press('p') },
    { name: 'the Pause key', act: (page) => page.keyboard.press('Pause') },
    { name: 'the pause button', act: (page) => page.click('#pause') },
  ];
  for (const way of ways) {
    it(way.name + ' stops the frames and the callbacks, says so, and goes on without racing', async () => {
      await withPage('', { init: steppedDisplay }, async (page) => {
        await waitFor(page, () => window.Module && window.Module.running && window.vortan.active);
        await page.evaluate(() => window.stepDisplay(1000 / 60, 10));
        await way.act(page);
        assert.equal(await page.evaluate(() => window.vortan.paused), true);
        const status = page.getByRole('status').filter({ hasText: 'Paused: P or Resume goes on' });
        assert.ok(await status.isVisible(), 'the pause is said in a live region');
        assert.equal(await page.textContent('#pause'), 'Resume (P)');
        const stopped = await page.evaluate(() => [window.vortan.frame, window.vortan.callbacks]);
        await page.evaluate(() => window.stepDisplay(1000 / 60, 120));
        assert.deepEqual(await page.evaluate(() => [window.vortan.frame, window.vortan.callbacks]), stopped, 'no frame and no callback while paused');
        await way.act(page);
        assert.equal(await page.evaluate(() => window.vortan.paused), false);
        assert.equal(await page.isVisible('#paused'), false);
        assert.equal(await page.evaluate(() => window.stepDisplay(1000 / 60, 1)), stopped[0] + 1, 'one frame, not the two seconds missed');
        assert.equal(await page.evaluate(() => window.stepDisplay(1000 / 60, 30)), stopped[0] + 31);
        assert.deepEqual(page.errors, []);
      });
    });
  }

  it('P and Pause never reach the program: a recording has the other keys but not them', async () => {
    await withPage('record', {}, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5 && window.vortan.active);
      for (const key of ['p', 'p', 'Pause', 'Pause']) {
        await page.keyboard.press(key);
        const frame = await page.evaluate(() => window.vortan.frame);
        if (!(await page.evaluate(() => window.vortan.paused))) await waitFor(page, (count) => window.vortan.frame >= count + 2, frame);
      }
      await page.keyboard.down('r');
      const frame = await page.evaluate(() => window.vortan.frame);
      await waitFor(page, (count) => window.vortan.frame >= count + 3, frame);
      await page.keyboard.up('r');
      await page.keyboard.press('p');
      await page.click('#replay-stop');  // ends the run though it is paused
      await waitFor(page, () => window.vortan.replay.recorded !== null);
      const text = await page.evaluate(() => window.vortan.replay.recorded);
      assert.match(text, /^\d+ [0-9a-f]{16} \+R$/m);
      assert.doesNotMatch(text, /[+-](P|PAUSE)\b/);
      assert.deepEqual(page.errors, []);
    });
  });
});
