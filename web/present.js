// The picture as shown. Through WebGL2 at every size: the frame a texture, drawn by a
// sharp-bilinear shader (each picture pixel a block of its own colour, blended with its
// neighbour only across the one screen pixel where they meet, so exact at whole multiples).
// Where WebGL2 is missing, the 2D way: the program's canvas itself at whole multiples,
// otherwise enlarged by whole pixels and scaled smoothly down. Each present's time on the
// page's thread is counted for ?bench.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const shown = document.getElementById('smooth');
  const timing = { presents: 0, milliseconds: 0, worst: 0 };
  const size = { width: 0, height: 0, crisp: true, scale: 1 };

  const vertexSource = `#version 300 es
in vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
  // For each axis: the screen pixel's centre on the picture, in texels from the top left; on
  // the plateau of a texel (all but the last half screen pixel at each side) the sample is its
  // centre, and across the edge it moves linearly to the neighbour's. The blend is done by hand
  // from texelFetch, so that a sample on a centre is exactly that texel whatever the filter.
  const fragmentSource = `#version 300 es
precision highp float;
uniform sampler2D picture;
uniform vec2 shownSize;
out vec4 colour;
void main() {
  vec2 pictureSize = vec2(textureSize(picture, 0));
  vec2 scale = shownSize / pictureSize;
  vec2 texel = vec2(gl_FragCoord.x, shownSize.y - gl_FragCoord.y) / scale;
  vec2 whole = floor(texel);
  vec2 fromCentre = texel - whole - 0.5;
  vec2 plateau = max(0.5 - 0.5 / scale, 0.0);
  vec2 at = whole + (fromCentre - clamp(fromCentre, -plateau, plateau)) * scale;
  vec2 base = floor(at);
  vec2 weight = at - base;
  ivec2 last = textureSize(picture, 0) - 1;
  ivec2 a = clamp(ivec2(base), ivec2(0), last);
  ivec2 b = clamp(ivec2(base) + 1, ivec2(0), last);
  vec3 top = mix(texelFetch(picture, a, 0).rgb, texelFetch(picture, ivec2(b.x, a.y), 0).rgb, weight.x);
  vec3 bottom = mix(texelFetch(picture, ivec2(a.x, b.y), 0).rgb, texelFetch(picture, b, 0).rgb, weight.x);
  colour = vec4(mix(top, bottom, weight.y), 1.0);
}`;

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }

  // The WebGL2 present, or null where the browser has none, or only one drawn by the processor
  // (measured in headless Chromium without a GPU: 5 to 20 frames a second against 35 to 54 the
  // 2D way), or it fails to set up. localStorage['vortan-present'] = 'webgl' takes any WebGL2,
  // for the tests on machines without a GPU.
  function makeGl() {
    let anyGl = false;
    try { anyGl = window.localStorage.getItem('vortan-present') === 'webgl'; } catch (error) { /* none asked */ }
    const gl = shown.getContext('webgl2', { alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
      failIfMajorPerformanceCaveat: !anyGl });
    if (!gl) return null;
    try {
      const program = gl.createProgram();
      gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, vertexSource));
      gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragmentSource));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      const corner = gl.getAttribLocation(program, 'corner');
      gl.enableVertexAttribArray(corner);
      gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
      return { gl, shownSize: gl.getUniformLocation(program, 'shownSize'), width: 0, height: 0 };
    } catch (error) {
      console.warn('the picture is shown without WebGL: ' + error.message);
      return null;
    }
  }

  let gpu = makeGl();
  let pictureCount = 0;  // pictures given to the texture
  // A lost context (the browser took it back) leaves the 2D way from then on.
  shown.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    gpu = null;
    window.VortanLayout.fit();
  });

  // A texture for pictures of this size, in place of any before.
  function texture(width, height) {
    const gl = gpu.gl;
    gl.deleteTexture(gl.getParameter(gl.TEXTURE_BINDING_2D));
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, width, height);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gpu.width = width;
    gpu.height = height;
  }

  function draw() {
    const gl = gpu.gl;
    gl.viewport(0, 0, shown.width, shown.height);
    gl.uniform2f(gpu.shownSize, shown.width, shown.height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }

  // Sharp bilinear in 2D: the picture enlarged by whole pixels to the next multiple up, then
  // scaled smoothly down to its size.
  const enlarged = document.createElement('canvas');
  function drawSmooth2d() {
    if (size.crisp || shown.width === 0) return;
    const multiple = Math.max(1, Math.ceil(size.scale));
    if (enlarged.width !== canvas.width * multiple) {
      enlarged.width = canvas.width * multiple;
      enlarged.height = canvas.height * multiple;
    }
    const big = enlarged.getContext('2d');
    big.imageSmoothingEnabled = false;
    big.drawImage(canvas, 0, 0, enlarged.width, enlarged.height);
    const context = shown.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(enlarged, 0, 0, shown.width, shown.height);
  }

  // A new size in device pixels, whole multiple (crisp) or not; gives whether the shown canvas
  // covers the program's (which is then left transparent under it).
  function resize(deviceWidth, deviceHeight, crisp, scale) {
    Object.assign(size, { width: deviceWidth, height: deviceHeight, crisp, scale });
    const covered = gpu !== null || !crisp;
    shown.hidden = !covered;
    canvas.classList.toggle('under', gpu !== null);
    if (covered && (shown.width !== deviceWidth || shown.height !== deviceHeight)) {
      shown.width = deviceWidth;
      shown.height = deviceHeight;
    }
    redraw();
    return covered;
  }

  // Shows the picture again, as after a resize.
  function redraw() {
    if (gpu !== null) {
      if (pictureCount > 0) draw();
    } else {
      drawSmooth2d();
    }
  }

  // A new picture: its RGBA bytes (rows from the top), already on the program's canvas.
  function picture(bytes, width, height) {
    const start = performance.now();
    if (gpu !== null) {
      const gl = gpu.gl;
      if (width !== gpu.width || height !== gpu.height) texture(width, height);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
      ++pictureCount;
      draw();
    } else {
      drawSmooth2d();
    }
    const spent = performance.now() - start;
    timing.presents += 1;
    timing.milliseconds += spent;
    timing.worst = Math.max(timing.worst, spent);
  }

  window.VortanPresent = { picture, resize, redraw, timing, get webgl() { return gpu !== null; } };
})();
