// The page around the demo: the query parameters as options and pace, the program started
// with them, its error boxes as a dialog whose error stays on the page after a failed start,
// its output, and window.vortan for those who watch it.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const output = document.getElementById('output');
  const dialog = document.getElementById('error');
  const layout = window.VortanLayout;
  const controls = window.VortanControls;

  function show(line) {
    output.textContent += line + '\n';
    if (output.hidden) {
      output.hidden = false;
      layout.fit();
    }
  }

  let errorText = null;
  let failed = false;
  function showBox(caption, text) {
    errorText = text.replace(/\s+$/, '');
    document.getElementById('error-caption').textContent = caption.replace(/\s+$/, '');
    document.getElementById('error-text').textContent = errorText;
    if (!dialog.open) dialog.showModal();
  }

  // After a failed start the error stays where the picture would be.
  function showFailure(caption, text) {
    failed = true;
    controls.showPaused(false);
    document.getElementById('failure-caption').textContent = caption.replace(/\s+$/, '');
    document.getElementById('failure-text').textContent = text.replace(/\s+$/, '');
    document.getElementById('failure').hidden = false;
  }

  function refuseParameters(line) {
    const caption = 'This page cannot use its address';
    showBox(caption, line + '\n\n' + window.VortanParameters.listText());
    showFailure(caption, line);
  }

  layout.fit();
  const parameters = window.VortanParameters.read(location.search);
  if (parameters.error) {
    refuseParameters(parameters.error);
  } else {
    startProgram(parameters);
  }

  function startProgram(parameters) {
    const refusals = [];
    let boxCaption = null;
    window.Module = {
      canvas: canvas,
      arguments: parameters.args,
      framesPerSecond: parameters.fps,
      benchMilliseconds: parameters.bench ? 12 : 0,
      print: function (line) { console.log(line); show(line); },
      // The program's lines about a bad option are the page's to say in its own words.
      printErr: function (line) {
        console.warn(line);
        if (/^vortan: /.test(line)) refusals.push(line.slice(8));
        else if (refusals.length === 0) show(line);
      },
      onCanvasSize: layout.fit,
      onPicture: layout.drawSmooth,
      onActive: function (active) { controls.showPaused(!active && !failed && Module.finishStatus === undefined); },
      onFinish: function () { controls.showPaused(false); },
      errorBox: function (caption, text) {
        boxCaption = caption;
        showBox(caption, text);
      },
      // Once main has returned: the loop runs, or the start failed.
      postRun: [function () {
        if (Module.running) return;
        if (refusals.length > 0) refuseParameters(window.VortanParameters.lineForRefusal(refusals[0], parameters.given));
        else if (errorText !== null) showFailure(boxCaption || 'Error', errorText);
      }],
    };
    controls.start(function (key, down) {
      if (Module.running && Module.finishStatus === undefined) Module.ccall('webTouchKey', null, ['string', 'number'], [key, down ? 1 : 0]);
    });
    window.VortanReplay.prepare(window.Module);
    const script = document.createElement('script');
    script.src = 'vortan.js';
    document.body.appendChild(script);
  }

  // frame: frames presented; done: the loop has ended (after the last frame of ?frames=N,
  // which the canvas keeps); error: the text of the last error box, such as a failed start;
  // waiting: the loop is paused until an event; callbacks: the loop's calls so far; active:
  // the demo runs (not paused for the focus or the page's visibility); failed: the start failed.
  window.vortan = {
    get frame() { return (window.Module && Module.presentedFrames) || 0; },
    get done() { return window.Module !== undefined && Module.finishStatus !== undefined; },
    get error() { return errorText; },
    get waiting() { return window.Module !== undefined && Module.waiting === true; },
    get callbacks() { return (window.Module && Module.callbacks) || 0; },
    get active() { return window.Module !== undefined && Module.active === true; },
    get failed() { return failed; },
    layout: layout.state,
    get replay() { return window.VortanReplay.state || null; },
  };
})();
