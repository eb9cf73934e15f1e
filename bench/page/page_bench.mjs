// The page with a real library: Liked Songs clicked as soon as the sidebar shows (first rows and
// all rows after the click, beside the first rows with the whole lists held back), a view of N
// tracks (first rows after the click, rows kept in the document, scrolling frame times,
// find-in-view), then the CPU of the page, the back end and `ffplay -nodisp` playing the same
// file, all in one run in Debian's chromium at 1320x840; beside them the page with its playing
// bars still and the event stream alone in a bare page; while it plays, how soon a tab opened or
// reloaded shows the pause button. Goals: the first rows of the early click within 300 ms at
// 100,000 tracks; a joining tab's pause button within 500 ms; the page at most 4% of a core
// while a track plays and 1% paused.
// Run through bench/page/run.sh (it provides the PulseAudio null sink).
//   node bench/page/page_bench.mjs BUILD_DIR [TRACKS] [CPU_SECONDS]

import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { invokeHeadless, launchBrowser, newPageContext, startHeadless, stopHeadless } from "../../frontend/e2e/headless.mjs";

const build = resolve(process.argv[2] ?? "build");
const trackCount = Number(process.argv[3] ?? 100000);
const cpuSeconds = Number(process.argv[4] ?? 15);
const PLAY_SECONDS = 600;
const CLOCK_TICKS = 100;
const WARM_UP_SECONDS = 3;
// After the views of 100,000 tracks above, V8 goes on collecting their garbage for about half a minute.
const IDLE_WARM_UP_SECONDS = 30;

// ---- processes and their CPU ---------------------------------------------------------------

function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid) children.push(Number(entry));
    } catch {
      // The process ended while listed.
    }
  }
  return children;
}

function tree(pid) {
  return [pid, ...childrenOf(pid).flatMap(tree)];
}

function cpuTicks(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += Number(fields[11]) + Number(fields[12]);
    } catch {
      // Ended: its last ticks are lost, as with any sampler.
    }
  }
  return total;
}

/**
 * Percent of one core that each group of processes used over `seconds`, after a warm-up: its first
 * seconds belong to what led into the phase (a renderer starting, a view's last frames, the track
 * starting, the collection of the garbage that opening the views left).
 */
async function cpuPercent(groups, seconds, warmUpSeconds = WARM_UP_SECONDS) {
  await new Promise((r) => setTimeout(r, warmUpSeconds * 1000));
  const pids = Object.fromEntries(Object.entries(groups).map(([name, find]) => [name, find()]));
  const before = Object.fromEntries(Object.entries(pids).map(([name, list]) => [name, cpuTicks(list)]));
  const start = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  return Object.fromEntries(
    Object.entries(pids).map(([name, list]) => [name, ((cpuTicks(list) - before[name]) / CLOCK_TICKS / elapsed) * 100]),
  );
}

// ---- in-page measurements ------------------------------------------------------------------

/**
 * Clicks the element; answers the milliseconds until the frame after the first track row exists
 * and (unless `rows` is null) until the frame after the table holds all `rows`.
 */
const FIRST_ROWS = async ([selector, rows]) => {
  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
  const start = performance.now();
  document.querySelector(selector).click();
  while (!document.querySelector('[data-testid="track-row"]')) await nextFrame();
  await nextFrame();
  const first = performance.now() - start;
  if (rows === null) return { first };
  const rowCount = () => document.querySelector('[data-testid="track-table"]')?.getAttribute("aria-rowcount");
  while (rowCount() !== String(rows)) await nextFrame();
  await nextFrame();
  return { first, all: performance.now() - start };
};

/** Scrolls the main area by `step` pixels every frame; answers the frame intervals and the rows in the document. */
const SCROLL = async ([frames, step]) => {
  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
  const main = document.querySelector('[data-testid="main-area"]');
  main.scrollTop = 0;
  let last = await nextFrame();
  const intervals = [];
  let mostRows = 0;
  for (let i = 0; i < frames; i++) {
    main.scrollTop += step;
    const now = await nextFrame();
    intervals.push(now - last);
    last = now;
    mostRows = Math.max(mostRows, document.querySelectorAll('[data-testid="track-row"]').length);
  }
  return { intervals, mostRows, scrolledTo: main.scrollTop };
};

