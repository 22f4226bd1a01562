// The controls around the picture: touch buttons that hold keys, the line about the keys for
// this device, the page's own pause (P, the Pause key and its button), the pause sign, and taps
// on the page that give the picture the keys.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const touch = document.getElementById('touch');
  const keysLine = document.getElementById('keys');
  const pausedSign = document.getElementById('paused');
  const pauseButton = document.getElementById('pause');
  const hasTouch = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  let padSeen = false;
  let pressKey = () => {};  // set once the program runs
  let setPaused = null;     // the program's pause, set once it runs; null before and after
  let programPaused = () => null;  // whether a replay's player holds the program paused
  const pause = { byPerson: false, waitingForFocus: false };

  // While a replay plays the demo's keys come from it, and the player's keys move through it.
  const query = new URLSearchParams(location.search);
  const replayPlays = ['play', 'dropped', 'run'].some((name) => query.has(name)) && !query.has('record');
  function describeKeys() {
    const parts = replayPlays && !hasTouch
      ? ['<b>P</b> pauses', '<b>.</b> / <b>,</b> a frame on / back', '<b>→</b> / <b>←</b> a second (Shift: ten)', '<b>Home</b> / <b>End</b>',
        '<b>0</b>–<b>9</b> 0–90%', '<b>]</b> / <b>[</b> faster / slower, <b>=</b> 1x']
      : replayPlays
      ? ['The replay plays its own keys', '<b>Seek</b> and the buttons below move through it', '<b>Pause</b> stops the picture']
      : hasTouch
      ? ['Hold <b>SPACE</b> to melt the picture', '<b>R</b> takes a new snapshot', '<b>UP</b> / <b>DOWN</b> move the camera', '<b>Pause</b> stops the picture']
      : ['<b>SPACE</b> (held) melts the picture', '<b>R</b> takes a new snapshot', '<b>UP</b> / <b>DOWN</b> move the camera', '<b>P</b> / <b>Pause</b> pauses'];
    if (padSeen) parts.push('pad: bottom button melts, right button takes a snapshot, d-pad moves');
    keysLine.innerHTML = parts.join(' · ');
  }

  // Each button holds its key while any finger (or the mouse) is on it; fingers on other
  // buttons are their own.
  function holdWhilePressed(button) {
    const pointers = new Set();
    const update = () => {
      const held = pointers.size > 0;
      if (held === button.classList.contains('held')) return;
      button.classList.toggle('held', held);
      pressKey(button.dataset.key, held);
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();  // no focus taken from the picture, no text selection
      button.setPointerCapture(event.pointerId);
      pointers.add(event.pointerId);
      canvas.focus({ preventScroll: true });
      update();
    });
    for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(name, (event) => {
        pointers.delete(event.pointerId);
        update();
      });
    }
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // A tap or click anywhere on the page but a control or the text gives the picture the keys,
  // so that a tap on the margin never pauses the demo.
  document.addEventListener('pointerdown', (event) => {
    if (event.target === canvas || event.target.closest('button, input, dialog, pre, a')) return;
    event.preventDefault();
    canvas.focus({ preventScroll: true });
  });

  // The sign says why the demo stands still; it is a live region, so it is also heard.
  // A replay's player says its pause in its readout, as in a window: no sign over the picture.
  function showSign() {
    const text = pause.byPerson && programPaused() === null ? (hasTouch ? 'Paused: Resume goes on' : 'Paused: P or Resume goes on')
      : pause.waitingForFocus ? 'Paused: click or tap the picture, or Tab to it' : '';
    if (pausedSign.textContent !== text) pausedSign.textContent = text;
    pauseButton.textContent = pause.byPerson ? 'Resume (P)' : 'Pause (P)';
    pauseButton.setAttribute('aria-pressed', pause.byPerson ? 'true' : 'false');
  }

  // The demo waits for the focus to come back to the picture or a control beside it (or for
  // the page to be shown); a control never pauses it unless it is Pause.
  // The picture's focus ring: shown when the keyboard brought the focus (Tab), not for a click,
  // a tap or the page's own focusing at the start, where the ring would only cover the picture.
  let byKeyboard = false;
  window.addEventListener('keydown', (event) => { if (event.key === 'Tab') byKeyboard = true; }, true);
  window.addEventListener('pointerdown', () => { byKeyboard = false; }, true);
  canvas.addEventListener('focus', () => canvas.classList.toggle('keyboard-focus', byKeyboard));
  canvas.addEventListener('blur', () => canvas.classList.remove('keyboard-focus'));

  function showPaused(paused) {
    pause.waitingForFocus = paused;
    showSign();
  }

  function togglePause() {
    if (!setPaused) return;
    const now = programPaused();  // a replay's player may have paused itself (a step, the end)
    pause.byPerson = now === null ? !pause.byPerson : !now;
    setPaused(pause.byPerson);
    showSign();
  }

  // press(key, down): holds a key in the program; paused(on): the program's pause; isPaused():
  // whether the program holds itself paused (a replay's player), null when it does not.
  function start(press, paused, isPaused = () => null) {
    pressKey = press;
    setPaused = paused;
    programPaused = isPaused;
    pauseButton.disabled = false;
  }

  // The run has ended: nothing left to pause.
  function finish() {
    setPaused = null;
    pause.byPerson = false;
    pause.waitingForFocus = false;
    pauseButton.disabled = true;
    showSign();
  }

  // P and Pause are the page's own keys: the program never sees them.
  const pauseKeys = new Set(['KeyP', 'Pause']);
  for (const type of ['keydown', 'keyup']) {
    window.addEventListener(type, (event) => {
      if (!pauseKeys.has(event.code) || event.target.closest('dialog')) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (type === 'keydown' && !event.repeat) togglePause();
    }, true);
  }
  // "More" in a small window shows what waits behind it, and hides it again.
  const moreButton = document.getElementById('more-button');
  moreButton.addEventListener('click', () => {
    const open = document.getElementById('player').classList.toggle('more');
    moreButton.setAttribute('aria-expanded', open ? 'true' : 'false');
    moreButton.textContent = open ? 'Less' : 'More';
    window.VortanLayout.fit();
  });
  pauseButton.disabled = true;
  pauseButton.addEventListener('click', () => {
    togglePause();
    canvas.focus({ preventScroll: true });
  });

  touch.hidden = !hasTouch || replayPlays;  // a replay's keys come from it
  for (const button of touch.querySelectorAll('button')) holdWhilePressed(button);
  window.addEventListener('gamepadconnected', () => {
    padSeen = true;
    describeKeys();
    window.VortanLayout.fit();
  });
  describeKeys();

  window.VortanControls = { start, finish, showPaused, togglePause, pause, hasTouch };
})();
