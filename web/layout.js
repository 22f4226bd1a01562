// The picture's size and place: the largest that fits beside or below the panel, every picture
// pixel an exact block of device pixels where a whole multiple is large enough, otherwise
// scaled sharp-then-smooth (web/present.js shows it); the full-screen button.
'use strict';
(function () {
  const player = document.getElementById('player');
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const smooth = document.getElementById('smooth');
  const panel = document.getElementById('panel');
  const fullButton = document.getElementById('fullscreen');
  const gap = 8;
  const state = { scale: 1, crisp: true, arrangement: 'below', filled: false, webgl: false };

  // The scale in device pixels for a room of CSS pixels: the whole multiple n where n >= 1 and
  // n >= 2/3 of the largest scale s that fits, otherwise s itself.
  function scaleFor(roomWidth, roomHeight, ratio) {
    const largest = Math.max(0, Math.min(roomWidth * ratio / canvas.width, roomHeight * ratio / canvas.height));
    const whole = Math.floor(largest);
    if (whole >= 1 && whole >= largest * 2 / 3) return { scale: whole, crisp: true };
    return { scale: largest, crisp: false };
  }

  function panelSize(arrangement) {
    player.classList.toggle('beside', arrangement === 'beside');
    player.classList.toggle('below', arrangement === 'below');
    panel.style.left = '0px';
    panel.style.top = '0px';
    panel.style.width = arrangement === 'below' ? player.clientWidth + 'px' : '';
    const shown = Array.from(panel.children).some((child) => child.getClientRects().length > 0);
    panel.hidden = !shown;
    return shown ? { width: panel.offsetWidth, height: panel.offsetHeight } : { width: 0, height: 0 };
  }

  // The panel beside the picture or below it, whichever leaves the larger picture.
  function choose(width, height, ratio) {
    const options = ['beside', 'below'].map((arrangement) => {
      const size = panelSize(arrangement);
      const room = arrangement === 'beside' ? [width - size.width - gap, height] : [width, height - size.height - gap];
      return { arrangement, size, ...scaleFor(room[0], room[1], ratio) };
    });
    const best = options[0].scale > options[1].scale ? options[0] : options[1];
    panelSize(best.arrangement);
    return best;
  }

  // The smallest whole number of CSS pixels that is a whole number of device pixels (4 at
  // ratio 1.25, 2 at 1.5, 1 at 1, 2 or 3).
  function wholeStep(ratio) {
    for (let step = 1; step <= 16; ++step) {
      if (Math.abs(step * ratio - Math.round(step * ratio)) < 1e-6) return step;
    }
    return 1;
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = player.clientWidth;
    const height = player.clientHeight;
    const best = choose(width, height, ratio);
    const deviceWidth = best.crisp ? canvas.width * best.scale : Math.floor(canvas.width * best.scale);
    const deviceHeight = best.crisp ? canvas.height * best.scale : Math.floor(canvas.height * best.scale);
    const pictureWidth = deviceWidth / ratio;
    const pictureHeight = deviceHeight / ratio;
    let left, top, panelLeft, panelTop;
    if (best.arrangement === 'beside') {
      left = (width - (pictureWidth + gap + best.size.width)) / 2;
      top = (height - pictureHeight) / 2;
      panelLeft = left + pictureWidth + gap;
      panelTop = (height - best.size.height) / 2;
    } else {
      top = (height - (pictureHeight + gap + best.size.height)) / 2;
      left = (width - pictureWidth) / 2;
      panelTop = top + pictureHeight + gap;
      panelLeft = (width - best.size.width) / 2;
    }
    // The picture's box starts on a whole device pixel that layout can place exactly.
    const step = wholeStep(ratio);
    left = Math.max(0, Math.round(left / step) * step);
    top = Math.max(0, Math.round(top / step) * step);
    Object.assign(stage.style, { left: left + 'px', top: top + 'px', width: pictureWidth + 'px', height: pictureHeight + 'px' });
    for (const element of [canvas, smooth]) sizeExactly(element, deviceWidth, deviceHeight, ratio);
    Object.assign(panel.style, { left: Math.max(0, panelLeft) + 'px', top: Math.max(0, panelTop) + 'px' });
    state.scale = best.scale;
    state.crisp = best.crisp;
    state.arrangement = best.arrangement;
    window.VortanPresent.resize(deviceWidth, deviceHeight, best.crisp, best.scale);
    state.webgl = window.VortanPresent.webgl;
    watchRatio(ratio);
  }

  // Layout measures in 64ths of a CSS pixel: a size in device pixels that is not a whole number
  // of them at this ratio (1280 at ratio 3) would be rounded, and the blocks drawn unequal. The
  // element then keeps its size in device pixels, scaled down by the ratio.
  function sizeExactly(element, deviceWidth, deviceHeight, ratio) {
    const exact = (device) => Number.isInteger(device / ratio * 64);
    if (exact(deviceWidth) && exact(deviceHeight)) {
      Object.assign(element.style, { width: deviceWidth / ratio + 'px', height: deviceHeight / ratio + 'px', transform: '' });
    } else {
      Object.assign(element.style, { width: deviceWidth + 'px', height: deviceHeight + 'px', transform: 'scale(' + 1 / ratio + ')' });
    }
  }

  // A new device pixel ratio (zoom, another screen) fits the picture again.
  let ratioQuery = null;
  function watchRatio(ratio) {
    if (ratioQuery && ratioQuery.ratio === ratio) return;
    if (ratioQuery) ratioQuery.list.removeEventListener('change', fit);
    const list = window.matchMedia('(resolution: ' + ratio + 'dppx)');
    list.addEventListener('change', fit);
    ratioQuery = { ratio, list };
  }

  // Full screen through the Fullscreen API, or filling the window where there is none.
  function setFilled(filled) {
    state.filled = filled;
    player.classList.toggle('full', filled || document.fullscreenElement === player);
    fullButton.textContent = filled ? 'Leave full screen' : 'Full screen';
    fit();
  }
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (state.filled) {
      setFilled(false);
    } else if (player.requestFullscreen && document.fullscreenEnabled) {
      player.requestFullscreen().catch(() => setFilled(true));
    } else {
      setFilled(true);
    }
    canvas.focus({ preventScroll: true });
  }
  fullButton.addEventListener('click', toggleFullScreen);
  document.addEventListener('fullscreenchange', () => setFilled(false));
  window.addEventListener('keydown', (event) => {
    if (event.code === 'Escape' && state.filled) setFilled(false);
  });
  window.addEventListener('resize', fit);
  // What the page writes in the panel (the program's output, the verdict, a report) may change
  // its size: the picture makes room for it, so that nothing covers the picture.
  new MutationObserver(fit).observe(panel, { childList: true, characterData: true, subtree: true });

  window.VortanLayout = { fit, state, get fullScreen() { return document.fullscreenElement === player || state.filled; } };
})();
