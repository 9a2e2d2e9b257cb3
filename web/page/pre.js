// The game's data folder (/data) kept in the browser's localStorage, one entry per file
// ("axle:data/settings.json" ...). The settings store writes its files as on the desktop
// (temporary file, rename; a corrupt file renamed aside); at the end of every frame in which
// anything under /data changed, the folder is copied to the storage, synchronously, so a
// reload or a closed tab keeps what a finished frame stored. localStorage rather than
// IndexedDB because its writes are done when the call returns.
//
// Each start's analytics file is new (as on the desktop); the last start's events are moved
// to "axle:events-earlier" first, so events.html shows them all.
var axleData = (function () {
  var dir = '/data';
  var prefix = 'axle:data/';
  var earlierKey = 'axle:events-earlier';
  var earlierLimit = 512 * 1024;  // characters of earlier events kept
  var dirty = false;
  var quotaReported = false;

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;  // storage disabled: the game runs, nothing is kept
    }
  }

  function keysWithPrefix(store) {
    var keys = [];
    for (var i = 0; i < store.length; i++) {
      var key = store.key(i);
      if (key.indexOf(prefix) === 0) keys.push(key);
    }
    return keys;
  }

  function keepEarlierEvents(store) {
    var last = store.getItem(prefix + 'events.jsonl');
    if (!last) return;
    var all = (store.getItem(earlierKey) || '') + last;
    if (all.length > earlierLimit) all = all.slice(all.indexOf('\n', all.length - earlierLimit) + 1);
    store.setItem(earlierKey, all);
    store.removeItem(prefix + 'events.jsonl');
  }

  function under(path) {
    return typeof path === 'string' && path.indexOf(dir + '/') === 0;
  }

  // Every change to /data goes through these.
  function watch() {
    var open = FS.open, write = FS.write, rename = FS.rename, unlink = FS.unlink;
    FS.open = function (path, flags) {
      if (under(path) && (typeof flags !== 'number' || (flags & 3) !== 0)) dirty = true;
      return open.apply(FS, arguments);
    };
    FS.write = function (stream) {
      if (under(stream.path)) dirty = true;
      return write.apply(FS, arguments);
    };
    FS.rename = function (from, to) {
      if (under(from) || under(to)) dirty = true;
      return rename.apply(FS, arguments);
    };
    FS.unlink = function (path) {
      if (under(path)) dirty = true;
      return unlink.apply(FS, arguments);
    };
  }

  function restore() {
    FS.mkdir(dir);
    var store = storage();
    if (store) {
      keepEarlierEvents(store);
      keysWithPrefix(store).forEach(function (key) {
        // An entry that is no file name of the folder (edited by hand) is left alone.
        var name = key.slice(prefix.length);
        if (!name || name === '.' || name === '..' || name.indexOf('/') >= 0) return;
        FS.writeFile(dir + '/' + name, store.getItem(key));
      });
    }
    watch();
  }

  function sync() {
    if (!dirty) return;
    dirty = false;
    var store = storage();
    if (!store) return;
    var names = FS.readdir(dir).filter(function (name) {
      return name !== '.' && name !== '..' && FS.isFile(FS.stat(dir + '/' + name).mode);
    });
    try {
      names.forEach(function (name) {
        var text = FS.readFile(dir + '/' + name, { encoding: 'utf8' });
        if (store.getItem(prefix + name) !== text) store.setItem(prefix + name, text);
      });
      keysWithPrefix(store).forEach(function (key) {
        var name = key.slice(prefix.length);
        if (name.indexOf('/') < 0 && names.indexOf(name) < 0) store.removeItem(key);
      });
    } catch (e) {
      if (!quotaReported) console.error('axle: the browser storage refused a write: ' + e);
      quotaReported = true;
    }
  }

  return { restore: restore, sync: sync };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(axleData.restore);
Module.axlePage = Module.axlePage || {};
Module.axlePage.storeSync = axleData.sync;
