// The page as people use it: the demo's own pace on displays of any rate, exact pixel blocks
// at any device pixel ratio, a phone's touch buttons and a game pad holding keys frame for
// frame as the keyboard does, the pause sign, full screen, and bad parameters explained.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { PNG } = require('pngjs');
const { pageSuite, steppedDisplay, canvasPixels, nativeFrames, differences, waitFor } = require('./harness');

const suite = pageSuite();
const { withPage } = suite;


// Steps the display until the loop is running, then gives the frames drawn over the seconds.
async function framesOver(page, hertz, seconds) {
  await waitFor(page, () => window.Module && window.Module.running);
  await page.evaluate((period) => window.stepDisplay(period, 3), 1000 / hertz);
  const first = await page.evaluate(() => window.vortan.frame);
  const last = await page.evaluate(([period, count]) => window.stepDisplay(period, count), [1000 / hertz, Math.round(hertz * seconds)]);
  return last - first;
}

// The first frame that held a key pressed by act() lies between the frame counts read around
// it: the frame after the last one of ?frames=LAST is the native one with the key held from
// exactly one of those frames.
async function assertHeldLikeTheKey(page, last, act, release) {
  await waitFor(page, () => window.vortan.frame >= 40);
  const before = await page.evaluate(() => window.vortan.frame);
  await act();
  const after = await page.evaluate(() => window.vortan.frame);
  await waitFor(page, () => window.vortan.done);
  await release();
  const pixels = await canvasPixels(page);
  const firsts = [];
  for (let first = before + 1; first <= after + 1; ++first) firsts.push(first);
  const matching = firsts.filter((first) => differences(pixels, nativeFrames([last], ['--hold', 'SPACE@' + first + '-' + last]).get(last)).count === 0);
  assert.equal(matching.length, 1, 'the last frame is the native one with SPACE held from one of frames ' + firsts.join(', '));
}

describe('the pace', () => {
  // Each refresh rate with the default pace and with paces below, between and above them.
  for (const hertz of [30, 60, 144]) {
    for (const fps of [60, 24, 100]) {
      it(fps + ' frames a second on a ' + hertz + ' Hz display', async () => {
        await withPage(fps === 60 ? '' : 'fps=' + fps, { init: steppedDisplay }, async (page) => {
          const seconds = 4;
          const frames = await framesOver(page, hertz, seconds);
          const rate = frames / seconds;
          assert.ok(Math.abs(rate - fps) <= fps * 0.02, rate + ' frames a second, not ' + fps);
        });
      });
    }
  }

  // Callbacks of a 60 Hz display come a little early or late: each still draws one frame,
  // never none and then two.
  it('jittered callbacks at the display\'s rate draw one frame each', async () => {
    await withPage('', { init: steppedDisplay }, async (page) => {
      await framesOver(page, 60, 1);
      const drawn = await page.evaluate(() => {
        const counts = [];
        let before = window.vortan.frame;
        for (let i = 0; i < 60; ++i) {
          const after = window.stepDisplay(i % 2 === 0 ? 16.0 : 17.3, 1);
          counts.push(after - before);
          before = after;
        }
        return counts;
      });
      assert.deepEqual(drawn, new Array(60).fill(1));
    });
  });

  it('a long stall draws one frame, not the frames it missed', async () => {
    await withPage('', { init: steppedDisplay }, async (page) => {
      await framesOver(page, 60, 1);
      const before = await page.evaluate(() => window.vortan.frame);
      assert.equal(await page.evaluate(() => window.stepDisplay(2000, 1)), before + 1);
      assert.equal(await page.evaluate(() => window.stepDisplay(1000 / 60, 60)), before + 61);
    });
  });

  it('several frames in one callback present the same frames as the native program', async () => {
    await withPage('fps=100&frames=150&hold=SPACE@90-150&hold=R@120', { init: steppedDisplay }, async (page) => {
      await waitFor(page, () => window.Module && window.Module.running);
      for (let i = 0; i < 200 && !(await page.evaluate(() => window.vortan.done)); ++i) await page.evaluate(() => window.stepDisplay(1000 / 30, 5));
      assert.ok(await page.evaluate(() => window.vortan.done));
      const native = nativeFrames([150], ['--hold', 'SPACE@90-150', '--hold', 'R@120']).get(150);
      const { count, first } = differences(await canvasPixels(page), native);
      assert.equal(count, 0, count + ' pixels differ, the first ' + JSON.stringify(first));
    });
  });
});

