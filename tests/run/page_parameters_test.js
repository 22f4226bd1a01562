// The page's parameters keep the program's table of options: each parameter that becomes an
// option, or keeps one's rules, takes the same kind of value over the same range, repeats as
// it does and is a flag where it is.
// node page_parameters_test.js OPTION_TABLE_PRINT PARAMETERS_JS
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const vm = require('node:vm');

const [printer, parametersFile] = process.argv.slice(2);
const table = JSON.parse(execFileSync(printer, { encoding: 'utf8' }));
const context = { window: {}, URLSearchParams, BigInt };
vm.runInNewContext(fs.readFileSync(parametersFile, 'utf8'), context, { filename: parametersFile });
const parameters = context.window.VortanParameters;

// Each parameter with the option whose rules it keeps.
const kept = parameters.list.filter((entry) => entry.option || entry.follows)
  .map((entry) => ({ entry, rule: table.find((rule) => rule.name === (entry.option || entry.follows)) }));

// A value of each kind that the program takes, for the kinds whose form the page checks alone.
const goodValues = { name: ['d', 'a folder'], keyHold: ['R@1', 'SPACE@5-9'], frameFile: ['1:f.png'], frameRange: ['1-2:f%d.png'] };
const badValues = { name: [''], keyHold: ['R', 'R@0', 'R@5-4'], frameFile: ['f.png', '0:f.png'], frameRange: ['2-4:f.png'] };

describe('the page parameters against the option table', () => {
  it('name only options that the program has', () => {
    assert.ok(table.length > 10, 'the table has the options: ' + table.length);
    assert.ok(kept.length >= 5, 'parameters that keep an option: ' + kept.length);
    for (const { entry, rule } of kept) assert.ok(rule, entry.name + ' keeps ' + (entry.option || entry.follows) + ', which the program has not');
  });

  it('repeat where the option repeats and take no value where it takes none', () => {
    for (const { entry, rule } of kept) {
      assert.equal(Boolean(entry.repeat), rule.repeatable, entry.name + ' repeats as ' + rule.name + ' does');
      assert.equal(Boolean(entry.flag), rule.kind === 'none', entry.name + ' is a flag where ' + rule.name + ' is one');
    }
  });

  it('take numbers over the option\'s range and say it', () => {
    const numbers = kept.filter(({ rule }) => rule.kind === 'number');
    assert.ok(numbers.length >= 3, 'numbers: ' + numbers.length);
    for (const { entry, rule } of numbers) {
      const first = BigInt(rule.first);
      const last = BigInt(rule.last);
      for (const value of [first, last]) assert.ok(entry.check(String(value)), entry.name + ' takes ' + value + ' as ' + rule.name + ' does');
      for (const value of [first - 1n, last + 1n]) assert.ok(!entry.check(String(value)), entry.name + ' refuses ' + value + ' as ' + rule.name + ' does');
      assert.ok(entry.accepts.includes('from ' + rule.first + ' to ' + rule.last), entry.name + ': ' + entry.accepts);
    }
  });

  it('take the values of the other kinds that the option takes, and refuse its bad ones', () => {
    for (const { entry, rule } of kept.filter(({ rule }) => goodValues[rule.kind])) {
      if (entry.name === 'play') continue;  // an address that the page fetches, not the file the program reads
      for (const value of goodValues[rule.kind]) assert.ok(entry.check(value), entry.name + ' takes ' + value);
      for (const value of badValues[rule.kind]) assert.ok(!entry.check(value), entry.name + ' refuses ' + JSON.stringify(value));
    }
  });

  it('show the program\'s refusal of a repeated parameter with the value it refused', () => {
    const hold = table.find((rule) => rule.name === '--hold');
    const message = "bad value for --hold: 'BOGUS@1': --hold takes " + hold.form;
    const line = parameters.lineForRefusal(message, { hold: 'R@1' });
    assert.ok(line.startsWith('hold="BOGUS@1": hold takes KEY@A or KEY@A-B'), line);
  });
});
