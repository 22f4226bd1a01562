// Replays on the page: ?play=URL (fetched), a file dropped on the page or picked with a button
// plays it; ?record records the run, and Stop ends it and offers the file for download. The
// verdict is shown under the keys and kept in window.vortan.replay. The page calls
// window.VortanReplay.prepare(Module) once its Module is made, before the program is loaded.
'use strict';
window.VortanReplay = { prepare };
function prepare(Module) {
  const params = new URLSearchParams(location.search);
  const playPath = '/play.vrp';
  const recordPath = '/recording.vrp';
  const storageKey = 'vortan-replay';

  // playing, recording: what this run does; verdict: "N frames, all equal", "frame K differs", a
  // refusal, or null while none is known; equal: true, false or null; frame: the first differing
  // frame; recorded: the recorded file's text once the run has ended; error: a replay not read.
  const state = { playing: false, recording: params.has('record'), verdict: null, equal: null, frame: null, recorded: null, error: null };
  window.VortanReplay.state = state;

  const bar = document.getElementById('replay');
  const verdictText = document.createElement('b');
  verdictText.id = 'replay-verdict';

  function button(label, id, action) {
    const made = document.createElement('button');
    made.type = 'button';
    made.id = id;
    made.textContent = label;
    made.addEventListener('click', action);
    bar.append(made, ' ');
    return made;
  }

  // The page again with the query changed: replay parameters taken away, others kept.
  function reloadWith(changes) {
    const next = new URLSearchParams(location.search);
    for (const name of ['play', 'dropped', 'record']) next.delete(name);
    for (const [name, value] of Object.entries(changes)) next.set(name, value);
    location.search = next.toString().replace(/=(&|$)/g, '$1');
  }

  // A file from the disk plays after a reload, which starts the demo again from frame 1.
  function playFile(file) {
    file.text().then((text) => {
      sessionStorage.setItem(storageKey, text);
      reloadWith({ dropped: file.name });
    });
  }

  const picker = document.createElement('input');
  picker.type = 'file';
  picker.id = 'replay-file';
  picker.accept = '.vrp,text/plain';
  picker.hidden = true;
  picker.addEventListener('change', () => { if (picker.files.length > 0) playFile(picker.files[0]); });
  bar.append(picker);
  button('Play a replay…', 'replay-pick', () => picker.click());
  if (state.recording) button('Stop', 'replay-stop', () => Module._vortanClose && Module._vortanClose());
  else button('Record', 'replay-record', () => reloadWith({ record: '' }));
  bar.append(verdictText);
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) playFile(event.dataTransfer.files[0]);
  });

  function setVerdict(verdict, equal, frame) {
    state.verdict = verdict;
    state.equal = equal;
    state.frame = frame;
    verdictText.textContent = 'replay: ' + verdict;
  }

  // The program's own lines carry the verdict: "replay: N frames, all equal", "replay: frame K
  // differs: ...", "replay: ended after ...", "vortan: replay FILE: line N: ...".
  function watch(line) {
    let match;
    if ((match = /^replay: (.*all equal)$/.exec(line))) setVerdict(match[1], true, null);
    else if ((match = /^replay: frame (\d+) differs/.exec(line))) setVerdict('frame ' + match[1] + ' differs', false, Number(match[1]));
    else if ((match = /^replay: (ended .*)$/.exec(line))) setVerdict(match[1], false, null);
    else if ((match = /^vortan: replay (.*)$/.exec(line))) setVerdict('refused: ' + match[1], false, null);
  }
  for (const name of ['print', 'printErr']) {
    const shown = Module[name];
    Module[name] = function (line) { watch(line); shown(line); };
  }

  // The recording is taken out of the file system when the run has ended, and offered.
  const finished = Module.onFinish;
  Module.onFinish = function (status) {
    if (finished) finished(status);
    if (!state.recording || !Module.FS.analyzePath(recordPath).exists) return;
    // The browser's file system gives the new file no permissions (its umask is all ones).
    Module.FS.chmod(recordPath, 0o644);
    const text = Module.FS.readFile(recordPath, { encoding: 'utf8' });
    state.recorded = text;
    const link = document.createElement('a');
    link.id = 'replay-download';
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'vortan.vrp';
    link.textContent = 'the recording';
    bar.append(' ', link);
    link.click();
  };
  if (state.recording) Module.arguments.push('--record', recordPath);

  // The replay goes into the file system before the program starts.
  function provide(bytesPromise, name) {
    state.playing = true;
    Module.arguments.push('--play', playPath);
    Module.preRun = (Module.preRun || []).concat(function () {
      Module.addRunDependency('replay');
      bytesPromise.then((bytes) => {
        Module.FS.writeFile(playPath, bytes);
        Module.removeRunDependency('replay');
      }, (error) => {
        state.error = name + ': ' + error.message;
        setVerdict('cannot read ' + state.error, false, null);
      });
    });
  }
  if (params.has('play')) {
    const url = params.get('play');
    provide(fetch(url).then((response) => {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then((buffer) => new Uint8Array(buffer)), url);
  } else if (params.has('dropped')) {
    const text = sessionStorage.getItem(storageKey);
    provide(text === null ? Promise.reject(new Error('no file was given')) : Promise.resolve(new TextEncoder().encode(text)), params.get('dropped'));
  }
}
