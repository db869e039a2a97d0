// Plays the browser build in headless Chromium: the page reaches the game, taps follow the
// tutorial's hand by synthetic touches up to the main base, whose panel must open; a reload must
// resume the saved game. Serves the build folder on 127.0.0.1 itself.
//   node tests/web/play.mjs BUILD_DIR [RESULTS_JSON]
// Exits 1 with the reason on the first failed check; prints "N passed, 0 failed" at the end.
import { createServer } from "node:http";
import { readFile, writeFile, stat } from "node:fs/promises";
import { extname, join, resolve } from "node:path";
import { createRequire } from "node:module";

// playwright-core comes from NODE_PATH (scripts/test-web.sh installs it into a cache).
const { chromium } = createRequire(import.meta.url)("playwright-core");

const root = resolve(process.argv[2] ?? "build-web");
const resultsFile = process.argv[3];
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

const server = createServer(async (request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).replace(/^\/+/, "");
  const path = resolve(root, name || "sandforge.html");
  try {
    if (!path.startsWith(root + "/") || !(await stat(path)).isFile()) throw new Error("not a file");
    response.writeHead(200, { "Content-Type": types[extname(path)] ?? "application/octet-stream", "Cache-Control": "no-store" });
    response.end(await readFile(path));
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const url = `http://127.0.0.1:${server.address().port}/sandforge.html?seed=7`;

let passed = 0;
let browser;
const log = [];
const failures = [];
function check(ok, what) {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
    return;
  }
  throw new Error(what);
}

const figures = {};
try {
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  });
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push(`page error: ${e.message}`));

  const report = () => page.evaluate(() => window.sandforgeReport());
  const find = (r, path) => (r?.objects ?? []).find((o) => o.path === path);
  const gameTime = async () => (await report())?.gameTime ?? 0;
  // Waits for `test(report)` to hold, polling; the report that held, or null on timeout.
  async function until(test, seconds) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const r = await report();
      if (r && test(r)) return r;
      await page.waitForTimeout(100);
    }
    return null;
  }
  // Taps a point given in reference pixels (1080 x 1920, top left) with a synthetic touch.
  async function tap(screen) {
    const box = await page.locator("#canvas").boundingBox();
    await page.touchscreen.tap(box.x + (screen[0] / 1080) * box.width, box.y + (screen[1] / 1920) * box.height);
  }

  await page.goto(url);
  await page.waitForFunction(() => Module.sandforgeFirstFrameMs !== undefined, null, { timeout: 60000 });
  figures.web_first_frame_ms = Math.round(await page.evaluate(() => Module.sandforgeFirstFrameMs));
  let r = await until((x) => x.frames > 30 && x.canvas, 30);
  check(r !== null, `the game runs and shows a canvas (${r?.canvas})`);
  const box = await page.locator("#canvas").boundingBox();
  check(box.height >= 719 && box.width >= 404, `the canvas fills the portrait screen (${box.width} x ${box.height})`);
  check(!find(r, "DebugPanel") && !log.some((l) => /debug panel/i.test(l)), "no debug panel without the flag");

  // The tutorial's hand shows each next tap; the taps go where it points until the main base.
  const targets = [];
  for (let step = 0; step < 12; step++) {
    r = await until((x) => find(x, "OnboardingHand/Pointer/Hand") && find(x, "OnboardingHand/Pointer"), 30);
    if (!r) break;
    const pointer = find(r, "OnboardingHand/Pointer");
    const target = pointer.fields?.["Game.UI.OnboardingHandController"]?._target;
    targets.push(target);
    await tap(pointer.screen);
    if (target === "Buildings/MainBase") break;
    // The hand moves on once the tap lands.
    const before = await gameTime();
    await until((x) => x.gameTime > before + 0.5, 10);
  }
  check(targets[0] === "Buildings/Tent", `the hand first points at the tent (${targets.join(", ")})`);
  check(targets.at(-1) === "Buildings/MainBase", "the hand ends at the main base");
  r = await until((x) => x.openPopup === "PopupLayer/BasePanel", 10);
  check(r !== null, "a touch on the main base opens its panel");
  const flushes = r.storageFlushes;
  check(flushes > 0, `the save is flushed to the browser's storage (${flushes} flushes)`);
  const before = await until((x) => x.storageFlushes >= flushes, 5);
  const level = before.level;

  await page.reload();
  await page.waitForFunction(() => Module.sandforgeFirstFrameMs !== undefined, null, { timeout: 60000 });
  r = await until((x) => x.frames > 120, 30);
  check(r !== null, "the game runs again after a reload");
  check(!find(r, "OnboardingHand/Pointer/Hand"), "after a reload the tutorial is over: no hand");
  check(find(r, "Buildings/Tent") && find(r, "Buildings/SpiceHarvesterA"), "after a reload the bought buildings are there");
  check(r.level === level, `after a reload the level is the saved one (${r.level})`);
  const errors = log.filter((l) => /page error|abort|exception/i.test(l));
  check(errors.length === 0, `no page errors (${errors.slice(0, 3).join(" | ")})`);
} catch (error) {
  failures.push(error.message);
  console.log(`FAILED: ${error.message}`);
  console.log("the page's last lines:\n  " + log.slice(-25).join("\n  "));
} finally {
  if (browser) await browser.close();
  server.close();
}
if (resultsFile) await writeFile(resultsFile, JSON.stringify(figures, null, 2) + "\n");
console.log(`web: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
