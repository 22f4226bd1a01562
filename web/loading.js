// The program's two large files fetched by the page itself, compressed (NAME.gz, made at build
// time), counted as they come for the loading line and handed to the module: vortan.wasm as
// its binary, vortan.data as its preloaded package. The line says how much has come until
// the first frame, and says so when a file cannot be had.
'use strict';
(function () {
  const line = document.getElementById('loading');
  const names = ['vortan.wasm', 'vortan.data'];
  const received = new Map();  // name: bytes received so far
  const sizes = new Map();     // name: bytes in all, when the server says
  let files = null;            // the promise of Map(name: bytes)
  let waitingForFrame = true;

  const megabytes = (bytes) => (bytes / 1e6).toFixed(1) + ' MB';

  // The line is a live region: it is heard each time it changes, so the count changes it at
  // most once in a spell, the last count shown when the spell ends.
  const spell = 3000;  // milliseconds
  let lastShown = -Infinity;
  let pending = null;
  function update() {
    if (!waitingForFrame || pending !== null) return;
    const wait = lastShown + spell - performance.now();
    if (wait > 0) {
      pending = setTimeout(() => {
        pending = null;
        update();
      }, wait);
      return;
    }
    lastShown = performance.now();
    let got = 0;
    let all = 0;
    for (const name of names) {
      got += received.get(name) || 0;
      all += sizes.get(name) || 0;
    }
    const known = names.every((name) => sizes.has(name));
    line.textContent = 'Loading the demo: ' + (known && all >= got ? megabytes(got) + ' of ' + megabytes(all) : megabytes(got)) + ' received';
  }

  // Servers that send .gz files as they are leave them compressed; others decode them on the
  // way (Content-Encoding): the bytes say which.
  async function decompressed(bytes) {
    if (bytes.length < 2 || bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  async function fetchCounted(name) {
    const address = name + '.gz';
    let response;
    try {
      response = await fetch(address);
    } catch (error) {
      throw new Error(address + ': the network did not answer (' + error.message + ')');
    }
    if (!response.ok) throw new Error(address + ': the server answered HTTP ' + response.status);
    const length = Number(response.headers.get('Content-Length'));
    if (length > 0 && !response.headers.get('Content-Encoding')) sizes.set(name, length);
    const reader = response.body.getReader();
    const chunks = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      total += value.length;
      received.set(name, total);
      update();
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return decompressed(bytes);
  }

  // Starts fetching at once, while the page waits for anything else (the flashing notice).
  function begin() {
    update();
    files = Promise.all(names.map((name) => fetchCounted(name).then((bytes) => [name, bytes]))).then((pairs) => new Map(pairs));
    files.catch(() => {});  // said when handed
  }

  // Resolves once the files are in the module; rejects with what went wrong.
  async function hand(Module) {
    const got = await files;
    Module.wasmBinary = got.get('vortan.wasm');
    Module.getPreloadedPackage = (name) => {
      const bytes = got.get('vortan.data');
      return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    };
    clearTimeout(pending);
    pending = null;
    if (waitingForFrame) line.textContent = 'Starting the demo…';
  }

  // The first frame is shown, or the start failed: the line goes.
  function finished() {
    waitingForFrame = false;
    clearTimeout(pending);
    line.textContent = '';
  }

  window.VortanLoading = { begin, hand, finished, get received() { let got = 0; for (const bytes of received.values()) got += bytes; return got; } };
})();
