// How the page shows the picture, in headless Chromium: through WebGL2, exact blocks at whole
// multiples (read back with readPixels) and sharp-then-smooth between them; and the 2D way
// where the browser has no WebGL2.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { pageSuite, waitFor } = require('./harness');

const suite = pageSuite();
const { withPage } = suite;

// An init script: WebGL2 is taken even where the processor draws it (no GPU here).
function anyWebgl() {
  window.localStorage.setItem('vortan-present', 'webgl');
}

// An init script: the browser has no WebGL2.
function withoutWebgl() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
  };
}

// In the page: the shown picture drawn again and read back with readPixels, held against the
// program's canvas. A device pixel whose centre lies inside a picture pixel, at least half a
// device pixel from its edges, must be that pixel's colour exactly; every other one must lie,
// channel by channel, between the colours of the picture pixels around it, and many of them
// are blends (not the nearest pixel's colour). Gives the counts.
function readBack() {
  const shown = document.getElementById('smooth');
  const gl = shown.getContext('webgl2');
  window.VortanPresent.redraw();
  const width = shown.width;
  const height = shown.height;
  const pixels = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  const canvas = document.getElementById('canvas');
  const frame = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const scaleX = width / canvas.width;
  const scaleY = height / canvas.height;
  const result = { width, height, inside: 0, insideWrong: 0, edge: 0, edgeBlended: 0, edgeOutside: 0, first: null };
  const source = (x, y, c) => frame[4 * (Math.min(canvas.height - 1, Math.max(0, y)) * canvas.width + Math.min(canvas.width - 1, Math.max(0, x))) + c];
  for (let y = 0; y < height; ++y) {
    const row = height - 1 - y;  // readPixels gives the bottom row first
    const ty = (y + 0.5) / scaleY;
    const py = Math.floor(ty);
    const insideY = ty - py >= 0.5 / scaleY - 1e-9 && py + 1 - ty >= 0.5 / scaleY - 1e-9;
    for (let x = 0; x < width; ++x) {
      const tx = (x + 0.5) / scaleX;
      const px = Math.floor(tx);
      const insideX = tx - px >= 0.5 / scaleX - 1e-9 && px + 1 - tx >= 0.5 / scaleX - 1e-9;
      const at = 4 * (row * width + x);
      if (insideX && insideY) {
        result.inside += 1;
        for (let c = 0; c < 3; ++c) {
          if (pixels[at + c] !== source(px, py, c)) {
            if (result.insideWrong++ === 0) result.first = { x, y, shown: Array.from(pixels.slice(at, at + 3)), picture: [0, 1, 2].map((k) => source(px, py, k)) };
            break;
          }
        }
      } else {
        result.edge += 1;
        if ([0, 1, 2].some((c) => pixels[at + c] !== source(px, py, c))) result.edgeBlended += 1;
        for (let c = 0; c < 3; ++c) {
          const around = [];
          for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) around.push(source(px + dx, py + dy, c));
          if (pixels[at + c] < Math.min(...around) - 1 || pixels[at + c] > Math.max(...around) + 1) {
            result.edgeOutside += 1;
            break;
          }
        }
      }
    }
  }
  return result;
}

describe('the picture through WebGL2', () => {
  // Whole multiples at several ratios, and sizes between them (the phones, a 1366x768 laptop).
  const windows = [
    { ratio: 1, width: 1919, height: 992, crisp: true },
    { ratio: 1.5, width: 1280, height: 720, crisp: true },
    { ratio: 3, width: 844, height: 390, crisp: true },
    { ratio: 1, width: 1366, height: 768, crisp: false },
    { ratio: 3, width: 390, height: 844, crisp: false, touch: true },
    { ratio: 1, width: 500, height: 420, crisp: false },
  ];
  for (const w of windows) {
    it(w.width + 'x' + w.height + ' at ratio ' + w.ratio + (w.crisp ? ': every picture pixel an exact block' : ': sharp within a pixel, blended only at its edges'), async () => {
      const options = { viewport: { width: w.width, height: w.height }, deviceScaleFactor: w.ratio, hasTouch: !!w.touch, isMobile: !!w.touch, init: anyWebgl };
      await withPage('freeze=60', options, async (page) => {
        await waitFor(page, () => window.vortan.frame >= 60 && window.vortan.waiting);
        assert.deepEqual(await page.evaluate(() => [window.vortan.layout.webgl, window.vortan.layout.crisp]), [true, w.crisp]);
        const shown = await page.evaluate(readBack);
        assert.equal(shown.insideWrong, 0, shown.insideWrong + ' of ' + shown.inside + ' device pixels inside a picture pixel are not its colour, the first ' + JSON.stringify(shown.first));
        if (w.crisp) {
          const scale = await page.evaluate(() => window.vortan.layout.scale);
          assert.deepEqual([shown.width, shown.height, shown.edge], [640 * scale, 480 * scale, 0], 'whole blocks, no edge blended');
        } else {
          // Smaller than the picture (500x420), no screen pixel lies inside a picture pixel.
          assert.ok((shown.width < 640 || shown.inside > 0) && shown.edgeBlended > shown.edge / 10, 'smooth at the edges, not nearest: ' + JSON.stringify(shown));
          assert.equal(shown.edgeOutside, 0, 'edges blend only their neighbours: ' + JSON.stringify(shown));
        }
      });
    });
  }

  it('the picture follows the frames and a new size', async () => {
    await withPage('freeze=20', { viewport: { width: 1366, height: 768 }, init: anyWebgl }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 20 && window.vortan.waiting);
      await page.setViewportSize({ width: 1600, height: 1100 });
      await waitFor(page, () => window.vortan.layout.crisp && window.vortan.layout.scale === 2);
      const shown = await page.evaluate(readBack);
      assert.deepEqual([shown.width, shown.height, shown.insideWrong], [1280, 960, 0], JSON.stringify(shown));
    });
  });
});

describe('the picture without WebGL2', () => {
  it('is the program\'s canvas at a whole multiple, and a smooth copy between them', async () => {
    await withPage('freeze=30', { viewport: { width: 1600, height: 1100 }, init: withoutWebgl }, async (page) => {
      await waitFor(page, () => window.vortan.frame >= 30 && window.vortan.waiting);
      const state = () => page.evaluate(() => [window.vortan.layout.webgl, window.vortan.layout.crisp,
        document.getElementById('smooth').hidden, getComputedStyle(document.getElementById('canvas')).opacity]);
      assert.deepEqual(await state(), [false, true, true, '1']);
      await page.setViewportSize({ width: 1366, height: 768 });
      await waitFor(page, () => !window.vortan.layout.crisp);
      assert.deepEqual(await state(), [false, false, false, '1']);
      // The smooth copy holds the picture: its middle is the picture's middle.
      const middle = await page.evaluate(() => {
        const smooth = document.getElementById('smooth');
        const canvas = document.getElementById('canvas');
        const shown = smooth.getContext('2d').getImageData(Math.floor(smooth.width / 2), Math.floor(smooth.height / 2), 1, 1).data;
        const drawn = canvas.getContext('2d').getImageData(320, 240, 1, 1).data;
        return [Array.from(shown.slice(0, 3)), Array.from(drawn.slice(0, 3))];
      });
      for (let c = 0; c < 3; ++c) assert.ok(Math.abs(middle[0][c] - middle[1][c]) <= 48, JSON.stringify(middle));
    });
  });
});
