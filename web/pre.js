// Runs before the game starts: the stored settings folder lives on IndexedDB (IDBFS). Its
// contents are read in before main() runs; the game copies them back after each save.
// The folder's path is kWebDataDir in src/engine/host/WebPlatform.h.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/sumoroll-data';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('stored-settings');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Stored settings could not be read from the browser: ' + err);
    removeRunDependency('stored-settings');
  });
});
