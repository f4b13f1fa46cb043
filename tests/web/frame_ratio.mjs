// The renderer benchmark's frame in the browser: headless chromium (WebGL 2 on SwiftShader)
// draws the busiest level's frame offscreen (engine/web/browser.cpp, mh_web_bench_scene), as
// bench_render's BM_ShippedLevelFrame* draw it natively. scripts/web-frame-ratio.sh sets the
// two side by side; this prints one JSON line of medians in ms:
//   {"landscape": {"HIGH": ms}, "portrait": {"HIGH": ms, "MEDIUM": ms, "LOW": ms}}
//   node tests/web/frame_ratio.mjs SITE_DIR [BATCHES]   (of eight frames each; default 5)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { root, startServer, startBrowser, stopBrowser, orient, waitFor, setSaveInt } from './browser.mjs';

const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const batches = Number(process.argv[3] || 5);
const level = 49, car = 19;  // as bench_render's shipped-level benchmark
const qualities = { HIGH: 2, MEDIUM: 1, LOW: 0 };

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

async function frameAt(page, quality, width, height) {
  for (const [k, v] of [['CurLev', level], ['currentcarid', car], ['Car' + car, 1], ['mudhaul.quality', qualities[quality]]])
    await setSaveInt(page, k, v);
  const times = await page.evaluate(([w, h, n]) => Module.mhBenchScene('Game', w, h, n), [width, height, batches]);
  if (times.length !== batches) throw new Error('the level did not load for the frame at ' + width + 'x' + height);
  return median(times);
}

async function main() {
  const problems = [];
  const { server, url } = await startServer(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mudhaul-web-ratio-'));
  // Frames as fast as they come, not held to the display's 60 a second.
  const b = await startBrowser(profile, problems, ['--disable-gpu-vsync', '--disable-frame-rate-limit']);
  const out = { landscape: {}, portrait: {} };
  try {
    const page = b.page;
    await orient(page, 1280, 720, 1);
    await page.goto(url);
    if (!(await waitFor(page, () => window.Module && Module.mhFirstScene !== undefined, null, 60000, 'the game'))) throw new Error('no game');
    await setSaveInt(page, 'mudhaul.adsPersonalised', 0);  // the consent card answered
    if (!(await waitFor(page, () => Module.mhGarageAt !== undefined, null, 60000, 'the garage'))) throw new Error('no garage');
    out.landscape.HIGH = await frameAt(page, 'HIGH', 1280, 720);
    await orient(page, 390, 844, 3);
    for (const q of Object.keys(qualities)) out.portrait[q] = await frameAt(page, q, 1170, 2532);
    if (problems.length) throw new Error(problems.join('; '));
    console.log(JSON.stringify(out));
  } finally {
    await stopBrowser(b);
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

main().catch((e) => {
  console.error('frame_ratio: ' + e.message);
  process.exit(1);
});
