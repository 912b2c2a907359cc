// The data folder in the browser's storage (IndexedDB, through the runtime's IDBFS), with one
// writer at a time. Linked ahead of the runtime (--pre-js); the platform calls
// Module.saStorage.start(folder, loaded) once and Module.saStorage.save() after each write.
//
// - One writer: a tab holds the lock "swarm-arena-data" (Web Locks; where the page has none,
//   as over plain http, a BroadcastChannel roll call stands in) from before it loads the
//   folder until it closes. A second tab loads nothing and plays nothing: it shows "The game
//   is open in another tab" with "Play here", which takes the lock over; the first tab then
//   stops (covered by the same notice) and writes nothing more, and its "Play here" reloads
//   it, so it starts again from what is in storage.
// - Saves run one at a time (one asked for meanwhile follows). A failed save reopens the
//   database (its connection may have been closed under it: site data cleared) and tries
//   once more; a second failure, a failed load or a browser without IndexedDB leaves the
//   game playing on in memory with a one-line notice that progress will not be kept. A save
//   the storage never answers counts as failed after saveTimeoutMs: a connection closed under
//   a running transaction (site data cleared mid-save) may abort it without a word to the
//   runtime, and a save left waiting would hold back every later one.
// - Module.saStorage.state is "waiting", "other-tab", "browser" or "memory", for the page
//   and its tests; saves and failures count the finished saves.
Module.saStorage = (function () {
  const lockName = 'swarm-arena-data';
  const memoryNotice = 'Progress will not be kept: no browser storage';
  const saveTimeoutMs = 15000;
  const s = { state: 'waiting', saves: 0, failures: 0, folder: '', busy: false, again: false, retried: false };

  function notice(kind, text, button, action) {
    if (Module.showNotice) Module.showNotice(kind, text, button, action);
  }

  function toMemory(why) {
    console.warn('Browser storage unavailable, playing on without saving: ' + why);
    s.state = 'memory';
    notice('storage', memoryNotice);
  }

  // This tab writes no more: another one took over.
  function lost() {
    if (s.state === 'other-tab') return;
    const started = s.state !== 'waiting';
    s.state = 'other-tab';
    notice('other-tab', 'The game is open in another tab', 'Play here', function () {
      if (started) {
        sessionStorage.setItem(lockName, 'take');
        location.reload();
      } else {
        claim(true);
      }
    });
  }

  // ---- the writer's lock ------------------------------------------------------------------

  let granted = null;  // called once this tab holds the lock
  let release = null;

  // A reload lets go first, so that the reloaded page does not find its own lock taken (and
  // a page back from the history cache starts again).
  window.addEventListener('pagehide', function () {
    if (release) release();
  });
  window.addEventListener('pageshow', function (e) {
    if (e.persisted) location.reload();
  });

  function claim(takeOver, second) {
    if (!navigator.locks || !navigator.locks.request) {
      rollCall(takeOver);
      return;
    }
    let held = false;
    navigator.locks.request(lockName, takeOver ? { steal: true } : { ifAvailable: true }, function (lock) {
      if (!lock) {
        // Once more a moment later: the page this one replaces may still be letting go.
        if (second) lost();
        else setTimeout(function () { claim(false, true); }, 300);
        return undefined;
      }
      held = true;
      granted();
      return new Promise(function (done) { release = done; });  // held until the tab closes or loses it
    }).catch(function (e) {
      if (e && e.name === 'AbortError') lost();
      else if (!held) rollCall(takeOver);  // a page the browser gives no locks (a sandboxed frame)
    });
  }

  // Without Web Locks: the writing tab answers "here" to a "who" on the channel and stops on
  // a "take".
  let channel = null;
  function rollCall(takeOver) {
    if (typeof BroadcastChannel === 'undefined') {
      granted();
      return;
    }
    if (!channel) {
      channel = new BroadcastChannel(lockName);
      channel.onmessage = function (m) {
        if (s.state !== 'browser' && s.state !== 'memory') return;
        if (m.data === 'who') channel.postMessage('here');
        if (m.data === 'take') lost();
      };
    }
    if (takeOver) {
      channel.postMessage('take');
      granted();
      return;
    }
    let answered = false;
    const listen = function (m) {
      if (m.data === 'here') answered = true;
    };
    channel.addEventListener('message', listen);
    channel.postMessage('who');
    setTimeout(function () {
      channel.removeEventListener('message', listen);
      if (answered) lost();
      else granted();
    }, 250);
  }

  // ---- loading and saving -------------------------------------------------------------------

  s.start = function (folder, loaded) {
    s.folder = folder;
    granted = function () {
      granted = function () {};
      if (s.state === 'other-tab') notice('other-tab', null);
      load(loaded);
    };
    const takeOver = sessionStorage.getItem(lockName) === 'take';
    sessionStorage.removeItem(lockName);
    claim(takeOver);
  };

  function load(loaded) {
    try {
      FS.mkdir(s.folder);
    } catch (e) {
    }
    let idb = null;
    try {
      idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
    } catch (e) {
    }
    if (!idb) {
      toMemory('no IndexedDB');
      loaded();
      return;
    }
    FS.mount(IDBFS, {}, s.folder);
    s.state = 'browser';
    sync(true, function (err) {
      if (err) toMemory('loading failed: ' + err);
      loaded();
    });
  }

  function sync(populate, done) {
    try {
      FS.syncfs(populate, done);
    } catch (e) {
      done(e);
    }
  }

  // One write of the folder that answers once: with the storage's answer or, failing that,
  // with an error after saveTimeoutMs (a late answer is then ignored).
  function boundedSave(done) {
    let answered = false;
    const answer = function (err) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      done(err);
    };
    const timer = setTimeout(function () {
      answer(new Error('no answer from browser storage in ' + saveTimeoutMs / 1000 + ' s'));
    }, saveTimeoutMs);
    sync(false, answer);
  }

  s.save = function () {
    if (s.state !== 'browser') return;
    if (s.busy) {
      s.again = true;
      return;
    }
    s.busy = true;
    boundedSave(function saved(err) {
      if (err && !s.retried && s.state === 'browser') {
        console.warn('Saving to browser storage failed, reopening it: ' + err);
        s.retried = true;
        delete IDBFS.dbs[s.folder];  // a closed connection stays cached otherwise
        boundedSave(saved);
        return;
      }
      s.busy = false;
      s.retried = false;
      if (err) {
        ++s.failures;
        toMemory('saving failed: ' + err);
        return;
      }
      ++s.saves;
      if (s.again) {
        s.again = false;
        s.save();
      }
    });
  };

  return s;
})();
