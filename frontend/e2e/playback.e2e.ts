import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, newPageContext } from "./headless.mjs";
import { nextPlaybackStates, openSession, recordedCalls, type Session } from "./harness";
import { makeAudioFolder } from "./audio";
import { paintedColours } from "./pixels";

let browser: Browser;
let session: Session;
let page: Page;
let folder: string;

const seconds = (clock: string | null) => {
  const [m, s] = (clock ?? "0:00").split(":").map(Number);
  return m * 60 + s;
};
const position = async () => seconds(await page.getByTestId("player-position").textContent());
const playButton = () => page.getByTestId("player-play");
const title = () => page.getByTestId("player-title").textContent();

beforeAll(async () => {
  folder = makeAudioFolder(20);
  browser = await launchBrowser();
  session = await openSession(browser);
  page = session.page;
  await page.goto(session.ready.url);
  await page.evaluate((folderPath) => window.__MORVANTA_BRIDGE__!.invoke("scan_local_music", { folderPath }), folder);
  await page.reload();
  await page.locator('[data-testid="library-item-lossless"]').click();
  await page.getByTestId("track-row").nth(2).waitFor();
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("playback from the page", () => {
  it("plays a double-clicked track: the bar shows its title and the time moves", async () => {
    await page.getByTestId("track-row").filter({ hasText: "Aurora Lines" }).dblclick();
    await expect.poll(title).toBe("Aurora Lines");
    await expect.poll(() => playButton().getAttribute("title"), { timeout: 10000 }).toBe("Pause");
    await expect.poll(() => page.getByTestId("player-duration").textContent()).toBe("0:20");
    await expect.poll(position, { timeout: 10000 }).toBeGreaterThanOrEqual(2);
  });

  it("moves the playing row's three bars endlessly between a quarter and their full height", async () => {
    const motions = await page.evaluate(() =>
      Array.from(document.querySelectorAll('[data-testid="track-row"] .eq-bar'), (bar) =>
        bar.getAnimations().map((animation) => {
          const effect = animation.effect as KeyframeEffect;
          const { duration, delay, iterations } = effect.getComputedTiming();
          const frames = effect.getKeyframes().map((frame) => `${frame.offset} ${frame.transform} ${frame.easing}`);
          return { name: (animation as CSSAnimation).animationName, duration, delay, endless: iterations === Infinity, frames };
        }),
      ),
    );
    // Ten rises and falls an iteration, each eased on its own: a rise and fall every tenth of the duration.
    const frames = Array.from({ length: 21 }, (_, i) => `${i / 20} scaleY(${i % 2 === 0 ? "0.25" : "1"}) ease-in-out`);
    expect(motions).toEqual(
      [
        [700, 0],
        [550, 150],
        [800, 300],
      ].map(([period, delay]) => [{ name: "eq-bar", duration: 10 * period, delay, endless: true, frames }]),
    );
  });

  it("holds the playing row's bars still when the system asks for reduced motion", async () => {
    const running = () =>
      page.evaluate(() =>
        Array.from(document.querySelectorAll('[data-testid="track-row"] .eq-bar'), (bar) =>
          bar.getAnimations().filter((animation) => animation.playState === "running").length,
        ),
      );
    await page.emulateMedia({ reducedMotion: "reduce" });
    try {
      await expect.poll(running).toEqual([0, 0, 0]);
    } finally {
      await page.emulateMedia({ reducedMotion: null });
    }
    await expect.poll(running).toEqual([1, 1, 1]);
  });

  it("pauses and resumes", async () => {
    await playButton().click();
    await expect.poll(() => playButton().getAttribute("title")).toBe("Play");
    const paused = await position();
    // The engine keeps ticking while paused: every tick holds the same position.
    const ticks = await nextPlaybackStates(page, 5);
    expect(new Set(ticks.map((t) => t.positionMs)).size).toBe(1);
    expect(ticks.every((t) => t.isPlaying === false)).toBe(true);
    expect(await position()).toBe(paused);
    await playButton().click();
    await expect.poll(() => playButton().getAttribute("title")).toBe("Pause");
    await expect.poll(position, { timeout: 10000 }).toBeGreaterThan(paused);
    // Playing, every tick carries the position it has reached.
    const playing = (await nextPlaybackStates(page, 5)).map((t) => t.positionMs as number);
    expect(playing).toEqual([...playing].sort((a, b) => a - b));
    expect(playing[4]).toBeGreaterThan(playing[0]);
  });

  it("turns the play button once a press and never back", async () => {
    // Every title the button takes, as it takes it.
    await page.evaluate(() => {
      const button = document.querySelector('[data-testid="player-play"]')!;
      const titles = [button.getAttribute("title")];
      (window as unknown as { __TITLES__: (string | null)[] }).__TITLES__ = titles;
      new MutationObserver(() => titles.push(button.getAttribute("title"))).observe(button, { attributeFilter: ["title"] });
    });
    const presses = 12;
    for (let i = 0; i < presses; i++) {
      const next = (await playButton().getAttribute("title")) === "Pause" ? "Play" : "Pause";
      await playButton().click();
      await expect.poll(() => playButton().getAttribute("title")).toBe(next);
    }
    // Let any late answer land before the titles are read.
    await nextPlaybackStates(page, 3);
    const titles = await page.evaluate(() => (window as unknown as { __TITLES__: string[] }).__TITLES__);
    expect(titles).toEqual(Array.from({ length: presses + 1 }, (_, i) => (i % 2 === 0 ? "Pause" : "Play")));
  });

  it("applies an equaliser preset through the back end", async () => {
    await page.getByTitle("Audio & Equalizer").click();
    await expect.poll(() => page.getByText("FLAC • 24-bit • 96 kHz").count()).toBe(1);
    await page.getByRole("button", { name: "Bass Boost" }).click();
    expect(await page.getByRole("button", { name: "Bass Boost" }).getAttribute("aria-pressed")).toBe("true");
    await expect
      .poll(async () => (await recordedCalls(page)).filter((c) => c.command === "set_eq_bands"))
      .toEqual([{ command: "set_eq_bands", args: { bands: [6, 5, 4, 2, 0, 0, 0, 1, 1, 0] }, ok: true }]);
    const bitPerfect = (await recordedCalls(page)).filter((c) => c.command === "set_bit_perfect");
    expect(bitPerfect).toEqual([{ command: "set_bit_perfect", args: { enabled: false }, ok: true }]);
    expect(await playButton().getAttribute("title")).toBe("Pause");
    const spots = await paintedColours(page, join(__dirname, "../test-results/playing-1320x840.png"), [
      { name: "sidebar", locator: page.getByTestId("library-sidebar"), at: [0.5, 0.97], colour: "rgb(18, 18, 18)" },
      { name: "player bar's play button", locator: playButton(), at: [0.5, 0.1], colour: "rgb(255, 255, 255)" },
    ]);
    for (const spot of spots) expect(spot.shown, spot.name).toBe(spot.expected);
  });

  it("seeks and sets the volume from the bar", async () => {
    const seekBar = page.getByTestId("seek-bar");
    const box = (await seekBar.boundingBox())!;
    await seekBar.click({ position: { x: box.width * 0.75, y: box.height / 2 } });
    await expect.poll(position).toBeGreaterThanOrEqual(15);
    const volumeBar = page.getByTestId("volume-bar");
    const vbox = (await volumeBar.boundingBox())!;
    await volumeBar.click({ position: { x: vbox.width * 0.5, y: vbox.height / 2 } });
    await expect.poll(() => volumeBar.getAttribute("title")).toBe("Volume 50%");
    // The engine's next states carry the new volume and the bar keeps it.
    const states = await nextPlaybackStates(page, 3);
    expect(states.map((t) => Math.round((t.volume as number) * 100))).toEqual([50, 50, 50]);
    expect(await volumeBar.getAttribute("title")).toBe("Volume 50%");
  });

  it("skips to the next track of the queue", async () => {
    const before = await title();
    await page.getByTitle("Next", { exact: true }).click();
    await expect.poll(title).not.toBe(before);
    await expect
      .poll(async () => (await recordedCalls(page)).filter((c) => c.command === "play_track").map((c) => c.ok), { timeout: 10000 })
      .toEqual([true, true]);
    await expect.poll(position, { timeout: 10000 }).toBeGreaterThanOrEqual(1);
    expect(await playButton().getAttribute("title")).toBe("Pause");
  });

  // A tab opened as a user opens it, from the printed address: the page's own bridge. It asks
  // for no state: the engine's ticks alone bring the playing track and the pause button.
  describe("a tab that joins while a track plays", () => {
    const joined = async (tab: Page) => {
      await tab.waitForFunction(() => document.querySelector('[data-testid="player-play"]')?.getAttribute("title") === "Pause");
      return tab.getByTestId("player-title").textContent();
    };

    it("a reloaded tab and a second one show the playing track and the pause button", async () => {
      const context = await newPageContext(browser, null);
      try {
        const tab = await context.newPage();
        await tab.goto(session.ready.address);
        const playing = await title();
        expect(await joined(tab)).toBe(playing);
        await tab.reload();
        expect(await joined(tab)).toBe(playing);

        const second = await context.newPage();
        await second.goto(session.ready.address);
        expect(await joined(second)).toBe(playing);
      } finally {
        await context.close();
      }
    });
  });
});
