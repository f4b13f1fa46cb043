// The web build played in Debian's chromium, headless, as a phone: a 390 x 844 viewport at a
// device pixel ratio of 3 with touch. It serves the site, answers the first launch's consent
// card and taps PLAY with a finger, sees the labels drawn as letters at every quality level,
// drives level 1 to its finish with GAS held (level 0's cliff needs the winch), reloads (served
// by the service worker) and finds the progress kept, holds GAS in level 1 with one finger
// while a second steers, arms the winch and taps the ground, takes pictures upright and
// turned, kills the browser process right after a purchase and finds the purchase kept on the
// next start, and opens a second tab,
// which waits for the first, takes the save over when asked and leaves the first one's
// progress whole. Any console error or page error fails it.
//
//   node tests/web/phone_test.mjs SITE_DIR [OUT_DIR]
// Prints the figures it measured (times to the first picture and to the garage, first visit
// and offline copy; the download; the wasm heap's peak in the levels) and ends with
// "N passed, N failed".
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  root, sleep, startServer, startBrowser, preparePage, stopBrowser, orient, Fingers, waitFor, frames, framesPass,
  rectOf, saveInt, setSaveInt, shown, pressed, field, centre, waitShown, tapObject, grab, meanDifference,
} from './browser.mjs';

const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const outDir = path.resolve(process.argv[3] || path.join(os.tmpdir(), 'mudhaul-web-test'));
fs.mkdirSync(outDir, { recursive: true });

const phone = { width: 390, height: 844 };
const consentNo = '/Ads/ConsentCanvas/Card/Frame/NoButton';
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

const garageShown = (page) => page.evaluate(() => window.Module && Module.mhGarageAt !== undefined);

// Opens the game and waits for the garage; a consent card on the way is answered NO by a finger
// (`answered` says whether one was). Null when the garage did not come.
async function openGame(page, url) {
  await page.goto(url);
  const fingers = new Fingers(page);
  let answered = false;
  const either = await waitFor(page, (no) => window.Module && (Module.mhGarageAt !== undefined || Module.mhShown(no)),
    consentNo, 120000, 'the consent card or the garage');
  if (either && !(await garageShown(page))) {
    await fingers.tap(centre(await rectOf(page, consentNo)));
    answered = true;
  }
  if (!(await waitFor(page, () => Module.mhGarageAt !== undefined, null, 60000, 'the garage'))) return null;
  return page.evaluate((a) => ({ firstPicture: Module.mhFirstScene, garage: Module.mhGarageAt, answered: a }), answered);
}

const heapMB = (page) => page.evaluate(() => Module.HEAP8.length / 1048576);
const canvasSize = (page) => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);

