// The page around the demo: the query parameters as options and pace, the flashing notice's
// choice, the program started with them, its error boxes as a dialog whose error stays on the
// page after a failed start, its output, the offline copy, and window.vortan for those who
// watch it.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const output = document.getElementById('output');
  const dialog = document.getElementById('error');
  const layout = window.VortanLayout;
  const controls = window.VortanControls;
  const loading = window.VortanLoading;

  function show(line) {
    output.textContent += line + '\n';
    output.hidden = false;
  }

  let errorText = null;
  let failed = false;
  function showBox(caption, text) {
    errorText = text.replace(/\s+$/, '');
    document.getElementById('error-caption').textContent = caption.replace(/\s+$/, '');
    document.getElementById('error-text').textContent = errorText;
    if (!dialog.open) dialog.showModal();
  }

  // After a failed start the error stays where the picture would be, on every screen.
  function showFailure(caption, text) {
    failed = true;
    loading.finished();
    controls.finish();
    document.getElementById('failure-caption').textContent = caption.replace(/\s+$/, '');
    document.getElementById('failure-text').textContent = text.replace(/\s+$/, '');
    document.getElementById('failure').hidden = false;
  }

  function fail(caption, text) {
    showBox(caption, text);
    showFailure(caption, text);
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
    loading.begin();
    window.VortanNotice.whenChosen(parameters.given, (reduced) => startProgram(parameters, reduced));
  }

  function startProgram(parameters, reduced) {
    const refusals = [];
    let boxCaption = null;
    let pictures = 0;
    window.Module = {
      canvas: canvas,
      arguments: parameters.args.concat(reduced ? ['--reduce-flashing'] : []),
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
      onPicture: function (bytes, width, height) {
        window.VortanPresent.picture(bytes, width, height);
        if (pictures++ === 0) {
          loading.finished();
          keepOfflineCopy();
        }
      },
      onActive: function (active) { controls.showPaused(!active && !failed && Module.finishStatus === undefined); },
      onFinish: function () {
        controls.finish();
        if (parameters.bench) Module.print(presentReport());
      },
      errorBox: function (caption, text) {
        const replay = window.VortanReplay.explain(text);
        boxCaption = replay ? replay.caption : caption;
        showBox(boxCaption, replay ? replay.text : text);
      },
      replayFailed: fail,
      // A recording's Stop ends the run even while the page's pause holds it.
      stopRecording: function () {
        if (controls.pause.byPerson) controls.togglePause();
        if (Module._vortanClose) Module._vortanClose();
      },
      // Once main has returned: the loop runs, or the start failed.
      postRun: [function () {
        if (Module.running) return;
        const replay = refusals.length > 0 ? window.VortanReplay.explainRefusal(refusals[0]) : null;
        if (replay) fail(replay.caption, replay.text);
        else if (refusals.length > 0) refuseParameters(window.VortanParameters.lineForRefusal(refusals[0], parameters.given));
        else if (errorText !== null) showFailure(boxCaption || 'Error', errorText);
      }],
    };
    controls.start(function (key, down) {
      if (Module.running && Module.finishStatus === undefined) Module.ccall('webTouchKey', null, ['string', 'number'], [key, down ? 1 : 0]);
    }, function (paused) {
      if (!Module.running || Module.finishStatus !== undefined) return;
      if (playerPaused() === null) Module.ccall('webSetPaused', null, ['number'], [paused ? 1 : 0]);
      else if (playerPaused() !== paused) for (const down of [1, 0]) Module.ccall('webTouchKey', null, ['string', 'number'], ['P', down]);
    }, playerPaused);
    // A replay's player pauses in the program, as in a window, so that its keys land on frames
    // while paused and its readout says so: P goes to it. Whether it is paused; null without one.
    function playerPaused() {
      if (!Module.running || Module.finishStatus !== undefined || Module.ccall('vortanPlayerLength', 'number', [], []) === 0) return null;
      return Module.ccall('vortanPlayerPaused', 'number', [], []) !== 0;
    }
    window.VortanReplay.prepare(window.Module);
    window.VortanPlayerControls.prepare(window.Module);
    loading.hand(window.Module).then(() => {
      const script = document.createElement('script');
      script.src = 'vortan.js';
      script.onerror = () => fail('The demo could not be loaded', 'vortan.js: it could not be fetched');
      document.body.appendChild(script);
    }, (error) => fail('The demo could not be loaded', error.message));
  }

  // The page, the program and its data kept by a service worker: the page works offline after
  // one visit. It is asked for once the first frame is shown, so that its copy does not slow
  // the first visit's start, nor a new copy take the place of this one while this page still
  // loads from it. Every visit that a copy serves asks then whether a newer version is there.
  // Whenever the copy that serves the page is of another version than the page (version.js),
  // a newer one has taken its place: the page says so and offers a reload, never forcing one
  // on a run. Pages on a plain http address other than this machine have no copy.
  const servedByCopy = 'serviceWorker' in navigator && navigator.serviceWorker.controller !== null;
  let copyAsked = false;
  function keepOfflineCopy() {
    if (copyAsked || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    copyAsked = true;
    navigator.serviceWorker.addEventListener('controllerchange', compareVersions);
    compareVersions();
    // A visit that a copy serves asks its registration for an update directly: registering
    // again waits behind the browser's own check of the worker, and was seen to hang there.
    const asked = servedByCopy
      ? navigator.serviceWorker.getRegistration().then((registration) => registration && registration.update())
      : navigator.serviceWorker.register('service-worker.js');
    asked.catch((error) => console.warn('no offline copy: ' + error.message));
  }

  function compareVersions() {
    const worker = navigator.serviceWorker.controller;
    if (!worker) return;
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => {
      if (event.data !== window.VortanSiteVersion) offerReload();
    };
    worker.postMessage('version', [channel.port2]);
  }

  function offerReload() {
    const line = document.getElementById('update');
    if (line.childElementCount > 0) return;
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'update-reload';
    button.textContent = 'reload';
    button.addEventListener('click', () => location.reload());
    line.replaceChildren('A new version is ready: ', button);
  }

  // The present's time on the page's thread and the page's long tasks (over 50 ms) since it
  // opened: the line after the program's report of a ?bench run.
  const longTasks = { count: 0, longest: 0 };
  if (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes.includes('longtask')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        longTasks.count += 1;
        longTasks.longest = Math.max(longTasks.longest, entry.duration);
      }
    }).observe({ type: 'longtask', buffered: true });
  }
  function presentStats() {
    const timing = window.VortanPresent.timing;
    const smooth = document.getElementById('smooth');
    return {
      way: window.VortanPresent.webgl ? 'webgl' : layout.state.crisp ? '2d crisp' : '2d smooth',
      width: smooth.hidden ? canvas.width * layout.state.scale : smooth.width,
      height: smooth.hidden ? canvas.height * layout.state.scale : smooth.height,
      presents: timing.presents,
      mean: timing.presents > 0 ? timing.milliseconds / timing.presents : 0,
      worst: timing.worst,
      longTasks: longTasks.count,
      longestTask: longTasks.longest,
    };
  }
  function presentReport() {
    const stats = presentStats();
    return 'present (' + stats.way + ', ' + stats.width + 'x' + stats.height + ' device pixels): ' + stats.presents + ' pictures, mean ' +
      stats.mean.toFixed(2) + ' ms, worst ' + stats.worst.toFixed(2) + ' ms on the page\'s thread; long tasks: ' + stats.longTasks +
      (stats.longTasks > 0 ? ' (longest ' + stats.longestTask.toFixed(0) + ' ms)' : '');
  }

  // frame: frames presented; done: the loop has ended (after the last frame of ?frames=N,
  // which the canvas keeps); error: the text of the last error box, such as a failed start;
  // waiting: the loop is paused until an event; callbacks: the loop's calls so far; active:
  // the demo runs (not paused for the focus or the page's visibility); paused: the page's own
  // pause holds it; failed: the start failed; arguments: the program's command line;
  // received: bytes of the program's files so far; latestFrameStart: the latest milliseconds
  // into an animation callback at which a frame after its first began; present: how the
  // picture is shown and what that took (as the ?bench report says).
  window.vortan = {
    get present() { return presentStats(); },
    get frame() { return (window.Module && Module.presentedFrames) || 0; },
    get done() { return window.Module !== undefined && Module.finishStatus !== undefined; },
    get error() { return errorText; },
    get waiting() { return window.Module !== undefined && Module.waiting === true; },
    get callbacks() { return (window.Module && Module.callbacks) || 0; },
    get active() { return window.Module !== undefined && Module.active === true; },
    get paused() { return controls.pause.byPerson; },
    get failed() { return failed; },
    get arguments() { return window.Module ? Module.arguments.slice() : null; },
    get received() { return loading.received; },
    get latestFrameStart() { return (window.Module && Module.latestFrameStart) || 0; },
    layout: layout.state,
    get replay() { return window.VortanReplay.state || null; },
  };
})();
