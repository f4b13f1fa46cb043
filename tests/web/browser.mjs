// What the browser scripts share: the site served on a free port, Debian's chromium started
// headless with WebGL 2 on SwiftShader and driven over CDP, fingers on the touch screen, the
// game's page hooks (web/page.js), and PNG pictures read back as pixels.
import { spawn } from 'node:child_process';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The first match of pattern's group 1 in what a child process writes.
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

// scripts/serve_web.py on a free port; it counts the bytes it sends (bytesServed()).
export async function startServer(site) {
  const server = spawn('python3', [path.join(root, 'scripts/serve_web.py'), site, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await lineFrom(server.stdout, /(http:\/\/\S+)/, 10000);
  return { server, url };
}

// A browser of our own (not one Playwright launches), so a test can kill its process; its
// profile folder outlives it, as a phone's browser keeps its storage. `problems` collects the
// console's errors and the pages' uncaught errors.
export async function startBrowser(profile, problems, extraArgs = []) {
  const proc = spawn(chromiumPath, [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', '--user-data-dir=' + profile, '--no-first-run',
    '--no-default-browser-check', '--disable-background-timer-throttling', ...extraArgs, 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  const ws = await lineFrom(proc.stderr, /DevTools listening on (ws:\/\/\S+)/, 30000);
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const b = { proc, browser, context, problems };
  b.page = await preparePage(b, context.pages()[0] || (await context.newPage()));
  return b;
}

// A page of the browser made a phone's: touch, errors collected.
export async function preparePage(b, page) {
  page.on('console', (m) => {
    if (m.type() === 'error') b.problems.push('console: ' + m.text());
  });
  page.on('pageerror', (e) => b.problems.push('page error: ' + e.message));
  page.cdp = await b.context.newCDPSession(page);
  await page.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return page;
}

export async function stopBrowser(b) {
  try {
    await b.browser.close();
  } catch (e) { /* already gone */ }
  if (b.proc.exitCode === null && b.proc.signalCode === null) {
    b.proc.kill('SIGKILL');
    await new Promise((r) => b.proc.once('exit', r));
  }
}

// The page at a phone's size (CSS pixels) and pixel ratio, upright or turned.
export async function orient(page, width, height, ratio = 3) {
  await page.cdp.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: true,
    screenOrientation: width < height ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 },
  });
}

// Fingers on the screen: CDP sends the page real touch events, each finger with its own id.
export class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }
  points() {
    return [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1 }));
  }
  async put(id, p) {
    const fresh = !this.down.has(id);
    this.down.set(id, p);
    await this.page.cdp.send('Input.dispatchTouchEvent', { type: fresh ? 'touchStart' : 'touchMove', touchPoints: this.points() });
  }
  // A touchEnd names the fingers it lifts; the others stay down.
  async lift(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    await this.page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: p.x, y: p.y, id }] });
  }
  // Down for a few of the game's frames, then up, as a finger's tap is.
  async tap(p) {
    await this.put(90, p);
    await framesPass(this.page, 3);
    await this.lift(90);
  }
}

// Waits until fn(arg) holds in the page; false (with a note of what it waited for) when it did
// not within timeoutMs.
export async function waitFor(page, fn, arg, timeoutMs, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 50 });
    return true;
  } catch (e) {
    console.log('     (waited ' + timeoutMs + ' ms for ' + what + ')');
    return false;
  }
}

// The game's hooks (web/page.js), each false or null until the game runs.
export const frames = (page) => page.evaluate(() => (window.Module && Module.mhRuntimeAt ? Number(Module._mh_web_frames()) : -1));
export const rectOf = (page, name) => page.evaluate((n) => Module.mhRect(n), name);
export const saveInt = (page, key) => page.evaluate((k) => Module.mhSaveInt(k), key);
export const setSaveInt = (page, key, v) => page.evaluate(([k, x]) => Module.mhSetSaveInt(k, x), [key, v]);
export const shown = (page, name) => page.evaluate((n) => Module.mhShown(n), name);
export const pressed = (page, name) => page.evaluate((n) => Module.mhPressed(n), name);
export const field = (page, cls, f) => page.evaluate(([c, x]) => Module.mhField(c, x), [cls, f]);
export const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// Until the game has run n more frames.
export async function framesPass(page, n, timeoutMs = 10000) {
  const f0 = await frames(page);
  return waitFor(page, ([f, k]) => Number(Module._mh_web_frames()) >= f + k, [f0, n], timeoutMs, n + ' frames');
}

export async function waitShown(page, name, timeoutMs) {
  return waitFor(page, (n) => window.Module && Module.mhShown && Module.mhShown(n), name, timeoutMs, name);
}

// A finger's tap on a shown object, once it is shown.
export async function tapObject(page, fingers, name, timeoutMs = 20000) {
  if (!(await waitShown(page, name, timeoutMs))) return false;
  await fingers.tap(centre(await rectOf(page, name)));
  return true;
}

// A picture of part of the page (CSS pixels), as {width, height, rgba}.
export async function grab(page, r) {
  const clip = { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.w), height: Math.round(r.h) };
  return decodePng(await page.screenshot({ clip, scale: 'css' }));
}

// How far apart two pictures of one size are: the mean difference of their colour channels,
// 0 to 255.
export function meanDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 255;
  let sum = 0;
  for (let i = 0; i < a.rgba.length; i += 4)
    for (let c = 0; c < 3; c++) sum += Math.abs(a.rgba[i + c] - b.rgba[i + c]);
  return sum / (a.width * a.height * 3);
}

// 8-bit RGB or RGBA PNG (what chromium writes), without interlacing.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const n = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + n);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) throw new Error('an unexpected PNG kind');
    } else if (kind === 'IDAT') idat.push(body);
    pos += 12 + n;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const rgba = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), line = new Uint8Array(stride);
  for (let y = 0, at = 0; y < height; y++) {
    const filter = raw[at++];
    for (let x = 0; x < stride; x++, at++) {
      const a = x >= bpp ? line[x - bpp] : 0, up = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = up;
      else if (filter === 3) p = (a + up) >> 1;
      else if (filter === 4) {
        const e = a + up - c, da = Math.abs(e - a), db = Math.abs(e - up), dc = Math.abs(e - c);
        p = da <= db && da <= dc ? a : db <= dc ? up : c;
      }
      line[x] = (raw[at] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let ch = 0; ch < 3; ch++) rgba[(y * width + x) * 4 + ch] = line[x * bpp + ch];
      rgba[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    [prev, line] = [line, prev];
  }
  return { width, height, rgba };
}
