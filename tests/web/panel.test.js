// What the page writes beside the picture, in headless Chromium: never over the picture nor out
// of the window at any size, however long its lines; and within reach of the keyboard, screen
// readers and fingers: the focus ring, the buttons' names and sizes, the links' contrast.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pageSuite, steppedDisplay, waitFor } = require('./harness');

const replays = path.resolve(__dirname, '..', 'replays');

const suite = pageSuite({ scratchPrefix: 'vortan-panel-' });
const { withPage } = suite;


// Every piece of text the panel shows, as the screen shows it (clipped where the panel
// scrolls): none may lie over the picture or outside the window, and no line may be wider
// than the panel. Gives what is wrong, and the text shown, so that an empty panel cannot pass.
function panelFaults() {
  const stage = document.getElementById('stage').getBoundingClientRect();
  const panel = document.getElementById('panel');
  const clip = getComputedStyle(panel).overflow === 'visible' ? { left: 0, top: 0, right: innerWidth, bottom: innerHeight } : panel.getBoundingClientRect();
  const faults = [];
  if (stage.left < 0 || stage.top < 0 || stage.right > innerWidth + 0.5 || stage.bottom > innerHeight + 0.5) faults.push('the picture leaves the window');
  if (panel.scrollWidth > panel.clientWidth + 1) faults.push('a line is wider than the panel: ' + panel.scrollWidth + ' > ' + panel.clientWidth);
  const walker = document.createTreeWalker(panel, NodeFilter.SHOW_TEXT);
  let text = '';
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim() || !node.parentElement.getClientRects().length) continue;
    text += node.textContent;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) {
      const seen = { left: Math.max(r.left, clip.left), top: Math.max(r.top, clip.top), right: Math.min(r.right, clip.right), bottom: Math.min(r.bottom, clip.bottom) };
      if (seen.right <= seen.left || seen.bottom <= seen.top) continue;
      const over = seen.left < stage.right - 0.5 && seen.right > stage.left + 0.5 && seen.top < stage.bottom - 0.5 && seen.bottom > stage.top + 0.5;
      const out = seen.left < -0.5 || seen.top < -0.5 || seen.right > innerWidth + 0.5 || seen.bottom > innerHeight + 0.5;
      if (over || out) faults.push((over ? 'over the picture: ' : 'out of the window: ') + JSON.stringify(node.textContent.slice(0, 40)));
    }
  }
  return { faults, text };
}

const sizes = [
  { name: '1919x992', viewport: { width: 1919, height: 992 } },
  { name: '1280x800', viewport: { width: 1280, height: 800 } },
  { name: '500x420', viewport: { width: 500, height: 420 } },
  { name: 'a phone', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
];

describe('nothing over the picture', () => {
  const spoilt = () => {
    const file = path.join(suite.scratch, 'a spoilt replay with a long name.vrp');
    const text = fs.readFileSync(path.join(replays, 'melt.vrp'), 'utf8').replace(/\n40 (.)/, (_, digit) => '\n40 ' + (digit === '0' ? '1' : '0'));
    fs.writeFileSync(file, text);
    return file;
  };
  for (const size of sizes) {
    it(size.name + ': the bench report, then a "differs" verdict', async () => {
      await withPage('frames=200&bench', size, async (page) => {
        await waitFor(page, () => window.vortan.done, null, 120000);
        const report = await page.evaluate(panelFaults);
        assert.deepEqual(report.faults, []);
        assert.ok(report.text.includes(await page.textContent('#output')), 'the report is in the panel');
        assert.ok((await page.textContent('#output')).length > 100, 'a report was written');
      });
      await withPage('', size, async (page) => {
        await page.setInputFiles('#replay-file', spoilt());
        await page.waitForURL(/dropped=/);
        await waitFor(page, () => window.vortan.replay.verdict !== null, null, 120000);
        assert.equal(await page.evaluate(() => window.vortan.replay.verdict), 'frame 40 differs');
        await waitFor(page, () => document.getElementById('output').textContent.includes('differs'));
        const verdict = await page.evaluate(panelFaults);
        assert.deepEqual(verdict.faults, []);
        assert.match(verdict.text, /frame 40 differs: recorded [0-9a-f]{16}, drawn [0-9a-f]{16}/);
      });
    });
  }
});

describe('"More" in a small window', () => {
  it('shows and hides what waits behind it, while the demo runs and after it ended', async () => {
    await withPage('frames=180', { viewport: { width: 500, height: 420 } }, async (page) => {
      const state = () => page.evaluate(() => ({
        shown: getComputedStyle(document.getElementById('more')).display !== 'none',
        expanded: document.getElementById('more-button').getAttribute('aria-expanded'),
        label: document.getElementById('more-button').textContent,
      }));
      const closed = { shown: false, expanded: 'false', label: 'More' };
      const open = { shown: true, expanded: 'true', label: 'Less' };
      await waitFor(page, () => window.vortan.frame >= 3);
      assert.deepEqual(await state(), closed);
      await page.click('#more-button');
      assert.equal(await page.evaluate(() => window.vortan.done), false, 'clicked while the demo runs');
      assert.deepEqual(await state(), open, 'opened while running');
      await page.focus('#canvas');  // the demo runs while the picture has the focus
      await waitFor(page, () => window.vortan.done);
      await page.click('#more-button');
      assert.deepEqual(await state(), closed, 'closed after the last frame');
      await page.click('#more-button');
      assert.deepEqual(await state(), open, 'and opened again');
    });
  });
});

// WCAG's contrast ratio of a CSS colour against black.
function contrastOnBlack(colour) {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => Number(v) / 255)
    .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05) / 0.05;
}

