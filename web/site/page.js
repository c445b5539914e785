// The page around the program: the data directory in IndexedDB, keys kept from the
// browser, full screen, layouts opened and downloaded, pictures handed over as downloads,
// and a short page when the program ends.
'use strict';

(() => {
  const DATA = '/data/';
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas'), screen = $('screen');
  const LAYOUT_FILE = /^(traindat\.txt|trainmod\.txt|[^/]*\.bmp)$/i;
  const PICTURE_FILE = /^(screenshot|plan)-[^/]*\.(png|svg)$/i;
  let M = null;             // the program's module once it runs
  let persisted = false;    // navigator.storage.persist() granted
  let ended = false;
  let whole = false;        // F11: whole-number scale instead of filling the screen
  let known = new Map();    // data file name -> "mtime size", as last seen
  let syncing = false, syncAgain = false;

  const status = (text) => { $('status').textContent = text; };

  // [SECTION] The picture: 640 x 480 as large as the screen allows at its ratio.
  function fit() {
    const w = screen.clientWidth, h = screen.clientHeight;
    let s = Math.min(w / 640, h / 480);
    if (whole && s >= 1) s = Math.floor(s);
    canvas.style.width = Math.max(1, Math.round(640 * s)) + 'px';
    canvas.style.height = Math.max(1, Math.round(480 * s)) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen().catch((e) => status('No full screen: ' + e.message));
  }
  $('fullscreen').addEventListener('click', () => { toggleFullScreen(); canvas.focus(); });

  // [SECTION] Keys: the program's own keys never reach the browser.
  const OWN_KEYS = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F12', 'Tab',
    'Backspace', 'Enter', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
    'Home', 'End', 'Insert', 'Delete', ' ']);
  window.addEventListener('keydown', (e) => {
    if (ended || e.target.tagName === 'INPUT') return;
    if (e.key === 'F11' || (e.altKey && e.key === 'Enter')) {
      // The browser's full-screen call needs this very event; the scale is the page's.
      e.preventDefault();
      e.stopImmediatePropagation();
      if (e.key === 'F11') { whole = !whole; fit(); } else toggleFullScreen();
      return;
    }
    if (OWN_KEYS.has(e.key) || e.ctrlKey) e.preventDefault();
  }, true);
  canvas.addEventListener('mousedown', () => canvas.focus());
  canvas.addEventListener('wheel', (e) => e.preventDefault(), { passive: false });

  // [SECTION] Storage: IndexedDB behind /data, written back after every change.
  const syncfs = (populate) => new Promise((resolve) => M.FS.syncfs(populate, (err) => resolve(err)));

  async function writeBack() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    do {
      syncAgain = false;
      const err = await syncfs(false);
      if (err) status('Could not write to the browser\'s storage: ' + err);
    } while (syncAgain);
    syncing = false;
  }

  // The program writes its autosave when the tab is hidden or closed (its own listeners
  // on the document come first); what it wrote goes to IndexedDB from here.
  window.addEventListener('visibilitychange', () => { if (M && document.hidden) writeBack(); });
  window.addEventListener('pagehide', () => { if (M) writeBack(); });

  function dataFiles() {
    const files = new Map();
    for (const name of M.FS.readdir(DATA)) {
      if (name === '.' || name === '..') continue;
      const st = M.FS.stat(DATA + name);
      if (M.FS.isFile(st.mode)) files.set(name, st.mtime.getTime() + ' ' + st.size);
    }
    return files;
  }

  // Runs while the program sleeps between passes: what changed goes to IndexedDB,
  // new pictures to the user, a save of the layout to a download offer when the storage
  // may be purged.
  function watch() {
    if (!M || ended) return;
    let files;
    try { files = dataFiles(); } catch (e) { return; }
    let changed = false;
    for (const [name, stamp] of files) {
      if (known.get(name) === stamp) continue;
      changed = true;
      if (PICTURE_FILE.test(name)) download(name, M.FS.readFile(DATA + name));
      if (name.toLowerCase() === 'traindat.txt' && !persisted) offerDownload();
    }
    for (const name of known.keys()) if (!files.has(name)) changed = true;
    known = files;
    if (changed) writeBack();
  }

  function offerDownload() {
    $('download').classList.add('offer');
    status('Saved. This browser may clear its storage: keep a copy with "Download layout".');
  }

  function download(name, bytes, type) {
    const blob = new Blob([bytes], { type: type || 'application/octet-stream' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // [SECTION] Layouts out: the layout's files as one ustar archive.
  function tar(entries) {
    const blocks = [];
    const enc = new TextEncoder();
    const field = (h, at, len, text) => { h.set(enc.encode(text).subarray(0, len), at); };
    const octal = (n, len) => n.toString(8).padStart(len - 1, '0') + '\0';
    for (const { name, bytes } of entries) {
      const h = new Uint8Array(512);
      field(h, 0, 100, name);
      field(h, 100, 8, octal(0o644, 8));
      field(h, 108, 8, octal(0, 8));
      field(h, 116, 8, octal(0, 8));
      field(h, 124, 12, octal(bytes.length, 12));
      field(h, 136, 12, octal(Math.floor(Date.now() / 1000), 12));
      field(h, 148, 8, '        ');
      h[156] = '0'.charCodeAt(0);
      field(h, 257, 6, 'ustar\0');
      field(h, 263, 2, '00');
      let sum = 0;
      for (const b of h) sum += b;
      field(h, 148, 8, sum.toString(8).padStart(6, '0') + '\0 ');
      blocks.push(h, bytes, new Uint8Array((512 - (bytes.length % 512)) % 512));
    }
    blocks.push(new Uint8Array(1024));
    return new Blob(blocks, { type: 'application/x-tar' });
  }

  function layoutEntries() {
    const entries = [];
    for (const name of [...dataFiles().keys()].sort())
      if (LAYOUT_FILE.test(name)) entries.push({ name, bytes: M.FS.readFile(DATA + name) });
    return entries;
  }

  $('download').addEventListener('click', () => {
    if (!M) return;
    const entries = layoutEntries();
    if (!entries.some((e) => e.name.toLowerCase() === 'traindat.txt')) {
      status('Nothing to download yet: save the layout with F first.');
      return;
    }
    download('velmora-layout.tar', tar(entries));
    $('download').classList.remove('offer');
    canvas.focus();
  });

  // [SECTION] Layouts in: the picked files go to a folder of their own in the data
  // directory (nothing there is replaced), and the program starts again on them.
  $('open').addEventListener('change', async (e) => {
    const picked = [...e.target.files].filter((f) => LAYOUT_FILE.test(f.name));
    e.target.value = '';
    if (!picked.some((f) => f.name.toLowerCase() === 'traindat.txt')) {
      status('Pick traindat.txt, with trainmod.txt and the bitmaps, together.');
      return;
    }
    const folder = 'opened-' + new Date().toISOString().replace(/[^0-9]/g, '').slice(0, 14);
    M.FS.mkdir(DATA + folder);
    for (const f of picked)
      M.FS.writeFile(DATA + folder + '/' + f.name.toLowerCase(), new Uint8Array(await f.arrayBuffer()));
    await syncfs(false);
    location.search = '?open=' + encodeURIComponent(folder);
  });

  // [SECTION] The first visit: the sample data, as the desktop program's first start.
  // The files are fetched at once, side by side, while the program itself loads.
  function fetchSamples() {
    if (localStorage.getItem('velmora-seeded')) return Promise.resolve([]);
    const get = (name) => fetch('data/' + encodeURIComponent(name)).then((r) => {
      if (!r.ok) throw new Error(`the sample file ${name} is missing on the server (${r.status})`);
      return r.arrayBuffer();
    });
    return get('files.txt').then((list) => Promise.all(
      new TextDecoder().decode(list).split('\n').map((s) => s.trim()).filter(Boolean).map((name) =>
        get(name).then((bytes) => ({ name, bytes: new Uint8Array(bytes) })))));
  }

  async function seed(samples) {
    if (!samples.length) return;
    for (const { name, bytes } of samples)
      if (!M.FS.analyzePath(DATA + name).exists) M.FS.writeFile(DATA + name, bytes);
    await syncfs(false);
    localStorage.setItem('velmora-seeded', '1');
  }

  // [SECTION] The end: a short page instead of a still picture.
  function showEnded() {
    if (ended) return;
    ended = true;
    window.velmoraEnded = true;
    const finish = () => {
      screen.style.display = 'none';
      $('bar').style.display = 'none';
      $('ended').style.display = 'flex';
      if (document.fullscreenElement) document.exitFullscreen();
    };
    try {
      M.FS.syncfs(false, finish);
    } catch (e) {
      finish();
    }
  }
  $('again').addEventListener('click', (e) => { e.preventDefault(); location.href = location.pathname; });

  // [SECTION] Start
  async function askToKeep() {
    if (navigator.storage && navigator.storage.persist) {
      persisted = await navigator.storage.persisted() || await navigator.storage.persist().catch(() => false);
    }
    $('storage').textContent = persisted ? 'Storage: kept (persistent)'
      : 'Storage: may be cleared by the browser — download your layout after saving';
  }

  async function start() {
    fit();
    // The program, the sample files and the storage question load side by side.
    const samples = fetchSamples();
    samples.catch(() => {});  // said where it is awaited
    askToKeep().catch(() => {});  // not waited for: a browser may leave the question open
    const times = window.velmoraTimes = {};  // ms since the page was opened, for the figures
    M = await VelmoraModule({
      canvas,
      onExit: showEnded,
      onAbort: (what) => { status('The program stopped: ' + what); showEnded(); },
      // The first picture the program hands to the browser, in ms since the page was opened.
      onFirstFrame: () => { window.velmoraFirstFrame = performance.now(); },
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    });
    times.program = performance.now();
    M.FS.mkdir(DATA);
    M.FS.mount(M.IDBFS, {}, DATA);
    const err = await syncfs(true);
    if (err) status('Could not read the browser\'s storage: ' + err);
    times.storage = performance.now();
    await seed(await samples);
    times.samples = performance.now();
    known = dataFiles();
    setInterval(watch, 300);
    const args = ['--data-dir', DATA, '--scale', '1'];
    const open = new URLSearchParams(location.search).get('open');
    if (open && /^opened-[0-9]+$/.test(open)) args.push(DATA + open + '/');
    // ?record: the session's input into record.txt of the data directory, for a bug report.
    if (new URLSearchParams(location.search).has('record')) args.push('--record', DATA + 'record.txt');
    canvas.focus();
    // For the console and the page's tests: the files, and the layout as it downloads.
    window.velmora = { FS: M.FS, layoutTar: () => tar(layoutEntries()) };
    window.velmoraStarted = performance.now();
    M.callMain(args);
  }
  start().catch((e) => status('Velmora could not start: ' + e));
})();
