// The page around the game: the loading bar, the phone's conventions (no scrolling, zooming
// or context menu on the game; full screen, a screen wake lock and sound from the first tap),
// the service worker that lets the game start offline, and the save file's export and import.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var statusText = document.getElementById('status');

  function setProgress(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text !== undefined) statusText.textContent = text;
  }

  // The game's own text output: stdout as log lines, stderr as warnings (the game reports
  // problems it recovers from there, such as a repaired save).
  var lastProblem = '';
  var Module = {
    canvas: canvas,
    // The page's size as the window's: SDL sizes the canvas from its CSS box when it can see
    // one, and from this otherwise.
    arguments: ['--window', '--size', Math.max(16, window.innerWidth) + 'x' + Math.max(16, window.innerHeight)],
    print: function (text) { console.log(text); },
    printErr: function (text) { lastProblem = text; console.warn(text); },
    setStatus: function (text) {
      // The file packager reports "Downloading data... (loaded/total)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) setProgress(Number(m[1]) / Number(m[2]), 'Loading ' + Math.round(Number(m[2]) / 1048576) + ' MB');
      else if (text) statusText.textContent = text.replace(/\.\.\.$/, '');
    },
    monitorRunDependencies: function (left) {
      if (left === 0) setProgress(1, 'Starting');
    },
    onRuntimeInitialized: function () {
      Module.mhRuntimeAt = performance.now();
      setProgress(1, 'Starting');
    },
    onAbort: function (what) {
      loading.style.display = 'flex';
      statusText.textContent = 'The game stopped: ' + (lastProblem || what);
      console.error('mudhaul stopped: ' + what);
    },
    // Called by the game after the first frame of each scene.
    mhSceneShown: function (name) {
      if (!Module.mhFirstScene) {
        Module.mhFirstScene = performance.now();
        loading.style.display = 'none';
      }
      if (name === 'Main' && Module.mhGarageAt === undefined) Module.mhGarageAt = performance.now();
      saveButton.style.display = name === 'Main' ? 'block' : 'none';
    },
    mhQuit: function () {
      loading.style.display = 'flex';
      statusText.textContent = 'Closed. Reload the page to play again.';
    },
  };
  window.Module = Module;

  // No page gestures on the game: scrolling, pinch zoom, double-tap zoom, the long-press menu.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    canvas.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  // The first tap: full screen, a wake lock (the screen stays on while playing) and sound
  // (browsers start audio only after a gesture; SDL resumes its audio context on one too).
  var wakeLock = null;
  function keepAwake() {
    if (!('wakeLock' in navigator) || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (lock) { wakeLock = lock; }, function () {});
  }
  function firstTap() {
    window.removeEventListener('pointerup', firstTap, true);
    window.removeEventListener('keyup', firstTap, true);
    var root = document.documentElement;
    var full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !document.fullscreenElement && !Module.mhNoFullscreen) {
      try {
        var p = full.call(root, { navigationUI: 'hide' });
        if (p && p.catch) p.catch(function () {});
      } catch (e) { /* full screen refused: play in the page */ }
    }
    keepAwake();
    if (typeof SDL2 !== 'undefined' && SDL2.audioContext && SDL2.audioContext.state === 'suspended')
      SDL2.audioContext.resume();
  }
  window.addEventListener('pointerup', firstTap, true);
  window.addEventListener('keyup', firstTap, true);
  // A wake lock ends when the tab is hidden; take it again when it returns.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible' && wakeLock) keepAwake();
  });

  // Offline after the first visit, and installable to the home screen.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('mudhaul: no offline copy (' + e + ')');
      });
    });
  }

  // The save file: export downloads it, import reads one the player picks, replaces the save
  // with it (or refuses it, the save unchanged) and restarts the game on it.
  var saveButton = document.getElementById('savebutton');
  var menu = document.getElementById('savemenu');
  var saveText = document.getElementById('savetext');
  var picker = document.getElementById('importfile');
  function say(text) { saveText.textContent = text; }
  saveButton.addEventListener('click', function () {
    say('Move your progress to another device.');
    menu.style.display = 'flex';
  });
  document.getElementById('closemenu').addEventListener('click', function () { menu.style.display = 'none'; });
  document.getElementById('export').addEventListener('click', function () {
    var file = '/tmp/mudhaul-save.json';
    var n = Module._mh_web_export_save(cString(file));
    if (n < 0) return say('Not exported: ' + Module.UTF8ToString(Module._mh_web_last_error()));
    var data = Module.FS.readFile(file);
    Module.FS.unlink(file);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], { type: 'application/json' }));
    link.download = 'mudhaul-save-' + new Date().toISOString().slice(0, 10) + '.json';
    document.body.appendChild(link);
    link.click();
    link.remove();
    say('Exported ' + n + ' keys.');
  });
  document.getElementById('import').addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () {
    var f = picker.files && picker.files[0];
    picker.value = '';
    if (!f) return;
    f.arrayBuffer().then(function (buffer) { importSave(new Uint8Array(buffer)); });
  });
  function importSave(bytes) {
    var file = '/tmp/mudhaul-import.json';
    Module.FS.writeFile(file, bytes);
    var n = Module._mh_web_import_save(cString(file));
    Module.FS.unlink(file);
    if (n < 0) return say('Not imported: ' + Module.UTF8ToString(Module._mh_web_last_error()));
    // The save now holds the file's keys; it is stored before the game restarts on it.
    Module.mhSave.freeze();
    say('Imported ' + n + ' keys. Restarting…');
    Module.mhSave.flush(function () { location.reload(); });
  }
  Module.mhImportSave = importSave;  // for the browser test

  // For the browser scripts (tests/web/): where a shown object is, in CSS pixels from the
  // page's top-left ({x, y, w, h}), or null; with `seen`, where the main camera sees a scene
  // object (w, h 0). These and the ones below answer null, false or -1 until the game runs.
  function running() { return !!Module.mhRuntimeAt && Number(Module._mh_web_frames()) > 0; }
  Module.mhRect = function (name, seen) {
    if (!running()) return null;
    var out = Module._malloc(24);
    var ok = (seen ? Module._mh_web_seen_at : Module._mh_web_rect)(cString(name), out);
    var f = [];
    for (var i = 0; i < 6; i++) f.push(Module.getValue(out + 4 * i, 'float'));
    Module._free(out);
    if (!ok) return null;
    var box = canvas.getBoundingClientRect();
    var sx = box.width / f[4], sy = box.height / f[5];
    return { x: box.left + f[0] * sx, y: box.top + f[1] * sy, w: f[2] * sx, h: f[3] * sy };
  };
  Module.mhShown = function (name) { return running() && Module._mh_web_shown(cString(name)) === 1; };
  Module.mhPressed = function (name) { return running() && Module._mh_web_pressed(cString(name)) === 1; };
  Module.mhSaveInt = function (key) { return running() ? Module._mh_web_save_int(cString(key)) : -1; };
  Module.mhSetSaveInt = function (key, value) { if (running()) Module._mh_web_set_save_int(cString(key), value); };
  Module.mhField = function (cls, field) { return running() ? Module._mh_web_field(cString(cls), cString(field)) : -1; };
  // The renderer's benchmark frame (engine/web/browser.cpp): each batch's ms a frame.
  Module.mhBenchScene = function (scene, width, height, batches) {
    var out = Module._malloc(4 * batches);
    var n = Module._mh_web_bench_scene(cString(scene), width, height, batches, out);
    var times = [];
    for (var i = 0; i < n; i++) times.push(Module.getValue(out + 4 * i, 'float'));
    Module._free(out);
    return times;
  };

  // One tab plays on the save (engine/web/save_pre.js): another that has it says so here, and
  // offers to take it over.
  var playHere = document.getElementById('playhere');
  Module.mhSaveElsewhere = function (takeOver) {
    statusText.textContent = 'mudhaul is open in another tab. It starts here when that tab closes.';
    playHere.style.display = 'block';
    playHere.onclick = function () {
      playHere.style.display = 'none';
      statusText.textContent = 'Taking the game over from the other tab';
      takeOver();
    };
  };
  Module.mhSaveHere = function () {
    playHere.style.display = 'none';
    statusText.textContent = 'Loading';
  };
  Module.mhSaveTaken = function () {
    loading.style.display = 'flex';
    statusText.textContent = 'mudhaul is now playing in another tab. Reload this page to play here.';
  };

  // A C string for one call into the game, which keeps no pointer to it.
  function cString(text) {
    var size = text.length * 4 + 1;
    var ptr = Module._malloc(size);
    Module.stringToUTF8(text, ptr, size);
    setTimeout(function () { Module._free(ptr); }, 0);
    return ptr;
  }
})();
