// The web build played in Debian's chromium, headless, as a phone: a 390 x 844 viewport at a
// device pixel ratio of 3 with touch. It serves the site, waits for the garage, taps PLAY,
// drives level 0 to its finish with GAS held, reloads (served by the service worker) and finds
// the progress kept, holds GAS in level 1 with one finger while a second steers, arms the winch
// and taps the ground, takes pictures upright and turned, then kills the browser process right after a purchase
// and finds the purchase kept on the next start. Any console error or page error fails it.
//
//   node tests/web/phone_test.mjs SITE_DIR [OUT_DIR]
// Prints the figures it measured (time to the garage, first visit and offline copy; the wasm
// heap's peak in the level) and ends with "N passed, N failed".
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const outDir = path.resolve(process.argv[3] || path.join(os.tmpdir(), 'mudhaul-web-test'));
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(outDir, { recursive: true });

const phone = { width: 390, height: 844 };
let passed = 0, failed = 0;
const problems = [];  // console errors and page errors, from every page of the run

function check(ok, what) {
  if (ok) {
    passed++;
    console.log('ok   ' + what);
  } else {
    failed++;
    console.log('FAIL ' + what);
  }
  return ok;
}

function lineFrom(stream, pattern, timeoutMs) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('no ' + pattern + ' within ' + timeoutMs + ' ms: ' + text)), timeoutMs);
    stream.on('data', (d) => {
      text += d.toString();
      const m = pattern.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
}

async function startServer() {
  const server = spawn('python3', [path.join(root, 'scripts/serve_web.py'), site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await lineFrom(server.stdout, /(http:\/\/\S+)/, 10000);
  return { server, url };
}

// A browser of our own (not one Playwright launches), so the test can kill its process; its
// profile folder outlives it, as a phone's browser keeps its storage.
async function startBrowser(profile) {
  const proc = spawn(chromiumPath, [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', '--user-data-dir=' + profile, '--no-first-run',
    '--no-default-browser-check', '--disable-background-timer-throttling', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  const ws = await lineFrom(proc.stderr, /DevTools listening on (ws:\/\/\S+)/, 30000);
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || (await context.newPage());
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console: ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const browserCdp = await browser.newBrowserCDPSession();
  return { proc, browser, page, cdp, browserCdp };
}

async function orient(b, width, height) {
  await b.cdp.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: 3, mobile: true,
    screenOrientation: width < height ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 },
  });
}

// Fingers on the screen: CDP sends the page real touch events, each finger with its own id.
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  points() {
    return [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1 }));
  }
  async put(id, p) {
    const fresh = !this.down.has(id);
    this.down.set(id, p);
    await this.cdp.send('Input.dispatchTouchEvent', { type: fresh ? 'touchStart' : 'touchMove', touchPoints: this.points() });
  }
  // A touchEnd names the fingers it lifts; the others stay down.
  async lift(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: p.x, y: p.y, id }] });
  }
  async tap(p) {
    await this.put(90, p);
    await sleep(120);
    await this.lift(90);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, arg, timeoutMs, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 100 });
    return true;
  } catch (e) {
    console.log('     (waited ' + timeoutMs + ' ms for ' + what + ')');
    return false;
  }
}

const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
const rectOf = (page, name) => page.evaluate((n) => Module.mhRect(n), name);
const saveInt = (page, key) => page.evaluate((k) => Module.mhSaveInt(k), key);
const frames = (page) => page.evaluate(() => Number(Module._mh_web_frames()));

async function tapObject(page, fingers, name, timeoutMs = 20000) {
  if (!(await waitFor(page, (n) => window.Module && Module.mhRect && Module.mhRect(n) !== null, name, timeoutMs, name))) return false;
  await fingers.tap(centre(await rectOf(page, name)));
  return true;
}

async function openGame(b, url) {
  await b.page.goto(url);
  const ok = await waitFor(b.page, () => window.Module && Module.mhGarageAt !== undefined, null, 120000, 'the garage');
  return ok ? await b.page.evaluate(() => Module.mhGarageAt) : null;
}