describe('the keyboard, screen readers and fingers', () => {
  it('the picture shows a focus ring when the keyboard brings the focus, and the tab order skips the touch buttons', async () => {
    await withPage('', { hasTouch: true }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 3);
      await page.click('#canvas');
      const ring = () => page.evaluate(() => { const s = getComputedStyle(document.getElementById('canvas')); return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2; });
      assert.equal(await ring(), false, 'no ring for a click');
      const order = [];
      for (let i = 0; i < 20; ++i) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('aria-label') || document.activeElement.tagName));
        if (order[order.length - 1] === 'canvas') break;
      }
      assert.equal(order[order.length - 1], 'canvas', 'Tab comes round to the picture: ' + order.join(', '));
      assert.equal(await ring(), true, 'a ring for the keyboard');
      assert.ok(order.includes('pause'), 'the pause button is in the tab order');
      assert.ok(!order.some((name) => / (UP|DOWN|SPACE|R)$/.test(name)), 'touch buttons are out of it: ' + order.join(', '));
      // A touch button pressed with the mouse holds its key and leaves the demo running.
      const button = page.getByRole('button', { name: 'Melt SPACE', exact: true });
      const box = await button.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      assert.deepEqual(await page.evaluate(() => [document.activeElement.id, window.vortan.active]), ['canvas', true]);
      await page.mouse.up();
    });
  });

  // Moving the focus among the controls is no reason to stop: only Pause pauses.
  it('the controls do not pause the demo: Tab through them, More opened and closed', async () => {
    await withPage('', { viewport: { width: 700, height: 500 } }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 3 && window.vortan.active);
      const stillRunning = async (what) => {
        const frame = await page.evaluate(() => window.vortan.frame);
        await waitFor(page, (before) => window.vortan.frame >= before + 3, frame);
        assert.deepEqual(await page.evaluate(() => [window.vortan.active, document.getElementById('paused').textContent]), [true, ''], what);
      };
      for (let i = 0; i < 3; ++i) {
        await page.keyboard.press('Tab');
        await stillRunning('Tab to ' + await page.evaluate(() => document.activeElement.id));
      }
      await page.click('#more-button');
      await stillRunning('More opened');
      await page.click('#more-button');
      await stillRunning('More closed');
      // Leaving the page's controls (the focus on nothing) pauses, saying how to go on.
      await page.evaluate(() => document.activeElement.blur());
      await waitFor(page, () => !window.vortan.active);
      assert.equal(await page.textContent('#paused'), 'Paused: click or tap the picture, or Tab to it');
      await page.click('#canvas');
      await waitFor(page, () => window.vortan.active);
    });
  });

  // A phone on its side has little height: with More open, every control is on the screen
  // without scrolling the panel, and Less brings the touch buttons back.
  it('a phone on its side with More open shows every control, and Less the touch buttons again', async () => {
    await withPage('', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 3);
      await page.tap('#more-button');
      const controls = () => page.evaluate(() => Array.from(document.querySelectorAll('#panel button, #panel label, #panel a'))
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => { const r = element.getBoundingClientRect(); return { name: element.textContent.trim(), top: r.top, bottom: r.bottom }; }));
      const open = await controls();
      for (const name of ['Pause (P)', 'Full screen', 'Less', 'Reduced flashing', 'Licence', 'others\' licences']) {
        const control = open.find((element) => element.name === name);
        assert.ok(control && control.top >= 0 && control.bottom <= 390, name + ' on the screen: ' + JSON.stringify(open));
      }
      assert.equal(await page.evaluate(() => document.getElementById('panel').scrollTop), 0);
      await page.tap('#more-button');
      assert.ok((await controls()).some((element) => element.name.startsWith('Melt')), 'the touch buttons are back');
    });
  });

  it('the page is in landmarks, with a description; the touch buttons are named by their visible text', async () => {
    await withPage('', { hasTouch: true }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 3);
      const outside = await page.evaluate(() => Array.from(document.body.querySelectorAll('*'))
        .filter((element) => element.getClientRects().length > 0 && !element.closest('main, dialog, [role=dialog], script'))
        .map((element) => element.tagName + '#' + element.id));
      assert.deepEqual(outside, []);
      assert.ok((await page.getAttribute('meta[name=description]', 'content')).length > 40);
      const names = await page.evaluate(() => Array.from(document.querySelectorAll('#touch button'), (button) => [button.getAttribute('aria-label'), button.innerText.replace(/\s+/g, ' ').trim()]));
      assert.equal(names.length, 4);
      for (const [name, visible] of names) assert.ok(name.startsWith(visible), name + ' starts with ' + visible);
    });
  });

  // Taps and key presses whose down and up both come between two frames (the display is
  // stepped by the test, so nothing is drawn between them): each is held in the next frame
  // only, and the recording says so.
  it('a tap or a key press shorter than a frame is held in the next frame, and recorded so', async () => {
    await withPage('record', { init: steppedDisplay, hasTouch: true }, async (page) => {
      await waitFor(page, () => window.Module && window.Module.running && window.vortan.active);
      const presses = [() => page.tap('#touch [data-key=R]'), () => page.keyboard.press('r'), () => page.tap('#touch [data-key=R]')];
      const tapped = [];
      for (const press of presses) {
        const frame = await page.evaluate(() => window.stepDisplay(1000 / 60, 3));
        await press();
        tapped.push(frame + 1);
      }
      await page.evaluate(() => window.stepDisplay(1000 / 60, 3));
      await page.click('#replay-stop');
      await waitFor(page, () => { window.stepDisplay(1000 / 60, 1); return window.vortan.replay.recorded !== null; });
      const text = await page.evaluate(() => window.vortan.replay.recorded);
      const changes = text.split('\n').filter((line) => /[+-]R$/.test(line)).map((line) => line.replace(/ [0-9a-f]{16} /, ' '));
      assert.deepEqual(changes, tapped.flatMap((frame) => [frame + ' +R', frame + 1 + ' -R']));
    });
  });

  it('on a tablet every button is 44 CSS pixels or more and the links have contrast 4.5:1 or more', async () => {
    await withPage('record', { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 10);
      await page.click('#replay-stop');
      await waitFor(page, () => window.vortan.replay.recorded !== null);
      const sizes = await page.evaluate(() => Array.from(document.querySelectorAll('#panel button, #panel label, #panel a'))
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => { const r = element.getBoundingClientRect(); return { name: element.textContent.trim(), tag: element.tagName, width: r.width, height: r.height, colour: getComputedStyle(element).color }; }));
      assert.ok(sizes.some((element) => element.name === 'Record again') && sizes.some((element) => element.tag === 'A'), JSON.stringify(sizes));
      for (const element of sizes.filter((e) => e.tag !== 'A')) assert.ok(element.width >= 44 && element.height >= 44, JSON.stringify(element));
      for (const link of sizes.filter((e) => e.tag === 'A')) assert.ok(contrastOnBlack(link.colour) >= 4.5, link.name + ': ' + link.colour + ' has contrast ' + contrastOnBlack(link.colour).toFixed(2));
    });
  });
});
