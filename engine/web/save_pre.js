// The save folder in the browser's IndexedDB (emscripten's IDBFS), prepended to the game's
// JavaScript. Before the game starts, the folder is mounted and loaded from the database;
// each write into it (SQLite's pages and WAL, the repair's renames, an import) marks it
// written, and flush() (after each frame, from engine/web/browser.cpp) stores a written folder
// in one IndexedDB transaction. busy() holds the next frame until the browser says it is
// stored.
//
// One tab at a time plays on the save: each tab keeps its own copy of the folder in memory and
// stores it whole, so a second tab would write its older copy over the first one's progress.
// The tab that plays holds the lock "mudhaul-save" (the browser's Web Locks, let go when the tab
// closes, reloads or its browser dies). A tab that finds it held says so (page.js) and starts
// when it is let go, or takes it over when the player asks: the tab it was taken from stops at
// once, stores what it had committed, says so, and only then does the new tab read the save.
Module['mhSave'] = (function () {
  var dir = '/home/web_user/.local/share/mudhaul';
  var written = false, flushing = false, frozen = false, broken = false;
  var flushes = 0, waiting = [];

  function inside(path) {
    return typeof path === 'string' && (path === dir || path.indexOf(dir + '/') === 0);
  }
  function mark(path) {
    if (inside(path)) written = true;
  }
  // Every change to a file goes through one of these FS calls.
  function watch() {
    var byPath = ['truncate', 'unlink', 'rmdir', 'mkdir', 'symlink', 'chmod', 'utime'];
    byPath.forEach(function (name) {
      var f = FS[name];
      FS[name] = function (path) {
        mark(typeof path === 'string' ? path : '');
        return f.apply(this, arguments);
      };
    });
    var rename = FS.rename;
    FS.rename = function (from, to) {
      mark(from);
      mark(to);
      return rename.apply(this, arguments);
    };
    var write = FS.write;
    FS.write = function (stream) {
      if (stream) mark(stream.path);
      return write.apply(this, arguments);
    };
    var ftruncate = FS.ftruncate;
    FS.ftruncate = function (fd) {
      var s = FS.getStream(fd);
      if (s) mark(s.path);
      return ftruncate.apply(this, arguments);
    };
  }

  // Runs `then` once this tab holds the save's lock; see the top of this file.
  function holdSave(then) {
    if (typeof navigator === 'undefined' || !navigator.locks) {
      then();  // a browser without Web Locks: as before, one tab is the player's care
      return;
    }
    var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('mudhaul-save') : null;
    var held = false, taking = false, over = false;
    // Shown only when the wait is more than a reload's hand-over.
    var notice = setTimeout(function () {
      if (!held && Module['mhSaveElsewhere']) Module['mhSaveElsewhere'](takeOver);
    }, 400);
    function granted() {
      held = true;
      clearTimeout(notice);
      if (Module['mhSaveHere']) Module['mhSaveHere']();
      if (!taking || !channel) {
        then();
        return;
      }
      // Taken over: the other tab stores its last commit first (or is gone: a hung tab is not
      // waited for past a few seconds).
      var wait = setTimeout(go, 3000);
      channel.onmessage = function (e) {
        if (e.data === 'released') go();
      };
      function go() {
        clearTimeout(wait);
        channel.onmessage = null;
        then();
      }
    }
    function request(options) {
      navigator.locks.request('mudhaul-save', options, function () {
        if (held || over) return;  // a second grant (the first wait, after a take-over): let go
        granted();
        return new Promise(function () {});  // held for as long as the page lives
      }).catch(function (e) {
        if (held && !over) lost();
        else if (!taking) console.warn('mudhaul: the save lock failed (' + e + ')');
      });
    }
    function takeOver() {
      if (held || taking) return;
      taking = true;
      request({ steal: true });
    }
    // Another tab took the save: no further frame, what was committed is stored, then that tab
    // may read it.
    function lost() {
      over = true;
      frozen = true;
      if (typeof SDL2 !== 'undefined' && SDL2.audioContext) SDL2.audioContext.suspend();
      if (Module['mhSaveTaken']) Module['mhSaveTaken']();
      flushNow(function () {
        if (channel) channel.postMessage('released');
      });
    }
    request({});
  }

  function flushNow(then) {
    if (then) waiting.push(then);
    if (flushing) return;
    if (!written || broken) {
      done();
      return;
    }
    written = false;
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      flushes++;
      if (err) {
        // The frames go on (a player on a full disk still plays); the next write tries again.
        written = true;
        console.warn('mudhaul: the save could not be stored (' + err + ')');
      }
      done();
    });
  }

  function done() {
    var w = waiting;
    waiting = [];
    w.forEach(function (f) { f(); });
  }

  return {
    dir: dir,
    mount: function () {
      FS.mkdirTree(dir);
      FS.mount(IDBFS, {}, dir);
      addRunDependency('mh-save');
      holdSave(function () {
        FS.syncfs(true, function (err) {
          if (err) {
            broken = true;
            console.warn('mudhaul: the browser keeps no save (' + err + '); progress lasts until the tab closes');
          }
          watch();
          removeRunDependency('mh-save');
        });
      });
    },
    busy: function () { return flushing || frozen; },
    flushes: function () { return flushes; },
    // Stores the folder if it was written since the last flush; `then` runs once it is stored.
    flush: function (then) { flushNow(then); },
    // No further frame: the page is about to reload (after an import).
    freeze: function () { frozen = true; },
  };
})();

Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () { Module['mhSave'].mount(); });