async function heapMB(page) {
  return page.evaluate(() => Module.HEAP8.length / 1048576);
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.log('no site at ' + site + ' (scripts/build-web.sh writes it)');
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mudhaul-web-profile-'));
  let b = await startBrowser(profile);
  try {
    await orient(b, phone.width, phone.height);
    const firstVisit = await openGame(b, url);
    if (!check(firstVisit !== null, 'the garage is drawn on the first visit')) return;
    const renderer = await b.page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      return gl ? gl.getParameter(gl.VERSION) : 'none';
    });
    check(/WebGL 2/.test(renderer), 'the browser offers WebGL 2 (' + renderer + ')');
    const size = await b.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(size[0] === phone.width * 3 && size[1] === phone.height * 3,
      'the canvas has the phone\'s device pixels (' + size.join(' x ') + ')');
    check((await saveInt(b.page, 'HighLev')) <= 0, 'a fresh save starts at level 0');
    await b.page.screenshot({ scale: 'css', path: path.join(outDir, 'garage_portrait.png') });

    // The offline copy: once the service worker holds the site, a reload is served by it.
    await b.page.evaluate(() => navigator.serviceWorker.ready);
    const workerVisit = await openGame(b, url);
    const fromWorker = await b.page.evaluate(() => {
      const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('mudhaul.data'));
      return !!navigator.serviceWorker.controller && !!e && e.workerStart > 0;
    });
    check(workerVisit !== null && fromWorker, 'a second visit starts from the service worker\'s copy');
    const started = await b.page.evaluate(() => Module.mhRuntimeAt);
    const firstPicture = await b.page.evaluate(() => Module.mhFirstScene);
    console.log('figure: time to the garage ' + Math.round(firstVisit) + ' ms on the first visit, ' +
      Math.round(workerVisit || -1) + ' ms from the service worker (of which ' + Math.round(started) +
      ' ms to a running wasm and ' + Math.round(firstPicture) + ' ms to the first picture, the splash screen; the game' +
      ' holds the splash for 10 s)');

    // PLAY with a finger, then level 0 (the first tap also asks for full screen and sound).
    const fingers = new Fingers(b.cdp);
    check(await tapObject(b.page, fingers, '/Menu/CarSelection/TruckPanel/PlayButton'), 'PLAY is tapped');
    const inLevel = await waitFor(b.page, () => Module.mhShown('/HUD/Controls/Gas'), null, 60000, 'the level');
    if (!check(inLevel, 'PLAY opens level 0 with the driving controls')) return;
    if (await b.page.evaluate(() => Module.mhShown('/Panels/Tutorial/OkButton')))
      await tapObject(b.page, fingers, '/Panels/Tutorial/OkButton');

    // Level 0 falls to the throttle alone: GAS held by a finger until the finish.
    await fingers.put(1, centre(await rectOf(b.page, '/HUD/Controls/Gas')));
    let heapPeak = await heapMB(b.page);
    const driveStart = [Date.now(), await frames(b.page)];
    const finished = await waitFor(b.page, () => Module.mhShown('/Panels/LevelComplete'), null, 180000, 'the finish');
    const fps = ((await frames(b.page)) - driveStart[1]) / ((Date.now() - driveStart[0]) / 1000);
    console.log('figure: ' + fps.toFixed(1) + ' frames per second driving level 0 at ' + phone.width * 3 + ' x ' +
      phone.height * 3);
    heapPeak = Math.max(heapPeak, await heapMB(b.page));
    await fingers.lift(1);
    check(finished, 'level 0 is driven to its finish by touch');
    await sleep(500);
    check((await saveInt(b.page, 'HighLev')) === 1, 'the finish opens level 1 in the save');
    await b.page.screenshot({ scale: 'css', path: path.join(outDir, 'level_complete_portrait.png') });

    // A reload keeps the progress.
    const again = await openGame(b, url);
    check(again !== null && (await saveInt(b.page, 'HighLev')) === 1, 'a reload finds level 1 open');

    // Level 1: GAS held by one finger while a second steers, both touches of the same frames.
    // (The garage now shows the next truck, locked; level 1 is picked from the level grid.)
    check(await tapObject(b.page, fingers, '/Menu/CarSelection/LevelsButton'), 'LEVELS is tapped');
    check(await tapObject(b.page, fingers, '/Menu/LevelSelection/Grid/Strip/Level_01'), 'level 1 is tapped in the grid');
    check(await waitFor(b.page, () => Module.mhShown('/HUD/Controls/Gas'), null, 60000, 'level 1'), 'the grid opens level 1');
    const gas = centre(await rectOf(b.page, '/HUD/Controls/Gas'));
    const right = centre(await rectOf(b.page, '/HUD/Controls/Right'));
    await fingers.put(1, gas);
    await sleep(500);
    await fingers.put(2, right);
    const both = await waitFor(b.page, () => Module._mh_web_touches() === 2, null, 5000, 'two touches');
    await sleep(300);
    await fingers.lift(2);
    check(both, 'GAS and steering are held by two fingers at once');
    const oneLeft = await waitFor(b.page, () => Module._mh_web_touches() === 1, null, 5000, 'one touch');
    check(oneLeft, 'lifting the steering finger leaves GAS held');
    await fingers.lift(1);
    heapPeak = Math.max(heapPeak, await heapMB(b.page));

    // The winch: its button arms it, then a tap on the ground anchors the cable.
    check((await b.page.evaluate(() => Module.mhField('Winch', 'anchorAssignd'))) === 0, 'the winch starts unanchored');
    check(await tapObject(b.page, fingers, '/HUD/WinchTgl'), 'the winch button is tapped');
    check(await waitFor(b.page, () => Module.mhField('WinchUI', 'check') === 1, null, 5000, 'the winch'), 'the winch is armed');
    let anchored = false;
    // The ground below the truck, then a little further out, until one holds the cable.
    for (const y of [0.62, 0.7, 0.56]) {
      if (anchored) break;
      await fingers.tap({ x: phone.width * 0.5, y: phone.height * y });
      anchored = await waitFor(b.page, () => Module.mhField('Winch', 'anchorAssignd') === 1, null, 3000, 'the anchor');
    }
    check(anchored, 'a tap on the ground anchors the winch cable');
    await b.page.screenshot({ scale: 'css', path: path.join(outDir, 'level_winch_portrait.png') });
    console.log('figure: wasm heap ' + heapPeak.toFixed(0) + ' MB at its peak in the levels');

    // Turned to landscape: the screens are laid out again for the wider canvas.
    const gasUpright = await rectOf(b.page, '/HUD/Controls/Gas');
    await orient(b, phone.height, phone.width);
    await sleep(1500);
    const turned = await b.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(turned[0] === phone.height * 3 && turned[1] === phone.width * 3, 'turning the phone resizes the canvas (' + turned.join(' x ') + ')');
    const gasTurned = await rectOf(b.page, '/HUD/Controls/Gas');
    check(gasTurned && gasTurned.x + gasTurned.w <= phone.height + 1 && gasTurned.y + gasTurned.h <= phone.width + 1 &&
      Math.abs(gasTurned.x - gasUpright.x) > 50, 'the level\'s controls are laid out again for the turned screen');
    await b.page.screenshot({ scale: 'css', path: path.join(outDir, 'level_landscape.png') });
    await orient(b, phone.width, phone.height);

    // A purchase, then the browser killed at once: the purchase is there on the next start.
    await openGame(b, url);
    const coinsBefore = await saveInt(b.page, 'TotalCoinsGame');
    const bought = await b.page.evaluate(() => {
      // The reward of a watched coin video: the garage's own purchase path.
      return Module.mhShown('/Menu/CarSelection/TopBar/FreeCoinsButton');
    });
    check(bought, 'the garage offers free coins');
    await tapObject(b.page, fingers, '/Menu/CarSelection/TopBar/FreeCoinsButton');
    const paid = await waitFor(b.page, (before) => Module.mhSaveInt('TotalCoinsGame') > Math.max(before, 0), coinsBefore, 60000, 'the coins');
    check(paid, 'watching the coin video pays coins');
    const coinsAfter = await saveInt(b.page, 'TotalCoinsGame');
    // Two frames after the one that committed it: the game has moved on, as a player sees it.
    const f0 = await frames(b.page);
    await waitFor(b.page, (f) => Number(Module._mh_web_frames()) >= f + 2, f0, 5000, 'two frames');
    b.proc.kill('SIGKILL');
    await new Promise((r) => b.proc.once('exit', r));
    b = await startBrowser(profile);
    await orient(b, phone.width, phone.height);
    const restarted = await openGame(b, url);
    check(restarted !== null && (await saveInt(b.page, 'TotalCoinsGame')) === coinsAfter,
      'the coins bought just before the browser was killed are kept (' + coinsAfter + ')');
    await b.page.screenshot({ scale: 'css', path: path.join(outDir, 'garage_after_kill.png') });
  } finally {
    check(problems.length === 0, 'no console or page errors' + (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
    try {
      await b.browser.close();
    } catch (e) { /* already gone */ }
    if (b.proc.exitCode === null) {
      b.proc.kill('SIGKILL');
      await new Promise((r) => b.proc.once('exit', r));
    }
    server.kill();
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch (e) { /* the browser's last writes; the folder is a temporary one */ }
    console.log('pictures in ' + outDir);
    console.log(passed + ' passed, ' + failed + ' failed');
    process.exitCode = failed === 0 ? 0 : 1;
  }
}

main().catch((e) => {
  console.log('FAIL ' + e.stack);
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
