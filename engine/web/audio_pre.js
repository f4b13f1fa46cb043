// SDL2's Web Audio backend calls this helper, which emscripten releases newer than Debian's
// provide: browsers start sound only after a gesture, so the context resumes on the player's
// first tap, click or key (and page.js resumes it after a hidden tab).
var autoResumeAudioContext = function (ctx) {
  var events = ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerup'];
  function resume() {
    if (ctx.state === 'suspended') ctx.resume();
    if (ctx.state !== 'suspended') events.forEach(function (e) { window.removeEventListener(e, resume, true); });
  }
  events.forEach(function (e) { window.addEventListener(e, resume, true); });
};

// ... and calls its mixing callback through dynCall, which this emscripten leaves out unless
// asked: a call through the function table.
var dynCall = function (sig, ptr, args) {
  var f = wasmTable.get(ptr);
  return args && args.length ? f.apply(null, args) : f();
};
