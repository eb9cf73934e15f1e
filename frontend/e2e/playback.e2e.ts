import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, playbackStatesDuring, recordedCalls, type Session } from "./harness";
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

  it("pauses and resumes", async () => {
    await playButton().click();
    await expect.poll(() => playButton().getAttribute("title")).toBe("Play");
    const paused = await position();
    // Paused, the engine's state stays as it is: it sends it once more after a second (the pause
    // itself may still be on its way) and then no more, and the time stands still.
    await playbackStatesDuring(page, 1500);
    const whilePaused = await playbackStatesDuring(page, 1500);
    expect(whilePaused).toEqual([]);
    expect(await position()).toBe(paused);
    await playButton().click();
    await expect.poll(() => playButton().getAttribute("title")).toBe("Pause");
    await expect.poll(position, { timeout: 10000 }).toBeGreaterThan(paused);
    // Playing, the time moves on by the page's own clock: the engine only sends news.
    const before = await position();
    const whilePlaying = await playbackStatesDuring(page, 2500);
    expect(whilePlaying.length).toBeLessThanOrEqual(2);
    expect(await position()).toBeGreaterThanOrEqual(before + 2);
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
    // The engine holds the new volume, whatever it sends after carries it, and the bar keeps it.
    await expect.poll(async () => (await session.invoke<{ volume: number }>("get_playback_state")).volume).toBe(0.5);
    const states = await playbackStatesDuring(page, 1000);
    expect(states.every((t) => Math.round((t.volume as number) * 100) === 50)).toBe(true);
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
});
