// The page's query parameters in plain Node.js: the edge values each accepts, the options they
// become, and the values just past each edge, which are refused.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

// web/parameters.js as the page loads it, with a window of its own.
function loadParameters() {
  const context = { window: {}, URLSearchParams, BigInt };
  const file = path.join(__dirname, '..', '..', 'web', 'parameters.js');
  vm.runInNewContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
  return context.window.VortanParameters;
}

const parameters = loadParameters();
const largest = '9223372036854775807';

describe('the page parameters', () => {
  it('accept the values at the edges of each range', () => {
    const cases = [
      { query: '', args: [], fps: 60, bench: false },
      { query: 'fps=1', args: [], fps: 1, bench: false },
      { query: 'fps=1000', args: [], fps: 1000, bench: false },
      { query: 'frames=1', args: ['--frames', '1'], fps: 60, bench: false },
      { query: 'frames=' + largest, args: ['--frames', largest], fps: 60, bench: false },
      { query: 'freeze=1', args: ['--freeze', '1'], fps: 60, bench: false },
      { query: 'freeze=' + largest, args: ['--freeze', largest], fps: 60, bench: false },
      { query: 'hold=SPACE@5-5', args: ['--hold', 'SPACE@5-5'], fps: 60, bench: false },
      { query: 'hold=R@1', args: ['--hold', 'R@1'], fps: 60, bench: false },
      { query: 'hold=up@1-' + largest, args: ['--hold', 'up@1-' + largest], fps: 60, bench: false },
      { query: 'hold=SPACE@' + largest, args: ['--hold', 'SPACE@' + largest], fps: 60, bench: false },
      { query: 'hold=R@2&hold=UP@3-4', args: ['--hold', 'R@2', '--hold', 'UP@3-4'], fps: 60, bench: false },
      { query: 'data=d', args: ['--data', 'd'], fps: 60, bench: false },
      { query: 'bench', args: ['--bench'], fps: 60, bench: true },
      { query: 'play=replays/melt.vrp&record', args: [], fps: 60, bench: false },
    ];
    for (const test of cases) {
      const read = parameters.read(test.query);
      assert.equal(read.error, undefined, '?' + test.query + ': ' + read.error);
      assert.deepEqual([...read.args], test.args, '?' + test.query);
      assert.equal(read.fps, test.fps, '?' + test.query);
      assert.equal(read.bench, test.bench, '?' + test.query);
    }
  });

  it('refuse the values just past each edge, naming the parameter', () => {
    const cases = [
      'fps=0', 'fps=1001', 'fps=', 'frames=0', 'frames=9223372036854775808', 'freeze=0',
      'freeze=9223372036854775808', 'hold=SPACE@5-4', 'hold=SPACE@0', 'hold=SPACE@1-9223372036854775808',
      'hold=SPACE', 'data=', 'bench=1', 'record=1',
    ];
    for (const query of cases) {
      const read = parameters.read(query);
      const name = query.slice(0, query.indexOf('='));
      assert.ok(read.error && read.error.startsWith(name + '="' + query.slice(name.length + 1).slice(0, 40) + '": '),
        '?' + query + ': ' + JSON.stringify(read));
    }
  });

  it('show a refused value whole up to 40 characters, and cut with an ellipsis past that', () => {
    const cases = [
      { value: '9'.repeat(39), shown: '9'.repeat(39) },
      { value: '9'.repeat(40), shown: '9'.repeat(40) },
      { value: '9'.repeat(41), shown: '9'.repeat(40) + '…' },
      { value: '9'.repeat(400), shown: '9'.repeat(40) + '…' },
    ];
    for (const test of cases) {
      const read = parameters.read('fps=' + test.value);
      assert.ok(read.error && read.error.startsWith('fps="' + test.shown + '": '),
        test.value.length + ' characters: ' + JSON.stringify(read));
      const unknown = parameters.read(test.value + '=1');
      assert.equal(unknown.error, '"' + test.shown + '" is not a parameter of this page', test.value.length + ' characters');
    }
  });
});
