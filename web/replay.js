// Replays on the page: ?play=URL (fetched), a file dropped on the page or picked with a button
// plays it, and so does ?run=TEXT, a run carried by the address itself; ?record records the run,
// and Stop ends it and offers the file for download. "Copy link" puts an address that carries
// the run recorded or played on the clipboard (state.link). The
// verdict is shown under the keys, announced, and kept in window.vortan.replay; a replay that
// cannot be played is said under a caption about the replay, naming it as it was given. The
// page calls window.VortanReplay.prepare(Module) once its Module is made, before the program
// is loaded.
'use strict';
window.VortanReplay = { prepare };
function prepare(Module) {
  const params = new URLSearchParams(location.search);
  const playPath = '/play.vrp';
  const recordPath = '/recording.vrp';
  const fetchPatience = 30000;  // milliseconds without a byte after which a fetch is given up
  const quoted = window.VortanParameters.quoted;

  // playing, recording: what this run does; name: the replay as it was given (its address or
  // file name); verdict: "N frames, all equal", "frame K differs", a refusal, or null while
  // none is known; equal: true, false or null; frame: the first differing frame; recorded: the
  // recorded file's text once the run has ended; error: a replay not read; link: the address
  // that Copy link made, or null; linkMessage: what the page said of it.
  const state = { playing: false, recording: params.has('record'), name: null, verdict: null, equal: null, frame: null, recorded: null, error: null, link: null, linkMessage: null };
  window.VortanReplay.state = state;
  // A run that plays or records keeps its replay line in sight in a small window.
  document.getElementById('player').classList.toggle('replaying', state.recording || params.has('play') || params.has('dropped') || params.has('run'));

  const bar = document.getElementById('replay');
  const verdictText = document.createElement('b');
  verdictText.id = 'replay-verdict';
  verdictText.setAttribute('role', 'status');

  function button(label, id, action) {
    const made = document.createElement('button');
    made.type = 'button';
    made.id = id;
    made.textContent = label;
    made.addEventListener('click', action);
    bar.append(made);
    return made;
  }

  // The page again with the query changed: replay parameters taken away, others kept.
  function reloadWith(changes) {
    const next = new URLSearchParams(location.search);
    for (const name of ['play', 'dropped', 'record', 'run']) next.delete(name);
    for (const [name, value] of Object.entries(changes)) next.set(name, value);
    location.search = next.toString().replace(/=(&|$)/g, '$1');
  }

  // A file from the disk plays after a reload, which starts the demo again from frame 1; it
  // waits in this browser's IndexedDB, which holds files of any size the program plays.
  function playFile(file) {
    file.arrayBuffer()
      .then((bytes) => window.VortanReplayStore.put(bytes))
      .then(() => reloadWith({ dropped: file.name }), (error) => {
        Module.replayFailed('This replay cannot be played', quoted(file.name) + ': the page could not keep it (' + error.message + ')');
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
  const stop = state.recording ? button('Stop', 'replay-stop', () => Module.stopRecording()) : null;
  if (!state.recording) button('Record', 'replay-record', () => reloadWith({ record: '' }));
  // A link to the run played, or to the one recorded once it has ended.
  const copy = button('Copy link', 'replay-link', copyLink);
  copy.disabled = true;
  const linkText = document.createElement('span');
  linkText.id = 'replay-link-message';
  linkText.setAttribute('role', 'status');
  bar.append(verdictText, linkText);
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
    else if (/^replay: the frames differ from the link's/.test(line)) setVerdict("the frames differ from the link's", false, null);
    else if ((match = /^vortan: replay (.*)$/.exec(line))) setVerdict('refused: ' + named(match[1]), false, null);
  }
  for (const name of ['print', 'printErr']) {
    const shown = Module[name];
    Module[name] = function (line) { watch(line); shown(line); };
  }

  // The program names the replay by the page's own path for it: people know it by theirs.
  function named(text) {
    return text.startsWith(playPath) ? quoted(state.name) + text.slice(playPath.length) : text;
  }

  // What the page says of a start that the replay made fail: { caption, text }, or null when
  // it was not the replay's. refusal: the program's line about a bad option ("replay FILE:
  // line N: ..."); text: an error box's.
  window.VortanReplay.explainRefusal = function (refusal) {
    const refused = /^replay (.*)$/.exec(refusal);
    if (state.playing && refused && params.has('run')) return { caption: 'This link cannot be played', text: refused[1] };
    return state.playing && refused ? { caption: 'This replay cannot be played', text: named(refused[1]) } : null;
  };
  window.VortanReplay.explain = function (text) {
    if (state.playing && /^This replay was made with other assets/.test(text)) {
      setVerdict('made with other assets', false, null);
      return {
        caption: 'This replay was made with other assets',
        text: quoted(state.name) + ': made with other pictures or another model than this page has (img/lsd-1.bmp, img/lsd-2.bmp, ' +
          'mesh/tank1.plg); the file holds one digest of all three, so it cannot say which of them differ.\n\n' + text,
      };
    }
    return null;
  };

  // The recording is taken out of the file system when the run has ended, and offered; Stop
  // becomes Record again.
  const finished = Module.onFinish;
  Module.onFinish = function (status) {
    if (finished) finished(status);
    if (stop) {
      stop.textContent = 'Record again';
      stop.id = 'replay-record';
      stop.onclick = () => reloadWith({ record: '' });
    }
    if (!state.recording || !Module.FS.analyzePath(recordPath).exists) return;
    // The browser's file system gives the new file no permissions (its umask is all ones).
    Module.FS.chmod(recordPath, 0o644);
    const text = Module.FS.readFile(recordPath, { encoding: 'utf8' });
    state.recorded = text;
    linkSource = recordPath;
    copy.disabled = false;
    const link = document.createElement('a');
    link.id = 'replay-download';
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'vortan.vrp';
    link.textContent = 'the recording';
    bar.append(link);
    link.click();
  };
  if (state.recording) Module.arguments.push('--record', recordPath);

  // The file whose run Copy link carries: the replay played, or the recording once written.
  let linkSource = null;
  function sayLink(message) {
    state.linkMessage = message;
    linkText.textContent = message;
  }
  // The address of this page with the run alone in its query: the program makes the run part,
  // with the room the address leaves it; a run too long is refused with the file suggested.
  function copyLink() {
    const base = location.origin + location.pathname + '?run=';
    let address = null;
    if (params.has('run')) {
      address = base + params.get('run');
    } else if (linkSource !== null) {
      const text = Module.ccall('vortanRunLink', 'string', ['string', 'number'], [linkSource, 32000 - base.length]);
      if (text.startsWith('!')) return sayLink('No link: ' + text.slice(1));
      address = base + text;
    }
    if (address === null) return;
    state.link = address;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(address) : Promise.reject(new Error('no clipboard'));
    copied.then(() => sayLink('Link copied (' + address.length + ' characters)'),
      () => sayLink('Copy this link: ' + address));
  }

  // The replay goes into the file system before the program starts; one that cannot be had
  // is said, and the program is not started.
  function provide(bytesPromise, name, caption) {
    state.playing = true;
    state.name = name;
    Module.arguments.push('--play', playPath);
    Module.preRun = (Module.preRun || []).concat(function () {
      Module.addRunDependency('replay');
      bytesPromise.then((bytes) => {
        Module.FS.writeFile(playPath, bytes);
        linkSource = playPath;
        copy.disabled = false;
        Module.removeRunDependency('replay');
      }, (error) => {
        state.error = quoted(name) + ': ' + error.message;
        setVerdict('cannot read ' + state.error, false, null);
        Module.replayFailed(caption, state.error);
      });
    });
  }

  // The replay at an address, given up after fetchPatience without a byte.
  async function fetchReplay(url) {
    const abort = new AbortController();
    let timer = 0;
    let late = false;
    const wait = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { late = true; abort.abort(); }, fetchPatience);
    };
    const gaveUp = () => new Error('no answer in ' + fetchPatience / 1000 + ' seconds');
    wait();
    try {
      let response;
      try {
        response = await fetch(url, { signal: abort.signal });
      } catch (error) {
        throw late ? gaveUp() : new Error('it could not be fetched (' + error.message + ')');
      }
      if (!response.ok) throw new Error('the server answered HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : ''));
      const reader = response.body.getReader();
      const chunks = [];
      let total = 0;
      for (;;) {
        let part;
        try {
          part = await reader.read();
        } catch (error) {
          throw late ? gaveUp() : new Error('it stopped coming (' + error.message + ')');
        }
        if (part.done) break;
        wait();
        chunks.push(part.value);
        total += part.value.length;
      }
      const bytes = new Uint8Array(total);
      let at = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      return bytes;
    } finally {
      clearTimeout(timer);
    }
  }

  if (params.has('run')) {
    // The program reads the run from the whole address, whose length it checks too; a link
    // that cannot be read is refused there.
    state.playing = true;
    state.name = 'the link';
    Module.arguments.push('--play-link', location.href);
    copy.disabled = false;
  } else if (params.has('play')) {
    provide(fetchReplay(params.get('play')), params.get('play'), 'The replay could not be fetched');
  } else if (params.has('dropped')) {
    const kept = window.VortanReplayStore.get().then((bytes) => {
      if (bytes === null) throw new Error('the page no longer has this file: pick or drop it again');
      return new Uint8Array(bytes);
    });
    provide(kept, params.get('dropped'), 'This replay cannot be played');
  }
}

// The replay picked or dropped, kept in this browser's IndexedDB across the reload that plays
// it: put(bytes) and get() (null when there is none), promises both.
window.VortanReplayStore = (function () {
  const key = 'replay';
  function open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('vortan', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error || new Error('no IndexedDB'));
    });
  }
  function run(mode, act) {
    return open().then((db) => new Promise((resolve, reject) => {
      const transaction = db.transaction('files', mode);
      const request = act(transaction.objectStore('files'));
      transaction.oncomplete = () => { db.close(); resolve(request.result); };
      transaction.onerror = () => { db.close(); reject(transaction.error || new Error('IndexedDB failed')); };
      transaction.onabort = () => { db.close(); reject(transaction.error || new Error('IndexedDB gave up')); };
    }));
  }
  return {
    put: (bytes) => run('readwrite', (store) => store.put(bytes, key)),
    get: () => run('readonly', (store) => store.get(key)).then((bytes) => (bytes === undefined ? null : bytes)),
  };
})();