// The screenshot's device pixels against the frame: every picture pixel an n x n block of
// exactly its colour, and black around the picture.
async function assertBlocks(page, scale) {
  const frame = await canvasPixels(page);
  const box = await page.evaluate(() => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    return { left: rect.left, top: rect.top, ratio: window.devicePixelRatio };
  });
  const shot = PNG.sync.read(await page.screenshot());
  const left = Math.round(box.left * box.ratio);
  const top = Math.round(box.top * box.ratio);
  assert.ok(left >= 1 && top >= 0 && left + 640 * scale < shot.width && top + 480 * scale <= shot.height, 'the picture fits the window');
  const at = (x, y) => { const i = 4 * (y * shot.width + x); return shot.data[i] << 16 | shot.data[i + 1] << 8 | shot.data[i + 2]; };
  let wrong = 0;
  let firstWrong = null;
  for (let y = 0; y < 480 * scale; ++y) {
    for (let x = 0; x < 640 * scale; ++x) {
      const expected = frame[Math.floor(y / scale) * 640 + Math.floor(x / scale)];
      if (at(left + x, top + y) !== expected && wrong++ === 0) firstWrong = { x, y, shown: at(left + x, top + y).toString(16), expected: expected.toString(16) };
    }
  }
  assert.equal(wrong, 0, wrong + ' device pixels are not their picture pixel\'s colour, the first ' + JSON.stringify(firstWrong));
  for (let y = top; y < top + 480 * scale; y += 7) {
    assert.equal(at(left - 1, y), 0, 'black left of the picture');
    assert.equal(at(left + 640 * scale, y), 0, 'black right of the picture');
  }
}

describe('the picture\'s size', () => {
  const windows = [
    { ratio: 1, width: 1919, height: 992, scale: 2 },   // a maximised 1920x1080 browser
    { ratio: 1, width: 1366, height: 650, scale: 1 },
    { ratio: 1.25, width: 1280, height: 800, scale: 2 },
    { ratio: 1.5, width: 1280, height: 720, scale: 2 },
    { ratio: 2, width: 1440, height: 900, scale: 3 },
    { ratio: 3, width: 844, height: 390, scale: 2 },    // a phone on its side
  ];
  for (const window of windows) {
    it(window.width + 'x' + window.height + ' at ratio ' + window.ratio + ': blocks of ' + window.scale + ' device pixels', async () => {
      await withPage('freeze=60', { viewport: { width: window.width, height: window.height }, deviceScaleFactor: window.ratio }, async (page) => {
        await waitFor(page, () => window.vortan.frame >= 60 && window.vortan.waiting);
        assert.deepEqual(await page.evaluate(() => [window.vortan.layout.crisp, window.vortan.layout.scale]), [true, window.scale]);
        await assertBlocks(page, window.scale);
      });
    });
  }

  // Headless Chromium changes the ratio without the events a browser sends (a media query's
  // change, or a resize when zooming): the test sends the resize itself.
  it('fits again at a new device pixel ratio', async () => {
    await withPage('freeze=30', { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 30 && window.vortan.waiting);
      assert.equal(await page.evaluate(() => window.vortan.layout.scale), 1);
      const client = await page.context().newCDPSession(page);
      await client.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1.5, mobile: false });
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await waitFor(page, () => window.vortan.layout.scale === 2);
      // The canvas's box in device pixels: 1280x960 from a whole device pixel.
      const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left * 1.5, r.width * 1.5, r.height * 1.5]; });
      assert.ok(Math.abs(box[0] - Math.round(box[0])) < 0.02 && Math.abs(box[1] - 1280) < 0.02 && Math.abs(box[2] - 960) < 0.02, JSON.stringify(box));
    });
  });

  it('a small window scales smoothly and shows the whole picture', async () => {
    await withPage('freeze=30', { viewport: { width: 500, height: 420 } }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 30 && window.vortan.waiting);
      const shown = await page.evaluate(() => {
        const rect = document.getElementById('smooth').getBoundingClientRect();
        return { crisp: window.vortan.layout.crisp, hidden: document.getElementById('smooth').hidden, left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom };
      });
      assert.equal(shown.crisp, false);
      assert.equal(shown.hidden, false);
      assert.ok(shown.left >= 0 && shown.right <= 500 && shown.top >= 0 && shown.bottom <= 420, JSON.stringify(shown));
      assert.ok(shown.right - shown.left > 400, 'as large as fits: ' + JSON.stringify(shown));
    });
  });
});

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Where an element is on the page, in CSS pixels.
function boxOf(page, selector) {
  return page.evaluate((s) => { const r = document.querySelector(s).getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; }, selector);
}