// A label drawn as letters, the same at each quality level as at HIGH (the UI is drawn at the
// screen's resolution whatever share of it the world gets): below HIGH the world is drawn
// smaller and stretched, and a renderer that loses its blending there draws each letter as a
// solid box.
async function labelsAtEachQuality(page, label) {
  const r = await rectOf(page, label);
  if (!check(r !== null, 'the label ' + label + ' is shown')) return;
  const at = async (q) => {
    await setSaveInt(page, 'mudhaul.quality', q);
    await framesPass(page, 4);
    return grab(page, r);
  };
  const high = await at(2);
  let bright = 0;
  for (let i = 0; i < high.rgba.length; i += 4) bright += high.rgba[i] > 200 && high.rgba[i + 1] > 200 && high.rgba[i + 2] > 200 ? 1 : 0;
  const share = bright / (high.width * high.height);
  check(share > 0.03 && share < 0.45, 'the label shows letters at HIGH (' + (share * 100).toFixed(0) + '% of its box is lettering)');
  for (const [q, name] of [[1, 'MEDIUM'], [0, 'LOW']]) {
    const img = await at(q);
    const d = meanDifference(img, high);
    check(d < 4, 'the label at ' + name + ' is drawn as at HIGH (mean difference ' + d.toFixed(1) + ' of 255)');
    if (d >= 4) fs.writeFileSync(path.join(outDir, 'label_' + name + '.png'), await page.screenshot({ scale: 'css' }));
  }
  await setSaveInt(page, 'mudhaul.quality', 3);  // AUTO again, as shipped
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.log('no site at ' + site + ' (scripts/build-web.sh writes it)');
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  const { server, url } = await startServer(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mudhaul-web-profile-'));
  let b = await startBrowser(profile, problems);
  try {
    let page = b.page;
    await orient(page, phone.width, phone.height);
    const first = await openGame(page, url);
    if (!check(first !== null, 'the garage is drawn on the first visit')) return;
    check(first.answered && (await saveInt(page, 'mudhaul.adsPersonalised')) === 0,
      'the first launch asks about personalised ads, and a finger answers NO');
    const renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      return gl ? gl.getParameter(gl.VERSION) : 'none';
    });
    check(/WebGL 2/.test(renderer), 'the browser offers WebGL 2 (' + renderer + ')');
    const size = await canvasSize(page);
    check(size[0] === phone.width * 3 && size[1] === phone.height * 3,
      'the canvas has the phone\'s device pixels (' + size.join(' x ') + ')');
    check((await saveInt(page, 'HighLev')) <= 0, 'a fresh save starts at level 0');
    const download = await page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .reduce((n, e) => n + (e.encodedBodySize || 0), 0));
    await page.screenshot({ scale: 'css', path: path.join(outDir, 'garage_portrait.png') });

    // The offline copy: once the service worker holds the site, a visit is served by it.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const again = await openGame(page, url);
    const fromWorker = await page.evaluate(() => {
      const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('mudhaul.data'));
      return !!navigator.serviceWorker.controller && !!e && e.workerStart > 0;
    });
    check(again !== null && fromWorker, 'a second visit starts from the service worker\'s copy');
    console.log('figure: download ' + (download / 1048576).toFixed(2) + ' MB as served (compressed) on the first visit');
    const ms = (v) => (v ? Math.round(v) : -1) + ' ms';
    console.log('figure: page open to the first picture ' + ms(first.firstPicture) + ', to the garage ' + ms(first.garage) +
      ' on the first visit; ' + ms(again && again.firstPicture) + ' and ' + ms(again && again.garage) +
      ' from the service worker (the splash screen holds 10 s before the garage)');

    // Level 0 opens with an icy cliff that only the winch gets a truck up: the drive to a
    // finish by touch is level 1's, so the save has it open and chosen before PLAY.
    await setSaveInt(page, 'HighLev', 1);
    await setSaveInt(page, 'CurLev', 1);

    // PLAY with a finger, then level 1 (the first tap also asks for full screen and sound).
    let fingers = new Fingers(page);
    check(await tapObject(page, fingers, '/Menu/CarSelection/TruckPanel/PlayButton'), 'PLAY is tapped');
    if (!check(await waitShown(page, '/HUD/Controls/Gas', 60000), 'PLAY opens level 1 with the driving controls')) return;
    if (await shown(page, '/Panels/Tutorial/OkButton')) await tapObject(page, fingers, '/Panels/Tutorial/OkButton');
    await labelsAtEachQuality(page, '/HUD/Controls/Gas/Label');

    // Level 1 falls to the throttle alone: GAS held by a finger until the finish.
    await fingers.put(1, centre(await rectOf(page, '/HUD/Controls/Gas')));
    let heapPeak = await heapMB(page);
    const driveStart = [Date.now(), await frames(page)];
    const finished = await waitShown(page, '/Panels/LevelComplete', 180000);
    const fps = ((await frames(page)) - driveStart[1]) / ((Date.now() - driveStart[0]) / 1000);
    const autoLevel = ['LOW', 'MEDIUM', 'HIGH'][await saveInt(page, 'mudhaul.qualityAuto')] || '?';
    console.log('figure: ' + fps.toFixed(1) + ' frames per second driving level 1 at ' + phone.width * 3 + ' x ' +
      phone.height * 3 + '; AUTO settled on ' + autoLevel);
    heapPeak = Math.max(heapPeak, await heapMB(page));
    await fingers.lift(1);
    check(finished, 'level 1 is driven to its finish by touch');
    check(await waitFor(page, () => Module.mhSaveInt('HighLev') === 2, null, 5000, 'HighLev 2'), 'the finish opens level 2 in the save');
    await page.screenshot({ scale: 'css', path: path.join(outDir, 'level_complete_portrait.png') });

    // A reload keeps the progress.
    const reloaded = await openGame(page, url);
    check(reloaded !== null && (await saveInt(page, 'HighLev')) === 2, 'a reload finds level 2 open');

    // Level 1: GAS held by one finger while a second steers, both touches of the same frames.
    // (The garage now shows the next truck, locked; level 1 is picked from the level grid.)
    fingers = new Fingers(page);
    check(await tapObject(page, fingers, '/Menu/CarSelection/LevelsButton'), 'LEVELS is tapped');
    check(await tapObject(page, fingers, '/Menu/LevelSelection/Grid/Strip/Level_01'), 'level 1 is tapped in the grid');
    check(await waitShown(page, '/HUD/Controls/Gas', 60000), 'the grid opens level 1');
    const gas = '/HUD/Controls/Gas', right = '/HUD/Controls/Right';
    await fingers.put(1, centre(await rectOf(page, gas)));
    await framesPass(page, 3);
    await fingers.put(2, centre(await rectOf(page, right)));
    const both = await waitFor(page, ([g, r]) => Module._mh_web_touches() === 2 && Module.mhPressed(g) && Module.mhPressed(r),
      [gas, right], 5000, 'two buttons held');
    const driving = await waitFor(page, () => Module.mhField('VehicleController', 'currentThrottle') > 0.5, null, 5000, 'the throttle');
    check(both && driving, 'GAS and steering are held by two fingers at once, and the truck drives');
    await fingers.lift(2);
    const oneLeft = await waitFor(page, ([g, r]) => Module._mh_web_touches() === 1 && Module.mhPressed(g) && !Module.mhPressed(r),
      [gas, right], 5000, 'GAS alone');
    check(oneLeft, 'lifting the steering finger leaves GAS held');
    await fingers.lift(1);
    check(await waitFor(page, (g) => !Module.mhPressed(g), gas, 5000, 'GAS let go'), 'lifting the last finger lets GAS go');
    heapPeak = Math.max(heapPeak, await heapMB(page));

    // The winch: its button arms it, then a tap on the ground anchors the cable.
    check((await field(page, 'Winch', 'anchorAssignd')) === 0, 'the winch starts unanchored');
    check(await tapObject(page, fingers, '/HUD/WinchTgl'), 'the winch button is tapped');
    check(await waitFor(page, () => Module.mhField('WinchUI', 'check') === 1, null, 5000, 'the winch'), 'the winch is armed');
    let anchored = false;
    // The ground below the truck, then a little further out, until one holds the cable.
    for (const y of [0.62, 0.7, 0.56]) {
      if (anchored) break;
      await fingers.tap({ x: phone.width * 0.5, y: phone.height * y });
      anchored = await waitFor(page, () => Module.mhField('Winch', 'anchorAssignd') === 1, null, 3000, 'the anchor');
    }
    check(anchored, 'a tap on the ground anchors the winch cable');
    await page.screenshot({ scale: 'css', path: path.join(outDir, 'level_winch_portrait.png') });
    console.log('figure: wasm heap ' + heapPeak.toFixed(0) + ' MB at its peak in the levels');

    // Turned to landscape: the canvas follows, and the screens are laid out again for it.
    const gasUpright = await rectOf(page, gas);
    await orient(page, phone.height, phone.width);
    const resized = await waitFor(page, ([w, h]) => Module.canvas.width === w && Module.canvas.height === h,
      [phone.height * 3, phone.width * 3], 10000, 'the turned canvas');
    check(resized, 'turning the phone resizes the canvas (' + (await canvasSize(page)).join(' x ') + ')');
    const relaid = await waitFor(page, ([g, x0, w, h]) => {
      const r = Module.mhRect(g);
      return r && r.x + r.w <= w + 1 && r.y + r.h <= h + 1 && Math.abs(r.x - x0) > 50;
    }, [gas, gasUpright.x, phone.height, phone.width], 10000, 'the controls laid out again');
    check(relaid, 'the level\'s controls are laid out again for the turned screen');
    await framesPass(page, 3);
    await page.screenshot({ scale: 'css', path: path.join(outDir, 'level_landscape.png') });
    await orient(page, phone.width, phone.height);

    // A purchase, then the browser killed at once: the purchase is there on the next start.
    // Coins from the garage's coin video, then the truck after the first, bought with them.
    await openGame(page, url);
    fingers = new Fingers(page);
    const coinsBefore = await saveInt(page, 'TotalCoinsGame');
    check(await tapObject(page, fingers, '/Menu/CarSelection/TopBar/FreeCoinsButton'), 'FREE COINS is tapped');
    const paid = await waitFor(page, (before) => Module.mhSaveInt('TotalCoinsGame') > Math.max(before, 0), coinsBefore, 60000, 'the coins');
    // The reward comes while the video's card still covers the garage (and takes its touches).
    check(paid && (await waitFor(page, () => !Module.mhShown('/Ads/AdCanvas/Card'), null, 30000, 'the video closed')),
      'watching the coin video pays coins');
    const buy = '/Menu/CarSelection/TruckPanel/BuyButton';
    for (let i = 0; i < 3 && !(await shown(page, buy)); i++) {
      await tapObject(page, fingers, '/Menu/CarSelection/CarSelectUI/NextButton');
      await waitFor(page, (n) => Module.mhShown(n), buy, 3000, 'a locked truck');
    }
    const car = await saveInt(page, 'currentcarid');
    check(await tapObject(page, fingers, buy), 'BUY is tapped on truck ' + car);
    check(await tapObject(page, fingers, '/Menu/BuyConfirm/Dim/Card/Yes', 5000), 'YES on the buy card is tapped');
    const bought = await waitFor(page, (c) => Module.mhSaveInt('Car' + c) === 1, car, 5000, 'the truck bought');
    check(bought, 'the truck is bought');
    const coinsAfter = await saveInt(page, 'TotalCoinsGame');
    // The next frame runs only once the frame that bought is stored.
    const f0 = await frames(page);
    await waitFor(page, (f) => Number(Module._mh_web_frames()) > f, f0, 5000, 'the next frame');
    b.proc.kill('SIGKILL');
    await new Promise((r) => b.proc.once('exit', r));
    b = await startBrowser(profile, problems);
    page = b.page;
    await orient(page, phone.width, phone.height);
    const restarted = await openGame(page, url);
    check(restarted !== null && (await saveInt(page, 'Car' + car)) === 1 && (await saveInt(page, 'TotalCoinsGame')) === coinsAfter,
      'the truck bought just before the browser was killed is kept, and the coins paid for it (' + coinsAfter + ' left)');
    await page.screenshot({ scale: 'css', path: path.join(outDir, 'garage_after_kill.png') });

    // A second tab: it waits while the first plays, then takes the save over when asked, with
    // the first one's progress; the first stops and never writes over what the second saves.
    // (The tab in front plays; the other is hidden, and a hidden tab's game is paused.)
    const tabA = page;
    const tabB = await preparePage(b, await b.context.newPage());
    await orient(tabB, phone.width, phone.height);
    await tabB.goto(url);
    const waiting = await waitFor(tabB, () => getComputedStyle(document.getElementById('playhere')).display !== 'none', null, 30000, 'the notice');
    check(waiting && !(await tabB.evaluate(() => !!(window.Module && Module.mhRuntimeAt))),
      'a second tab says the game is open in another one, and does not start');
    await tabA.bringToFront();
    const coinsA = coinsAfter + 123;
    await setSaveInt(tabA, 'TotalCoinsGame', coinsA);
    check(await framesPass(tabA, 3), 'the first tab plays on, in front again');
    await tabB.bringToFront();
    const playHere = await tabB.evaluate(() => {
      const r = document.getElementById('playhere').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    const fingerB = new Fingers(tabB);
    await fingerB.put(5, centre(playHere));
    await fingerB.lift(5);
    const inB = await waitFor(tabB, () => window.Module && Module.mhGarageAt !== undefined, null, 60000, 'the second tab\'s garage');
    check(inB && (await saveInt(tabB, 'TotalCoinsGame')) === coinsA, 'PLAY HERE starts the game in the second tab with the first tab\'s coins');
    const coinsB = coinsA + 77;
    await setSaveInt(tabB, 'TotalCoinsGame', coinsB);
    await framesPass(tabB, 3);
    // In front again, the first tab draws no frame of the game: ten of the browser's pass.
    await tabA.bringToFront();
    const stopped = await tabA.evaluate(() => new Promise((resolve) => {
      const f0 = Number(Module._mh_web_frames());
      let n = 0;
      const next = () => (++n < 10 ? requestAnimationFrame(next) : resolve(Number(Module._mh_web_frames()) === f0));
      requestAnimationFrame(next);
    }));
    check(stopped && /another tab/.test(await tabA.evaluate(() => document.getElementById('status').textContent)),
      'the first tab stops and says the game plays in another tab');
    await tabB.close();
    const back = await openGame(tabA, url);
    check(back !== null && (await saveInt(tabA, 'TotalCoinsGame')) === coinsB, 'the first tab, reloaded, finds what the second saved');
  } finally {
    check(problems.length === 0, 'no console or page errors' + (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
    await stopBrowser(b);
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
