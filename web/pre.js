// Runs inside the program's script before main(): the save folder /data lives in the browser's
// IndexedDB. It is mounted and read back before the game starts, so the game finds its saves.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  Module.brSavesMounted = true;
  addRunDependency('br-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('saves: cannot read IndexedDB: ' + err);
    removeRunDependency('br-saves');
  });
});
