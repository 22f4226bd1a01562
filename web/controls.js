// The controls around the picture: touch buttons that hold keys, the line about the keys for
// this device, the pause sign, and taps on the page that give the picture the keys.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const touch = document.getElementById('touch');
  const keysLine = document.getElementById('keys');
  const pausedSign = document.getElementById('paused');
  const hasTouch = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  let padSeen = false;
  let pressKey = () => {};  // set once the program runs

  function describeKeys() {
    const parts = hasTouch
      ? ['Hold <b>SPACE</b> to melt the picture', '<b>R</b> takes a new snapshot', '<b>UP</b> / <b>DOWN</b> move the camera']
      : ['<b>SPACE</b> (held) melts the picture', '<b>R</b> takes a new snapshot', '<b>UP</b> / <b>DOWN</b> move the camera'];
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
    if (event.target === canvas || event.target.closest('button, dialog, pre, a')) return;
    event.preventDefault();
    canvas.focus({ preventScroll: true });
  });

  function showPaused(paused) {
    pausedSign.hidden = !paused;
  }

  function start(press) {
    pressKey = press;
  }

  touch.hidden = !hasTouch;
  for (const button of touch.querySelectorAll('button')) holdWhilePressed(button);
  window.addEventListener('gamepadconnected', () => {
    padSeen = true;
    describeKeys();
    window.VortanLayout.fit();
  });
  describeKeys();

  window.VortanControls = { start, showPaused, hasTouch };
})();
