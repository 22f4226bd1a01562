// The photosensitivity notice and the choice of reduced flashing: on a first visit, before
// anything moves, what flashes and two choices (start with reduced flashing, first and focused,
// or start), the choice remembered in this browser; nothing in the address skips the notice, as
// the person who opens a link has not seen it; ?reduce-flashing or the page's own check box
// starts the program with reduced flashing.
'use strict';
(function () {
  const storageKey = 'vortan-flashing';  // "plain" or "reduced", once chosen in this browser
  const notice = document.getElementById('notice');
  const reducedButton = document.getElementById('start-reduced');
  const plainButton = document.getElementById('start-plain');
  const box = document.getElementById('reduced-flashing-box');

  // A touch screen has no P: its Pause button is named instead.
  if (window.VortanControls.hasTouch) document.getElementById('notice-pause').textContent = 'The Pause button pauses.';

  // Storage may be refused (a private window, a policy): the page then asks on every visit.
  function stored() {
    try { return window.localStorage.getItem(storageKey); } catch (error) { return null; }
  }
  function remember(choice) {
    try { window.localStorage.setItem(storageKey, choice); } catch (error) { /* asked again next time */ }
  }

  // The notice, the reduced choice first and focused for everyone: Enter never starts the
  // flashing demo by accident.
  function ask(chosen) {
    const pick = (reduced) => {
      remember(reduced ? 'reduced' : 'plain');
      notice.hidden = true;
      document.getElementById('player').inert = false;
      chosen(reduced);
    };
    reducedButton.addEventListener('click', () => pick(true), { once: true });
    plainButton.addEventListener('click', () => pick(false), { once: true });
    document.getElementById('player').inert = true;
    notice.hidden = false;
    reducedButton.focus();
  }

  // Calls start(reduced) once the choice is known: at once when an earlier visit in this
  // browser made it, otherwise when the person answers the notice. ?reduce-flashing reduces
  // whatever was chosen before.
  function whenChosen(given, start) {
    const asked = given['reduce-flashing'] !== undefined;
    const before = stored();
    const begin = (reduced) => {
      box.checked = reduced;
      start(reduced);
    };
    if (before === 'plain' || before === 'reduced') begin(asked || before === 'reduced');
    else ask(begin);
  }

  // The check box starts the program again with or without reduced flashing, and remembers it.
  box.addEventListener('change', () => {
    remember(box.checked ? 'reduced' : 'plain');
    const next = new URLSearchParams(location.search);
    next.delete('reduce-flashing');
    if (box.checked) next.set('reduce-flashing', '');
    location.search = next.toString().replace(/=(&|$)/g, '$1');
  });

  window.VortanNotice = { whenChosen };
})();
