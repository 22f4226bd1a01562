// The photosensitivity notice and the choice of reduced flashing: on a first visit, before
// anything moves, what flashes and two choices (start, or start with reduced flashing), the
// choice remembered in this browser; ?flashing=accepted skips the notice; ?reduce-flashing or
// the page's own check box starts the program with reduced flashing.
'use strict';
(function () {
  const storageKey = 'vortan-flashing';  // "plain" or "reduced", once chosen in this browser
  const notice = document.getElementById('notice');
  const reducedButton = document.getElementById('start-reduced');
  const plainButton = document.getElementById('start-plain');
  const box = document.getElementById('reduced-flashing-box');

  // Storage may be refused (a private window, a policy): the page then asks on every visit.
  function stored() {
    try { return window.localStorage.getItem(storageKey); } catch (error) { return null; }
  }
  function remember(choice) {
    try { window.localStorage.setItem(storageKey, choice); } catch (error) { /* asked again next time */ }
  }

  // The notice with the choice the person is likelier to want first and focused.
  function ask(reducedFirst, chosen) {
    const choices = document.getElementById('notice-choices');
    choices.replaceChildren(...(reducedFirst ? [reducedButton, plainButton] : [plainButton, reducedButton]));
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
    (reducedFirst ? reducedButton : plainButton).focus();
  }

  // Calls start(reduced) once the choice is known: at once when the address or an earlier
  // visit made it, otherwise when the person answers the notice.
  function whenChosen(given, start) {
    const asked = given['reduce-flashing'] !== undefined;
    const before = stored();
    const begin = (reduced) => {
      box.checked = reduced;
      start(reduced);
    };
    if (given.flashing === 'accepted' || before !== null) {
      begin(asked || before === 'reduced');
      return;
    }
    const prefersLessMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    ask(asked || prefersLessMotion, begin);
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