describe('a phone', () => {
  it('shows the whole picture and the touch buttons below it, named for what they do with their keys', async () => {
    await withPage('', phone, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      const picture = await boxOf(page, '#stage');
      assert.ok(picture.left >= 0 && picture.right <= 390 && picture.top >= 0 && picture.bottom <= 844, JSON.stringify(picture));
      assert.ok(picture.right - picture.left >= 380, 'the picture takes the width');
      for (const name of ['Forward UP', 'Back DOWN', 'Melt SPACE', 'Re-arm R']) {
        const button = page.getByRole('button', { name, exact: true });
        assert.ok(await button.isVisible(), name + ' is shown');
        const box = await button.boundingBox();
        assert.ok(box.y >= picture.bottom && box.y + box.height <= 844 && box.x >= 0 && box.x + box.width <= 390, name + ' lies below the picture on the screen');
        assert.deepEqual(await button.evaluate((b) => [getComputedStyle(b).touchAction, getComputedStyle(b).userSelect]), ['none', 'none']);
      }
      const keys = await boxOf(page, '#keys');
      assert.ok(keys.right <= 390 && keys.bottom <= 844, 'the keys line fits');
      assert.match(await page.textContent('#keys'), /^Hold SPACE/);
    });
  });

  it('turned on its side, shows the whole picture with the buttons beside it', async () => {
    await withPage('', { ...phone, viewport: { width: 844, height: 390 } }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      const picture = await boxOf(page, '#stage');
      assert.ok(picture.left >= 0 && picture.right <= 844 && picture.top >= 0 && picture.bottom <= 390, JSON.stringify(picture));
      for (const name of ['Forward UP', 'Back DOWN', 'Melt SPACE', 'Re-arm R']) {
        const box = await page.getByRole('button', { name, exact: true }).boundingBox();
        assert.ok(box.x >= picture.right && box.x + box.width <= 844 && box.y >= 0 && box.y + box.height <= 390, name + ' lies beside the picture on the screen');
      }
    });
  });

  it('a held SPACE button melts the picture frame for frame like the key', async () => {
    await withPage('frames=160', phone, async (page) => {
      const client = await page.context().newCDPSession(page);
      const space = await page.getByRole('button', { name: 'Melt SPACE', exact: true }).boundingBox();
      const point = { x: space.x + space.width / 2, y: space.y + space.height / 2, id: 1 };
      await assertHeldLikeTheKey(page, 160,
        () => client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] }),
        () => client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] }));
    });
  });

  it('two fingers hold two buttons; taps on the picture and the margin never pause', async () => {
    await withPage('', phone, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      const client = await page.context().newCDPSession(page);
      const centre = async (name) => { const b = await page.getByRole('button', { name, exact: true }).boundingBox(); return { x: b.x + b.width / 2, y: b.y + b.height / 2 }; };
      const space = { ...(await centre('Melt SPACE')), id: 1 };
      const r = { ...(await centre('Re-arm R')), id: 2 };
      const held = () => page.evaluate(() => Array.from(document.querySelectorAll('#touch button.held'), (b) => b.dataset.key));
      await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [space] });
      await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [space, r] });
      assert.deepEqual(await held(), ['SPACE', 'R']);
      // touchEnd names the fingers lifted.
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [r] });
      assert.deepEqual(await held(), ['SPACE']);
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [space] });
      assert.deepEqual(await held(), []);
      const picture = await boxOf(page, '#stage');
      for (const spot of [{ x: 195, y: (picture.top + picture.bottom) / 2 }, { x: 20, y: 830 }, { x: 195, y: 2 }]) {
        await page.touchscreen.tap(spot.x, spot.y);
        const frame = await page.evaluate(() => window.vortan.frame);
        await waitFor(page, (count) => window.vortan.frame >= count + 5, frame);
        assert.equal(await page.evaluate(() => window.vortan.active), true, 'running after a tap at ' + JSON.stringify(spot));
      }
    });
  });
});

