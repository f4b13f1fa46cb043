// The save folder in the browser's IndexedDB (emscripten's IDBFS), prepended to the game's
// JavaScript. Before the game starts, the folder is mounted and loaded from the database;
// each write into it (SQLite's pages and WAL, the repair's renames, an import) marks it
// written, and flush() (after each frame, from engine/web/browser.cpp) stores a written folder
// in one IndexedDB transaction. busy() holds the next frame until the browser says it is
// stored.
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
      FS.syncfs(true, function (err) {
        if (err) {
          broken = true;
          console.warn('mudhaul: the browser keeps no save (' + err + '); progress lasts until the tab closes');
        }
        watch();
        removeRunDependency('mh-save');
      });
    },
    busy: function () { return flushing || frozen; },
    flushes: function () { return flushes; },
    // Stores the folder if it was written since the last flush; `then` runs once it is stored.
    flush: function (then) {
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
    },
    // No further frame: the page is about to reload (after an import).
    freeze: function () { frozen = true; },
  };
})();

Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () { Module['mhSave'].mount(); });
