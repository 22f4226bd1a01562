// The page around the demo: query parameters as options, the canvas's whole-number scale, the
// error box as a dialog, the program's output, and window.vortan for those who watch it.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const keysLine = document.getElementById('keys');
  const output = document.getElementById('output');
  const dialog = document.getElementById('error');

  // ?frames=60&hold=SPACE@1-100&bench gives --frames 60 --hold SPACE@1-100 --bench.
  const valued = ['frames', 'hold', 'freeze', 'data'];
  const flags = ['bench'];
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const [name, value] of params) {
    if (valued.includes(name)) args.push('--' + name, value);
    else if (flags.includes(name)) args.push('--' + name);
    else if (['play', 'dropped', 'record'].includes(name)) continue;  // web/replay.js takes these
    else console.warn('vortan: query parameter "' + name + '" is not an option of the page');
  }

  function show(line) {
    output.textContent += line + '\n';
    if (output.hidden) {
      output.hidden = false;
      fit();
    }
  }

  // The largest whole multiple of the picture that fits beside the line about the keys.
  function fit() {
    const roomHeight = window.innerHeight - keysLine.offsetHeight - (output.hidden ? 0 : output.offsetHeight) - 16;
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth / canvas.width, roomHeight / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  let errorText = null;
  window.Module = {
    canvas: canvas,
    arguments: args,
    benchMilliseconds: params.has('bench') ? 12 : 0,
    print: function (line) { console.log(line); show(line); },
    printErr: function (line) { console.warn(line); show(line); },
    onCanvasSize: fit,
    errorBox: function (caption, text) {
      errorText = text.replace(/\s+$/, '');
      document.getElementById('error-caption').textContent = caption.replace(/\s+$/, '');
      document.getElementById('error-text').textContent = errorText;
      if (!dialog.open) dialog.showModal();
    },
  };

  // frame: frames presented; done: the loop has ended (after the last frame of ?frames=N,
  // which the canvas keeps); error: the text of the last error box, such as a failed start;
  // waiting: the loop is paused until an event; callbacks: the loop's calls so far.
  window.vortan = {
    get frame() { return Module.presentedFrames || 0; },
    get done() { return Module.finishStatus !== undefined; },
    get error() { return errorText; },
    get waiting() { return Module.waiting === true; },
    get callbacks() { return Module.callbacks || 0; },
  };
})();
