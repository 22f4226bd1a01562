// The page's query parameters: what each accepts, their check, and the program's options they
// become. window.VortanParameters.read(search) gives { args, fps, bench, given } or { error };
// quoted(value) is how the page shows any value that came from its address.
'use strict';
(function () {
  const largest = 9223372036854775807n;

  // A whole decimal number from first to last, nothing else.
  function whole(text, first, last) {
    if (!/^[0-9]+$/.test(text)) return false;
    const value = BigInt(text);
    return value >= BigInt(first) && value <= BigInt(last);
  }

  // KEY@A or KEY@A-B with 1 <= A <= B; the key's name is the program's to check.
  function hold(text) {
    const match = /^([A-Za-z0-9]+)@([0-9]+)(?:-([0-9]+))?$/.exec(text);
    if (!match || !whole(match[2], 1, largest)) return false;
    return match[3] === undefined || (whole(match[3], 1, largest) && BigInt(match[3]) >= BigInt(match[2]));
  }

  // Each parameter's option is the program's option it becomes; follows names the option whose
  // rules it keeps where the page acts on it itself. Both keep the program's table of options
  // (tests/run/page_parameters_test.js checks them against it).
  const list = [
    { name: 'fps', shape: 'N', follows: '--fps', accepts: 'a whole number of frames a second from 1 to 1000 (60 when not given)', check: (v) => whole(v, 1, 1000) },
    { name: 'frames', shape: 'N', option: '--frames', accepts: 'a whole number of frames from 1 to ' + largest + ', after which the demo ends', check: (v) => whole(v, 1, largest) },
    { name: 'freeze', shape: 'N', option: '--freeze', accepts: 'a whole number of frames from 1 to ' + largest + ', after which the picture stays', check: (v) => whole(v, 1, largest) },
    { name: 'hold', shape: 'KEY@A-B', option: '--hold', repeat: true, accepts: 'KEY@A or KEY@A-B: a key (SPACE, R, UP, DOWN, A, F1, ...) held from frame A to frame B (from 1); may be repeated', check: hold },
    { name: 'data', shape: 'DIR', option: '--data', accepts: "a folder of the page's own file system that holds img/ and mesh/", check: (v) => v !== '' },
    { name: 'bench', shape: '', option: '--bench', flag: true, accepts: 'no value: draws as fast as it can and shows the frame rate at the end', check: (v) => v === '' },
    // The replay's parameters are web/replay.js's to act on; they become no option here.
    { name: 'play', shape: 'URL', follows: '--play', accepts: 'the address of a replay file to play (such as replays/melt.vrp)', check: (v) => v !== '' },
    { name: 'run', shape: 'TEXT', follows: '--play-link', accepts: "a run carried by a link (what the page's Copy link puts after run=)", check: (v) => v !== '' },
    { name: 'record', shape: '', flag: true, accepts: 'no value: records the run; Stop offers the recording', check: (v) => v === '' },
    { name: 'dropped', shape: 'NAME', hidden: true, accepts: 'the name of a replay file given to the page', check: (v) => v !== '' },
    // The flashing notice's parameters are web/notice.js's: it adds the option when chosen.
    // flashing=accepted is what older links carry: they open, and the notice is shown all the same.
    { name: 'flashing', shape: 'accepted', hidden: true, accepts: 'accepted (older links; the photosensitivity notice is shown all the same)', check: (v) => v === 'accepted' },
    { name: 'reduce-flashing', shape: '', follows: '--reduce-flashing', flag: true, accepts: 'no value: shows the demo with reduced flashing', check: (v) => v === '' },
  ];

  // What is shown of a value: long ones are cut.
  function shown(value) {
    return value.length > 40 ? value.slice(0, 40) + '…' : value;
  }

  // A value from the address as the page shows it: cut, in quotes, so that it never reads as
  // the page's own words.
  function quoted(value) {
    return '"' + shown(String(value)) + '"';
  }

  function lineFor(entry, value) {
    return entry.name + (entry.flag && value === '' ? '' : '=' + quoted(value)) + ': ' + entry.name + ' takes ' + entry.accepts;
  }

  // The page's own list, for the error box.
  function listText() {
    const lines = list.filter((entry) => !entry.hidden).map((entry) => {
      const left = '?' + entry.name + (entry.flag ? '' : '=' + entry.shape);
      return left.padEnd(14) + ' ' + entry.accepts;
    });
    return 'Parameters of this page:\n' + lines.join('\n');
  }

  function read(search) {
    const params = new URLSearchParams(search);
    const args = [];
    const seen = new Set();
    const given = {};
    for (const [name, value] of params) {
      const entry = list.find((candidate) => candidate.name === name);
      if (!entry) return { error: quoted(name) + ' is not a parameter of this page' };
      if (seen.has(name) && !entry.repeat) return { error: name + ' is given more than once' };
      seen.add(name);
      if (!entry.check(value)) return { error: lineFor(entry, value) };
      given[name] = value;
      if (entry.flag && entry.option) args.push(entry.option);
      else if (entry.option) args.push(entry.option, value);
    }
    return { args, fps: given.fps !== undefined ? Number(given.fps) : 60, bench: given.bench !== undefined, given };
  }

  // The line for a value that the program refused (such as a key it does not know, or a
  // folder that is not there), from its message naming the option.
  function lineForRefusal(message, given) {
    const entry = list.find((candidate) => candidate.option && (message.includes(candidate.option + ':') || message.includes(candidate.option + ' ')))
      || (message.includes('data directory') ? list.find((candidate) => candidate.name === 'data') : null);
    if (!entry) return message;
    const value = given[entry.name] !== undefined ? given[entry.name] : '';
    if (entry.repeat) {
      const quoted = /^bad value for [^ ]+: '(.*)': /.exec(message);
      return lineFor(entry, quoted ? quoted[1] : value);
    }
    return lineFor(entry, value);
  }

  window.VortanParameters = { read, listText, lineForRefusal, quoted, list };
})();
