// The replay player's controls in the panel, shown only while a replay plays: a seek bar over
// the replay's frames with its time and frame, a frame back and on, slower and faster. They
// drive the program's player (src/run/played_replay.cpp) through ccall; the buttons press its
// keys, as the keyboard does.
'use strict';
window.VortanPlayerControls = { prepare };
function prepare(Module) {
  const box = document.getElementById('player-controls');
  const seek = document.getElementById('seek');
  const readout = document.getElementById('seek-readout');
  const keys = { 'player-back': 'COMMA', 'player-on': 'PERIOD', 'player-slower': 'LBRACKET', 'player-faster': 'RBRACKET' };
  let dragging = false;  // a finger or the mouse holds the bar: the frame shown does not move it
  let timer = 0;

  const runs = () => Module.running && Module.finishStatus === undefined;
  const number = (name) => Module.ccall(name, 'number', [], []);

  function press(key) {
    if (!runs()) return;
    for (const down of [1, 0]) Module.ccall('webTouchKey', null, ['string', 'number'], [key, down]);
  }
  for (const [id, key] of Object.entries(keys)) document.getElementById(id).addEventListener('click', () => press(key));

  seek.addEventListener('input', () => {
    if (!runs()) return;
    Module.ccall('vortanPlayerSeek', null, ['number'], [Number(seek.value)]);
    Module.ccall('webWake', null, [], []);
  });
  seek.addEventListener('pointerdown', () => { dragging = true; });
  for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) seek.addEventListener(name, () => { dragging = false; });

  function show(shown) {
    if (box.hidden === !shown) return;
    box.hidden = !shown;
    window.VortanLayout.fit();
  }

  // The bar follows the frame shown (not while held, nor while a landing waits).
  function update() {
    if (Module.finishStatus !== undefined) {
      clearInterval(timer);
      show(false);
      return;
    }
    if (!Module.running) return;
    const length = number('vortanPlayerLength');
    if (length === 0) {
      clearInterval(timer);  // this run has no player
      return;
    }
    if (Number(seek.max) !== length) seek.max = String(length);
    const frame = number('vortanPlayerFrame');
    if (frame > 0 && !dragging && Number(seek.value) !== frame) seek.value = String(frame);
    const line = Module.ccall('vortanPlayerReadout', 'string', [], []).replace(/ {2,}/g, ' · ');
    if (readout.textContent !== line) {
      readout.textContent = line;
      seek.setAttribute('aria-valuetext', line);
    }
    show(true);
  }
  timer = setInterval(update, 100);
}