// A game pad played to the page: navigator.getGamepads gives one standard pad whose buttons
// the test presses; connecting it sends the event a browser sends.
function standInPad() {
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  let pads = [];
  navigator.getGamepads = () => pads;
  window.connectPad = () => {
    pads = [pad];
    const event = new Event('gamepadconnected');
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  window.pressPad = (index, pressed) => {
    pad.buttons[index] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    pad.timestamp += 1;
  };
}

describe('a game pad', () => {
  it('needs no click, and its bottom button melts the picture frame for frame like SPACE', async () => {
    await withPage('frames=160', { init: standInPad }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      await page.evaluate(() => document.getElementById('canvas').blur());
      await waitFor(page, () => !window.vortan.active);
      await page.evaluate(() => window.connectPad());
      await waitFor(page, () => window.vortan.active);
      assert.match(await page.textContent('#keys'), /pad: bottom button melts/);
      await assertHeldLikeTheKey(page, 160, () => page.evaluate(() => window.pressPad(0, true)), () => page.evaluate(() => window.pressPad(0, false)));
    });
  });

  it('its other buttons hold R, UP and DOWN as the keys do', async () => {
    const holds = [['R', 1], ['UP', 12], ['DOWN', 13]];
    for (const [key, index] of holds) {
      await withPage('frames=120' + (key === 'R' ? '&hold=SPACE@100-120' : ''), { init: standInPad }, async (page) => {
        await page.evaluate(() => window.connectPad());  // before or after the program starts listening
        await waitFor(page, () => window.vortan.frame >= 40);
        const before = await page.evaluate(() => window.vortan.frame);
        await page.evaluate((i) => window.pressPad(i, true), index);
        const after = await page.evaluate(() => window.vortan.frame);
        await waitFor(page, () => window.vortan.done);
        const pixels = await canvasPixels(page);
        // R takes the snapshot that SPACE then melts, from the query.
        const melt = key === 'R' ? ['--hold', 'SPACE@100-120'] : [];
        let matching = 0;
        for (let first = before + 1; first <= after + 1; ++first) {
          if (differences(pixels, nativeFrames([120], ['--hold', key + '@' + first + '-120', ...melt]).get(120)).count === 0) ++matching;
        }
        assert.ok(matching >= 1, key + ': the last frame is the native one with ' + key + ' held from one of frames ' + (before + 1) + ' to ' + (after + 1));
      });
    }
  });
});

describe('the pause sign', () => {
  it('shows while the picture has no focus and goes when it is clicked', async () => {
    await withPage('', {}, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      assert.equal(await page.isVisible('#paused'), false);
      assert.equal(await page.isVisible('#touch'), false, 'no touch buttons without a touch screen');
      assert.match(await page.textContent('#keys'), /^SPACE \(held\) melts/);
      await page.evaluate(() => document.getElementById('canvas').blur());
      await waitFor(page, () => !window.vortan.active);
      assert.equal(await page.isVisible('#paused'), true);
      assert.equal(await page.textContent('#paused'), 'Paused: click or tap the picture, or Tab to it');
      await page.click('#canvas');
      await waitFor(page, () => window.vortan.active);
      assert.equal(await page.isVisible('#paused'), false);
      // A click on the black margin gives the picture the keys as well.
      await page.evaluate(() => document.getElementById('canvas').blur());
      await waitFor(page, () => !window.vortan.active);
      await page.mouse.click(5, 5);
      await waitFor(page, () => window.vortan.active);
    });
  });

  it('is not shown after the last frame or a frozen one', async () => {
    await withPage('frames=20', {}, async (page) => {
      await waitFor(page, () => window.vortan.done);
      await page.evaluate(() => document.getElementById('canvas').blur());
      await page.waitForTimeout(200);
      assert.equal(await page.isVisible('#paused'), false);
    });
  });
});

