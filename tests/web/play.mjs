// Plays the browser build in headless Chromium: the page reaches the game, taps follow the
// tutorial's hand by synthetic touches up to the main base, whose panel must open; a reload must
// resume the saved game. Serves the build folder on 127.0.0.1 itself.
//   node tests/web/play.mjs BUILD_DIR [RESULTS_JSON] [--load-only]
// --load-only measures the page load to the first game frame (web_first_frame_ms) and stops.
// Exits 1 with the reason on the first failed check; prints "N passed, 0 failed" at the end.
import { createServer } from "node:http";
import { readFile, writeFile, stat } from "node:fs/promises";
import { extname, join, resolve } from "node:path";
import { createRequire } from "node:module";

// playwright-core comes from NODE_PATH (scripts/test-web.sh installs it into a cache).
const { chromium } = createRequire(import.meta.url)("playwright-core");

const root = resolve(process.argv[2] ?? "build-web");
const resultsFile = process.argv[3];
const loadOnly = process.argv.includes("--load-only");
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
let notice = "";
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
  check(figures.web_first_frame_ms > 0, `the first game frame is drawn (${figures.web_first_frame_ms} ms after the page load began)`);
  if (loadOnly) throw "done";
  let r = await until((x) => x.canvas === "GameUI", 30);
  check(r !== null, "the game reaches the game canvas");
  const box = await page.locator("#canvas").boundingBox();
  check(box.height >= 719 && box.width >= 404, `the canvas fills the portrait screen (${box.width} x ${box.height})`);
  check(r.debugPanel === false, "no debug panel without the address's flag");

  // The tutorial's hand shows each next tap; the taps go where it points until the main base.
  // A tap waits for the hand to rest (same target and place for half a second of game time).
  const hand = (x) => {
    const pointer = find(x, "OnboardingHand/Pointer");
    if (!find(x, "OnboardingHand/Pointer/Hand") || !pointer) return null;
    return { target: pointer.fields?.["Game.UI.OnboardingHandController"]?._target, screen: pointer.screen, time: x.gameTime };
  };
  const same = (a, b) => a && b && a.target === b.target && Math.hypot(a.screen[0] - b.screen[0], a.screen[1] - b.screen[1]) < 2;
  const targets = [];
  let last = null;
  for (let step = 0; step < 16 && targets.at(-1) !== "Buildings/MainBase"; step++) {
    let resting = null;
    let since = null;
    r = await until((x) => {
      const h = hand(x);
      if (!h) return false;
      if (!same(h, since)) since = h;
      resting = h;
      return h.time - since.time >= 0.5 && !(last && same(h, last) && h.time - last.time < 2);
    }, 30);
    if (!r) break;
    targets.push(resting.target);
    await tap(resting.screen);
    last = resting;
  }
  check(targets[0] === "Buildings/Tent", `the hand first points at the tent (${targets.join(", ")})`);
  check(targets.at(-1) === "Buildings/MainBase", "the hand ends at the main base");
  r = await until((x) => x.openPopup === "PopupLayer/BasePanel", 10);
  check(r !== null, "a touch on the main base opens its panel");
  // The assigned workers walk to the harvester and bring Spice.
  const spice = r.spice;
  const earned = await until((x) => x.spice > spice, 40);
  check(earned !== null, `the workers bring Spice (${spice} -> ${earned?.spice})`);
  check(!log.some((l) => /navmesh|no path/i.test(l)), "the navigation builds and finds paths");
  check(r.storageFlushes > 0, `each save is flushed to the browser's storage (${r.storageFlushes} flushes)`);
  const level = r.level;
  // The player leaves: the tab is hidden (the browser's own notification, as on switching apps
  // or locking the phone), the game saves on its pause, and the save reaches the storage.
  await page.waitForTimeout(5500);  // the game does not save in its first seconds
  const flushes = (await report()).storageFlushes;
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const flushed = await page.waitForFunction((n) => Module.sandforgeStorageFlushes > n, flushes, { timeout: 10000 }).catch(() => null);
  check(flushed !== null, "hiding the tab saves the game into the browser's storage");

  await page.reload();
  await page.waitForFunction(() => Module.sandforgeFirstFrameMs !== undefined, null, { timeout: 60000 });
  r = await until((x) => x.frames > 120, 30);
  check(r !== null, "the game runs again after a reload");
  check(!find(r, "OnboardingHand/Pointer/Hand"), "after a reload the tutorial is over: no hand");
  check(find(r, "Buildings/Tent") && find(r, "Buildings/SpiceHarvesterA"), "after a reload the bought buildings are there");
  check(r.level === level, `after a reload the level is the saved one (${r.level})`);

  // The save's download, then two uploads: a damaged file is refused with a notice and the
  // progress kept; the downloaded file loads.
  await page.click("#saveMenuButton");
  const [download] = await Promise.all([
    page.waitForEvent("download", { timeout: 10000 }).catch(async (e) => {
      notice = await page.locator("#notice").textContent();
      throw e;
    }),
    page.click("#downloadSave"),
  ]);
  const exported = JSON.parse(await readFile(await download.path(), "utf8"));
  check(exported.saveData?.Level === level && exported.IsInTutorial === false, "the downloaded save holds the game past the tutorial");
  const upload = async (name, text) => {
    await Promise.all([
      page.waitForEvent("load"),
      page.setInputFiles("#uploadFile", { name, mimeType: "application/json", buffer: Buffer.from(text) }),
    ]);
    await page.waitForFunction(() => Module.sandforgeFirstFrameMs !== undefined, null, { timeout: 60000 });
    return until((x) => x.frames > 60, 30);
  };
  r = await upload("broken.json", JSON.stringify({ ...exported, saveData: "junk" }));
  const refused = await page.locator("#notice").textContent();
  check(/not a Sandforge save/.test(refused), `a damaged upload is refused with a notice (${refused})`);
  check(r && r.level === level && find(r, "Buildings/SpiceHarvesterA"), "after a refused upload the progress is kept");
  r = await upload("sandforge-save.json", JSON.stringify(exported));
  const loaded = await page.locator("#notice").textContent();
  check(/is loaded/.test(loaded), `the downloaded save uploads (${loaded})`);
  check(r && r.level === level && !find(r, "OnboardingHand/Pointer/Hand"), "the uploaded save is the one played");

  await page.goto(url + "&debug-panel");
  r = await until((x) => x.frames > 10, 30);
  check(r?.debugPanel === true, "?debug-panel shows the debug panel");

  const errors = log.filter((l) => /page error|abort|exception/i.test(l));
  check(errors.length === 0, `no page errors (${errors.slice(0, 3).join(" | ")})`);
} catch (error) {
  // --load-only ends with "done": nothing more to check.
  if (error !== "done") {
    failures.push(error.message);
    console.log(`FAILED: ${error.message}`);
    console.log("the page's last lines:\n  " + log.slice(-25).join("\n  "));
    if (notice) console.log(`the page's notice: ${notice}`);
  }
} finally {
  if (browser) await browser.close();
  server.close();
}
if (resultsFile) await writeFile(resultsFile, JSON.stringify(figures, null, 2) + "\n");
console.log(`web: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
