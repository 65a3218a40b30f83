// The game's emblem, drawn pixel by pixel: a golden dome over a turquoise house front with a
// round-topped door, on a disc of evening sky (the same picture as the desktop window's icon).
// Shared by the page's loading screen and by make-icons.mjs, which writes the web app's icons.
(function (root) {
  'use strict';
  function clamp(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v; }
  function mix(a, b, t) { return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t]; }
  function smooth(e0, e1, x) { var t = clamp((x - e0) / (e1 - e0), 0, 1); return t * t * (3 - 2 * t); }
  // Half-width of the dome at height y (0 at its base, 1 at its tip), in emblem units.
  function domeHalfWidth(y) {
    if (y < 0 || y > 1) return -1;
    var bulb = Math.sin(Math.min(y / 0.42, 1) * 1.5708);
    var taper = y < 0.42 ? 1 : Math.pow(Math.max(0, (1 - y) / 0.58), 1.6);
    return 0.2 + 0.1 * bulb * taper - (y > 0.42 ? 0.2 * (1 - taper) : 0);
  }
  var skyTop = [0.98, 0.56, 0.26], skyLow = [1.0, 0.86, 0.5];
  var goldLit = [1.0, 0.8, 0.25], goldShade = [0.78, 0.5, 0.1];
  var wall = [0.16, 0.56, 0.58], wallShade = [0.08, 0.38, 0.42], door = [0.2, 0.12, 0.1];

  // Colour (0..1) and cover of the emblem at x in [-0.5, 0.5] (left to right), y in [0, 1]
  // (bottom to top). `fill`: the sky covers the whole square instead of a disc; `edge`: the
  // width of the disc's soft rim.
  function sample(x, y, fill, edge) {
    var r = Math.sqrt(x * x + (y - 0.5) * (y - 0.5));
    var cover = fill ? 1 : 1 - smooth(0.49 - edge, 0.49, r);
    var c = mix(skyLow, skyTop, clamp(y, 0, 1));
    var hw = domeHalfWidth((y - 0.42) / 0.46);
    if (hw > 0 && Math.abs(x) < hw) c = mix(goldShade, goldLit, clamp(0.5 - x / (2 * hw) + 0.3, 0, 1));
    if (y > 0.12 && y < 0.44 && Math.abs(x) < 0.3) c = x > 0.12 ? wallShade : wall;
    var dx = Math.abs(x), dy = y - 0.3;
    if (y > 0.12 && dx < 0.08 && (dy < 0 || dx * dx + dy * dy < 0.0064)) c = door;
    if (Math.abs(x) < 0.012 && y > 0.86 && y < 0.93) c = goldLit;
    return [c[0], c[1], c[2], cover];
  }

  // RGBA bytes of a size x size emblem, rows top to bottom, each pixel the mean of 3x3 samples.
  // `maskable`: the sky fills the square and the picture keeps to its middle 80 %, the part
  // every launcher's mask leaves whole.
  function emblem(size, maskable) {
    var out = new Uint8ClampedArray(size * size * 4), n = 3, scale = maskable ? 1 / 0.8 : 1;
    for (var py = 0; py < size; ++py) {
      for (var px = 0; px < size; ++px) {
        var acc = [0, 0, 0, 0];
        for (var sy = 0; sy < n; ++sy) {
          for (var sx = 0; sx < n; ++sx) {
            var x = ((px + (sx + 0.5) / n) / size - 0.5) * scale;
            var y = (1 - (py + (sy + 0.5) / n) / size - 0.5) * scale + 0.5;
            var s = sample(x, y, maskable, 1.5 / size);
            acc[0] += s[0] * s[3]; acc[1] += s[1] * s[3]; acc[2] += s[2] * s[3]; acc[3] += s[3];
          }
        }
        var o = (py * size + px) * 4, a = acc[3];
        out[o] = a > 0 ? Math.round(acc[0] / a * 255) : 0;
        out[o + 1] = a > 0 ? Math.round(acc[1] / a * 255) : 0;
        out[o + 2] = a > 0 ? Math.round(acc[2] / a * 255) : 0;
        out[o + 3] = Math.round(a / (n * n) * 255);
      }
    }
    return out;
  }
  root.brEmblem = emblem;
})(typeof globalThis !== 'undefined' ? globalThis : this);
