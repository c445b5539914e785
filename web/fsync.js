// fsync in the page. The page writes the data directory back to IndexedDB itself after
// every change (page.js), so a file's sync returns at once here instead of waiting for
// IndexedDB inside the program: a wait there would need Asyncify, which the autosave of a
// hidden tab (run from the browser's event while the program sleeps) cannot use.
mergeInto(LibraryManager.library, {
  fd_sync: function(fd) {
    return 0;
  },
});