describe('full screen', () => {
  it('the button shows the picture alone, as large as fits, and leaves again', async () => {
    await withPage('', {}, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      await page.click('#fullscreen');
      await waitFor(page, () => document.fullscreenElement === document.getElementById('player'));
      // The page takes the change when the browser's event comes, a little after the element.
      await page.waitForSelector('#keys', { state: 'hidden' });
      assert.equal(await page.evaluate(() => window.vortan.active), true);
      await page.evaluate(() => document.exitFullscreen());
      await waitFor(page, () => document.fullscreenElement === null);
      await page.waitForSelector('#keys', { state: 'visible' });
    });
  });

  it('without the Fullscreen API the button fills the window, and Escape leaves', async () => {
    const noFullscreen = () => { delete Element.prototype.requestFullscreen; Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }); };
    await withPage('', { init: noFullscreen, viewport: { width: 1300, height: 560 } }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 5);
      const scale = await page.evaluate(() => window.vortan.layout.scale);
      await page.click('#fullscreen');
      assert.equal(await page.textContent('#fullscreen'), 'Leave full screen');
      assert.equal(await page.isVisible('#keys'), false);
      assert.ok(await page.evaluate(() => window.vortan.layout.scale) >= scale);
      await page.keyboard.press('Escape');
      assert.equal(await page.textContent('#fullscreen'), 'Full screen');
      assert.equal(await page.isVisible('#keys'), true);
    });
  });
});

describe('bad parameters', () => {
  const long = 'x'.repeat(5000);
  const cases = [
    ['frames=abc', /^frames="abc": frames takes a whole number of frames from 1 to 9223372036854775807/],
    ['freeze=0', /^freeze="0": freeze takes a whole number of frames from 1/],
    ['frames=9223372036854775808', /^frames="9223372036854775808": frames takes/],
    ['hold=BOGUS@1', /^hold="BOGUS@1": hold takes KEY@A or KEY@A-B/],
    ['hold=SPACE@5-2', /^hold="SPACE@5-2": hold takes KEY@A or KEY@A-B/],
    ['data=nowhere', /^data="nowhere": data takes a folder of the page's own file system/],
    ['fps=0', /^fps="0": fps takes a whole number of frames a second from 1 to 1000/],
    ['fps=1001', /^fps="1001": fps takes/],
    ['bench=1', /^bench="1": bench takes no value/],
    ['scale=2', /^"scale" is not a parameter of this page$/],
    ['frames=5&frames=6', /^frames is given more than once$/],
    ['data=' + long, /^data="x{40}…": data takes/],
    ['record=yes', /^record="yes": record takes no value/],
    ['flashing=maybe', /^flashing="maybe": flashing takes accepted/],
  ];
  for (const [query, line] of cases) {
    it('?' + query.slice(0, 30) + ' says what the parameter takes and lists the page\'s parameters', async () => {
      await withPage(query, {}, async (page) => {
        await waitFor(page, () => window.vortan.failed);
        const text = await page.textContent('#error-text');
        const lines = text.split('\n');
        assert.match(lines[0], line);
        assert.ok(lines[0].length < 200, 'a long value is cut');
        assert.equal(lines[2], 'Parameters of this page:');
        for (const name of ['?fps=N', '?frames=N', '?freeze=N', '?hold=KEY@A-B', '?data=DIR', '?bench']) assert.ok(text.includes(name), name + ' is listed');
        const list = lines.slice(2).join('\n');
        for (const option of ['headless', 'save-frame', 'scale', 'fullscreen', '--']) assert.ok(!list.includes(option), option + ' is not the page\'s');
        assert.equal(await page.evaluate(() => document.getElementById('error').open), true);
        await page.click('#error button');
        assert.equal(await page.isVisible('#failure'), true, 'the error stays on the page');
        assert.match(await page.textContent('#failure-text'), line);
        assert.equal(await page.evaluate(() => window.vortan.frame), 0);
      });
    });
  }

  it('a failed start keeps its error on the page after the box', async () => {
    await withPage('data=/tmp', {}, async (page) => {
      await waitFor(page, () => window.vortan.failed);
      await page.click('#error button');
      assert.equal(await page.isVisible('#failure'), true);
      assert.equal(await page.textContent('#failure-text'), 'Error Loading Bitmap: lsd-1.bmp');
    });
  });
});
