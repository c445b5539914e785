// The page in a real browser: Debian's chromium, headless, driven through puppeteer-core,
// the site served on 127.0.0.1. It starts, shows the same HUD panels as the headless
// program, takes keys and clicks, saves with F into IndexedDB, finds the layout again
// after a reload, hands the layout over as a .tar equal to its files, sends F12's
// screenshot as a download and shows the end page after ESC.
//
//   node tools/web/page_test.js SITE_DIR DESKTOP_BINARY [--bench [--seconds N]]
// With --bench it prints the figures instead: load to first frame, and the passes of the
// first N seconds (12) as the program's --record counts them.
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const net = require('net');
const puppeteer = require('puppeteer-core');

const [site, desktop] = process.argv.slice(2);
const bench = process.argv.includes('--bench');
const seconds = process.argv.includes('--seconds') ? +process.argv[process.argv.indexOf('--seconds') + 1] : 12;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-page-'));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// [SECTION] Pictures: PNG from the browser, BMP from the headless program, as RGB rows.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), kind = buf.toString('latin1', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9]; }
    if (kind === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(width * height * 3), prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      cur[i] = (cur[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) cur.copy(out, (y * width + x) * 3, x * bpp, x * bpp + 3);
    cur.copy(prev);
  }
  return { width, height, rgb: out };
}

function decodeBmp(buf) {
  const off = buf.readUInt32LE(10), width = buf.readInt32LE(18), h = buf.readInt32LE(22), bpp = buf.readUInt16LE(28) / 8;
  const height = Math.abs(h), stride = Math.ceil(width * bpp / 4) * 4, rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const o = off + (h > 0 ? height - 1 - y : y) * stride + x * bpp, t = (y * width + x) * 3;
      rgb[t] = buf[o + 2]; rgb[t + 1] = buf[o + 1]; rgb[t + 2] = buf[o];
    }
  return { width, height, rgb };
}

// Pixels of the rectangle that differ between two pictures.
function differing(a, b, x0, y0, x1, y1) {
  let n = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const i = (y * a.width + x) * 3, j = (y * b.width + x) * 3;
      if (a.rgb[i] !== b.rgb[j] || a.rgb[i + 1] !== b.rgb[j + 1] || a.rgb[i + 2] !== b.rgb[j + 2]) n++;
    }
  return n;
}