/** Types `text` into the find field at once; answers the milliseconds until the frame after the table changed. */
const FIND = async (text) => {
  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
  const input = document.querySelector('input[placeholder="Find in playlist"]');
  const rowCount = () => document.querySelector('[data-testid="track-table"]')?.getAttribute("aria-rowcount") ?? "0";
  const before = rowCount();
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  const start = performance.now();
  setValue.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  while (rowCount() === before) await nextFrame();
  await nextFrame();
  return { ms: performance.now() - start, rows: Number(rowCount()) };
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (n, digits = 1) => n.toFixed(digits);

// ---- the run -------------------------------------------------------------------------------

const work = mkdtempSync(join(tmpdir(), "morvanta-page-bench-"));
const audio = join(work, "play.flac");
let headless;
let browser;
try {
  execFileSync("ffmpeg", ["-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", `sine=frequency=440:duration=${PLAY_SECONDS}`,
    "-ac", "2", "-ar", "44100", "-sample_fmt", "s16", "-c:a", "flac", audio]);
  mkdirSync(join(work, "com.morvanta.app"));
  const made = Date.now();
  execFileSync(join(build, "bench/page/make_library"), [join(work, "com.morvanta.app/morvanta.db"), String(trackCount), audio, String(PLAY_SECONDS * 1000)]);
  console.log(`library: ${trackCount} tracks written in ${Date.now() - made} ms`);

  const started = await startHeadless(join(build, "morvanta-headless"), work);
  headless = started.child;
  browser = await launchBrowser();
  const chromiumPids = () => tree(process.pid).filter((pid) => !tree(started.child.pid).includes(pid) && pid !== process.pid);

  const context = await newPageContext(browser, started.ready);
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  const opened = Date.now();
  await page.goto(started.ready.url);
  // A click on Liked Songs as soon as the sidebar shows, while the library is still on its way.
  await page.waitForSelector('[data-testid="library-item-liked"]');
  const sidebarShown = Date.now() - opened;
  const early = await page.evaluate(FIRST_ROWS, ['[data-testid="library-item-liked"]', trackCount + 1]);
  const songs = `${trackCount + 1} songs`;
  await page.waitForFunction((text) => document.querySelector('[data-testid="library-item-liked"]')?.textContent?.includes(text), songs);
  console.log(`start-up: library of ${songs} in the sidebar ${Date.now() - opened} ms after the page was opened`);
  // The same in a second tab with the whole lists held back until its first rows are painted:
  // what the first rows take when nothing else arrives meanwhile.
  const heldContext = await newPageContext(browser, started.ready);
  let releaseWhole;
  const wholeHeld = new Promise((resolve) => (releaseWhole = resolve));
  await heldContext.route(`${started.ready.url}ipc/get_library_tracks`, async (route) => {
    if (!("limit" in JSON.parse(route.request().postData() ?? "{}"))) await wholeHeld;
    await route.continue();
  });
  const heldPage = await heldContext.newPage();
  heldPage.setDefaultTimeout(120000);
  await heldPage.goto(started.ready.url);
  await heldPage.waitForSelector('[data-testid="library-item-liked"]');
  const held = await heldPage.evaluate(FIRST_ROWS, ['[data-testid="library-item-liked"]', null]);
  releaseWhole();
  await heldContext.close();
  console.log(
    `Liked Songs clicked as soon as the sidebar showed (${sidebarShown} ms after the page was opened): first rows ${fixed(early.first)} ms after the click,` +
      ` all ${trackCount + 1} after ${fixed(early.all)} ms; with the whole lists held back: first rows ${fixed(held.first)} ms (goal: first rows within 300 ms)`,
  );

  const views = [
    ["Liked Songs", '[data-testid="library-item-liked"]', trackCount + 1],
    ["playlist (tracks fetched on the click)", '[data-testid^="library-item-pl:"]', trackCount],
  ];
  for (const [name, selector, rows] of views) {
    await page.getByTitle("Home", { exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-testid="track-row"]'));
    const shown = await page.evaluate(FIRST_ROWS, [selector, rows]);
    await page.waitForFunction(() => document.querySelector('[data-testid="track-table"]'));
    const elements = await page.evaluate(() => document.querySelector('[data-testid="track-table"]').querySelectorAll("*").length);
    // A wheel scroll (120 px a frame, 7,200 px/s) and a fling (700 px a frame, about 750 rows a second).
    const wheel = await page.evaluate(SCROLL, [300, 120]);
    const fling = await page.evaluate(SCROLL, [300, 700]);
    await page.getByTitle("Find in playlist").click();
    const found = await page.evaluate(FIND, "track 4242 ");
    const cleared = await page.evaluate(FIND, "");
    console.log(
      `${name}: first rows ${fixed(shown.first)} ms after the click, all ${rows} after ${fixed(shown.all)} ms; ${elements} elements in the table;` +
        ` scrolling by wheel: median ${fixed(median(wheel.intervals))} ms a frame, worst ${fixed(Math.max(...wheel.intervals))} ms;` +
        ` by fling: median ${fixed(median(fling.intervals))} ms, worst ${fixed(Math.max(...fling.intervals))} ms;` +
        ` at most ${Math.max(wheel.mostRows, fling.mostRows)} rows in the document; find "track 4242": ${fixed(found.ms)} ms (${found.rows} rows),` +
        ` cleared: ${fixed(cleared.ms)} ms (${cleared.rows} rows)`,
    );
  }

  await page.locator('[data-testid="library-item-liked"]').click();
  await page.waitForFunction(() => document.querySelector('[data-testid="track-row"]'));
  // The find field keeps the focus from the runs above; its blinking caret is no part of an idle page.
  await page.evaluate(() => document.activeElement?.blur());
  const groups = { page: chromiumPids, backEnd: () => tree(started.child.pid) };
  const idle = await cpuPercent(groups, cpuSeconds, IDLE_WARM_UP_SECONDS);
  await page.getByTestId("track-row").first().dblclick();
  await page.waitForFunction(() => document.querySelector('[data-testid="player-play"]')?.getAttribute("title") === "Pause");
  const playing = await cpuPercent(groups, cpuSeconds);
  // What the playing row's bars cost: the same with their animation stopped (a hidden bar's
  // animation would still run on the compositor).
  const stillBars = await page.addStyleTag({ content: ".eq-bar { animation: none !important; }" });
  const playingStill = await cpuPercent(groups, cpuSeconds);
  await stillBars.evaluate((element) => element.remove());
  // A tab opened from the printed address while the track plays, then reloaded: how long after
  // its play button first shows it says "Pause", from the engine's ticks alone.
  const joinContext = await newPageContext(browser, null);
  await joinContext.addInitScript(() => {
    const seen = {};
    window.__PLAY_BUTTON__ = seen;
    new MutationObserver(() => {
      const button = document.querySelector('[data-testid="player-play"]');
      if (button && seen.shown === undefined) seen.shown = performance.now();
      if (button?.getAttribute("title") === "Pause" && seen.pause === undefined) seen.pause = performance.now();
    }).observe(document, { subtree: true, childList: true, attributes: true });
  });
  const joinTab = await joinContext.newPage();
  const joinedMs = async () => {
    await joinTab.waitForFunction(() => window.__PLAY_BUTTON__?.pause !== undefined);
    return joinTab.evaluate(() => window.__PLAY_BUTTON__.pause - window.__PLAY_BUTTON__.shown);
  };
  await joinTab.goto(started.ready.address);
  const joinedOpened = await joinedMs();
  await joinTab.reload();
  const joinedReloaded = await joinedMs();
  await joinContext.close();
  console.log(
    `a tab opened while the track plays: "Pause" ${fixed(joinedOpened)} ms after its play button showed; reloaded: ${fixed(joinedReloaded)} ms (goal: within 500 ms)`,
  );
  await page.getByTestId("player-play").click();
  await page.waitForFunction(() => document.querySelector('[data-testid="player-play"]')?.getAttribute("title") === "Play");
  const paused = await cpuPercent(groups, cpuSeconds);
  await context.close();

  // What the event stream itself costs chromium: a bare page on the bridge's origin that only
  // parses each playback-state event, paused and playing.
  const bareContext = await newPageContext(browser, null);
  const bareUrl = `${started.ready.url}bench-bare-listener`;
  await bareContext.route(bareUrl, (route) => route.fulfill({ contentType: "text/html", body: "<!doctype html><title>listener</title>" }));
  const bare = await bareContext.newPage();
  await bare.goto(bareUrl);
  await bare.evaluate(async (key) => {
    const source = new EventSource(`/events?key=${encodeURIComponent(key)}`);
    await new Promise((resolve) => source.addEventListener("playback-state", (event) => resolve(JSON.parse(event.data)), { once: true }));
    source.addEventListener("playback-state", (event) => JSON.parse(event.data));
  }, started.ready.key);
  const streamPaused = await cpuPercent({ page: chromiumPids }, cpuSeconds);
  await invokeHeadless(started.ready, "resume_playback");
  const streamPlaying = await cpuPercent({ page: chromiumPids }, cpuSeconds);
  await invokeHeadless(started.ready, "pause_playback");
  await bareContext.close();

  const blank = await (await newPageContext(browser, null)).newPage();
  await blank.goto("about:blank");
  const blankCpu = await cpuPercent({ page: chromiumPids }, cpuSeconds);
  await blank.context().close();

  const ffplay = spawn("ffplay", ["-nodisp", "-autoexit", "-loglevel", "quiet", "--", audio], { stdio: "ignore" });
  const ffplayCpu = await cpuPercent({ ffplay: () => tree(ffplay.pid) }, cpuSeconds);
  ffplay.kill("SIGTERM");

  console.log(`CPU, percent of one core over ${cpuSeconds} s each:`);
  console.log(`  blank page in chromium:           page ${fixed(blankCpu.page, 2)}`);
  console.log(`  library open, nothing played:     page ${fixed(idle.page, 2)}   back end ${fixed(idle.backEnd, 2)}`);
  console.log(`  playing the FLAC:                 page ${fixed(playing.page, 2)}   back end ${fixed(playing.backEnd, 2)}   (goal: page at most 4)`);
  console.log(`    the same, the row's bars still:  page ${fixed(playingStill.page, 2)}   back end ${fixed(playingStill.backEnd, 2)}`);
  console.log(`  paused:                           page ${fixed(paused.page, 2)}   back end ${fixed(paused.backEnd, 2)}   (goal: page at most 1)`);
  console.log(`  the event stream alone, in a bare page: paused ${fixed(streamPaused.page, 2)}, playing ${fixed(streamPlaying.page, 2)}`);
  console.log(`  ffplay -nodisp, the same FLAC:    ${fixed(ffplayCpu.ffplay, 2)}`);
  console.log(`  playing, page + back end against ffplay: ${fixed((playing.page + playing.backEnd) / ffplayCpu.ffplay, 2)}x`);
} finally {
  await browser?.close();
  if (headless) await stopHeadless(headless);
  rmSync(work, { recursive: true, force: true });
}