function untar(buf) {
  const files = new Map();
  for (let at = 0; at + 512 <= buf.length;) {
    const name = buf.toString('latin1', at, at + 100).replace(/\0.*$/s, '');
    if (!name) break;
    const size = parseInt(buf.toString('latin1', at + 124, at + 136), 8);
    files.set(name, buf.subarray(at + 512, at + 512 + size));
    at += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, test, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

// [SECTION] The run
async function main() {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                       { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  await until('the server', () => new Promise((r) => {
    const c = net.connect(port, '127.0.0.1', () => { c.end(); r(true); }).on('error', () => r(false));
  }));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error: ' + e.message));
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    // The page opens on a large screen (the picture fills it, not in whole steps), the
    // bench's on 640 x 480.
    await page.setViewport(bench ? { width: 640, height: 480 } : { width: 1000, height: 900 });
    const t0 = Date.now();
    await page.goto(url + (bench ? '?record' : ''));
    await until('the program', () => page.evaluate(() => window.velmoraStarted !== undefined));
    const canvasBox = async () => page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [Math.round(r.width), Math.round(r.height)];
    });
    if (!bench) {
      // Once the program has opened its window, the picture still fills the page's width.
      await until('the window', () => page.evaluate(() => window.velmora !== undefined));
      await sleep(1500);
      const [w, h] = await canvasBox();
      const big = decodePng(Buffer.from(await (await page.$('#canvas')).screenshot({ encoding: 'binary', captureBeyondViewport: false })));
      // Filled to its edges: the main view's grass at the corner, not a border around it.
      const green = (x, y) => big.rgb[(y * big.width + x) * 3 + 1];
      const corner = green(5, 5) + green(5, big.height - 60);  // the main view, the key panel
      check(w === 1000 && h === 750 && corner !== 0, `the picture fills a 1000 pixel wide page (${w} x ${h}, corner ${corner.toString(16)})`);
      await page.setViewport({ width: 640, height: 480 });
    }
    // The canvas exactly 640 x 480 CSS pixels: the bar's height on top.
    const bar = await page.evaluate(() => document.getElementById('bar').offsetHeight);
    await page.setViewport({ width: 640, height: 480 + bar });
    const shot = async () => decodePng(Buffer.from(await (await page.$('#canvas')).screenshot({ encoding: 'binary' })));
    const firstFrame = await until('the first frame', async () => {
      const p = await shot();
      for (let i = 0; i < p.rgb.length; i++) if (p.rgb[i]) return Date.now() - t0;
      return 0;
    });
    // The main loop runs once the start-up console is gone (after its one-second pause).
    await until('the main loop', async () => differing(await shot(), await shot(), 0, 0, 480, 340) > 0);

    if (bench) {
      // The passes of `seconds` from the program's start, as its own recording counts them.
      const left = seconds * 1000 - (await page.evaluate(() => performance.now() - window.velmoraStarted));
      await sleep(Math.max(0, left));
      await page.keyboard.press('Escape');
      await until('the end page', () => page.evaluate(() => window.velmoraEnded === true));
      const passes = await page.evaluate(() => window.velmora.FS.readFile('/data/record.txt', { encoding: 'utf8' })
        .split('\n').reduce((n, line) => n + (line.startsWith('pass ') ? +line.slice(5) : 0), 0));
      // The program's first picture as the page timed it (ms since the page was opened),
      // and as the screenshots above first saw it (their own cost and 100 ms steps included).
      const handed = await page.evaluate(() => window.velmoraFirstFrame);
      const steps = await page.evaluate(() => ({ ...window.velmoraTimes, started: window.velmoraStarted }));
      for (const k of Object.keys(steps)) steps[k] = Math.round(steps[k]);
      console.log(JSON.stringify({ firstFrameMs: Math.round(handed), firstShotMs: firstFrame, steps, passes }));
      return;
    }
    check(firstFrame > 0, `first frame after ${firstFrame} ms`);
    const handed = await page.evaluate(() => window.velmoraFirstFrame);
    check(handed > 0 && handed < firstFrame + 1000, `the page timed the first picture (${Math.round(handed)} ms)`);

    // The HUD's key panel and mouse panel are the same pixels as the headless program's.
    const still = path.join(work, 'still');
    fs.mkdirSync(still);
    for (const f of fs.readdirSync(path.join(site, 'data'))) fs.copyFileSync(path.join(site, 'data', f), path.join(still, f));
    fs.writeFileSync(path.join(work, 'still.txt'), `pass 30\nscreenshot ${still}/still.bmp\nkey Esc\npass 2\n`);
    execFileSync(desktop, ['--headless', '--seed', '5', '--data-dir', still + '/', '--script', path.join(work, 'still.txt')]);
    const headless = decodeBmp(fs.readFileSync(path.join(still, 'still.bmp')));
    const seen = await shot();
    check(seen.width === 640 && seen.height === 480, `canvas is ${seen.width} x ${seen.height}`);
    const keyPanel = differing(seen, headless, 2, 346, 158, 478), mousePanel = differing(seen, headless, 322, 396, 476, 478);
    check(keyPanel === 0 && mousePanel === 0, `HUD panels as the headless picture (${keyPanel} + ${mousePanel} pixels differ)`);

    // Keys and clicks: a click on the map, then F1's help page over the picture and away.
    await page.mouse.click(240, bar + 150);
    await page.keyboard.press('F1');
    await sleep(700);
    const help = await shot();
    check(differing(help, seen, 0, 0, 480, 340) > 1000, 'F1 shows the help page');
    await page.keyboard.press('Escape');
    await sleep(500);
    check(!(await page.evaluate(() => window.velmoraEnded)), 'ESC on the help page leaves the help page only');

    // F12: the screenshot arrives as a download.
    await page.keyboard.press('F12');
    const png = await until('the screenshot download', () => fs.readdirSync(downloads).find((f) => /^screenshot-.*\.png$/.test(f)));
    check(decodePng(fs.readFileSync(path.join(downloads, png))).width === 640, 'F12 screenshot downloaded: ' + png);

    // F saves into IndexedDB; the layout is there after a reload.
    await page.keyboard.type('F');
    await sleep(500);
    await page.keyboard.type('y');
    const saved = await until('the save', () => page.evaluate(() => {
      const FS = window.velmora.FS;
      return FS.analyzePath('/data/traindat.txt').exists && FS.readFile('/data/traindat.txt', { encoding: 'utf8' });
    }));
    await sleep(1500);  // written back to IndexedDB by the page's watch
    check(await page.evaluate(() => document.getElementById('download').classList.contains('offer')) ===
          !(await page.evaluate(() => navigator.storage.persisted())), 'the download is offered while storage is not persistent');

    // The layout's download equals its files.
    await page.click('#download');
    const tarName = await until('the layout download', () => fs.readdirSync(downloads).find((f) => f === 'velmora-layout.tar'));
    await sleep(300);
    const archive = untar(fs.readFileSync(path.join(downloads, tarName)));
    const files = await page.evaluate(() => {
      const FS = window.velmora.FS, out = {};
      for (const n of FS.readdir('/data/'))
        if (/^(traindat\.txt|trainmod\.txt|.*\.bmp)$/i.test(n)) out[n] = Array.from(FS.readFile('/data/' + n));
      return out;
    });
    const same = Object.keys(files).length === archive.size && Object.entries(files).every(
      ([n, bytes]) => archive.has(n) && Buffer.compare(Buffer.from(bytes), archive.get(n)) === 0);
    check(same && archive.has('traindat.txt'), `layout download holds its ${archive.size} files byte for byte`);

    await page.reload();
    await until('the program again', () => page.evaluate(() => window.velmoraStarted !== undefined));
    const again = await page.evaluate(() => {
      const FS = window.velmora.FS;
      return FS.analyzePath('/data/traindat.txt').exists && FS.readFile('/data/traindat.txt', { encoding: 'utf8' });
    });
    check(again === saved, 'the saved layout is in the browser\'s storage after a reload');

    // Unsaved work (the world deleted), then another tab in front: the autosave is written
    // at once, and the next visit asks to restore it.
    await until('the main loop', async () => differing(await shot(), await shot(), 0, 0, 480, 340) > 0);
    await page.keyboard.press('Delete');
    await sleep(500);
    await page.keyboard.type('y');
    await sleep(800);
    const other = await browser.newPage();
    await other.bringToFront();
    await until('the hidden tab', () => page.evaluate(() => document.hidden));
    await sleep(300);
    check(await page.evaluate(() => window.velmora.FS.analyzePath('/data/autosave.traindat.txt').exists),
          'hiding the tab writes the autosave');
    await other.close();
    await page.bringToFront();
    await sleep(1000);
    await page.reload();
    await until('the program again', () => page.evaluate(() => window.velmoraStarted !== undefined));
    await sleep(1500);
    await page.keyboard.type('y');
    const restored = await until('the restore', () => page.evaluate(() => {
      const FS = window.velmora.FS;
      return FS.analyzePath('/data/trainlog.txt').exists &&
        FS.readFile('/data/trainlog.txt', { encoding: 'utf8' }).includes('Restore unsaved work from');
    }), 10000).catch(() => false);
    check(restored, 'the next visit asks to restore the unsaved work, and restores it');

    // ESC ends the program (the restored work unsaved: not saved now): the end page, not a
    // still picture.
    await sleep(1000);
    await page.keyboard.press('Escape');
    await sleep(1000);
    if (!(await page.evaluate(() => window.velmoraEnded))) await page.keyboard.type('n');
    await until('the end page', () => page.evaluate(() =>
      getComputedStyle(document.getElementById('ended')).display !== 'none' &&
      document.getElementById('ended').textContent.includes('Velmora has ended')), 10000)
      .then(() => check(true, 'ESC shows "Velmora has ended"'), (e) => check(false, e.message));
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => {
  if (!bench) console.log(failures ? `${failures} checks failed` : 'page test passed');
  process.exit(failures ? 1 : 0);
}, (e) => { console.log('FAIL ' + e.stack); process.exit(1); });
