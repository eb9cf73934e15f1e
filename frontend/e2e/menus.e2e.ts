import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { rmSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, type Session } from "./harness";
import { makeAudioFolder } from "./audio";
import type { Playlist, Track } from "../src/lib/types";

let browser: Browser;
let session: Session;
let page: Page;
let folder: string;

beforeAll(async () => {
  folder = makeAudioFolder(2);
  browser = await launchBrowser();
  session = await openSession(browser);
  page = session.page;
  const tracks = await session.invoke<Track[]>("scan_local_music", { folderPath: folder });
  // Enough playlists that the menu's "Add to playlist" list is at its full height.
  const playlists: Playlist[] = [];
  for (const name of ["Evening", "Focus", "Gym", "Road", "Sleep"]) {
    playlists.push(await session.invoke<Playlist>("create_playlist", { name, description: "" }));
  }
  for (const track of tracks) await session.invoke("add_to_playlist", { playlistId: playlists[0].id, track });
  await page.goto(session.ready.url);
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("the track context menu at 1320x840", () => {
  it("opens above the pointer when it does not fit below, and stays inside the window", async () => {
    await page.locator('[data-testid^="library-item-"][title="Evening"]').click();
    const rows = page.getByTestId("track-row");
    await expect.poll(() => rows.count()).toBe(3);
    const row = (await rows.nth(2).boundingBox())!;
    const pointer = { x: row.x + 40, y: row.y + row.height / 2 };
    await page.mouse.click(pointer.x, pointer.y, { button: "right" });
    const menu = page.getByTestId("track-context-menu");
    await expect.poll(() => menu.evaluate((e) => getComputedStyle(e).visibility)).toBe("visible");
    const box = (await menu.boundingBox())!;
    expect(box.height).toBeGreaterThan(840 - pointer.y);
    expect(box.y + box.height).toBeLessThanOrEqual(pointer.y);
    expect(box.y).toBeGreaterThanOrEqual(0);
    expect(box.x + box.width).toBeLessThanOrEqual(1320);

    await page.keyboard.press("Escape");
    await expect.poll(() => menu.count()).toBe(0);
  });

  it("stays inside the window when opened at its bottom-right corner", async () => {
    await page.getByTestId("track-row").nth(2).dispatchEvent("contextmenu", { clientX: 1315, clientY: 835, button: 2 });
    const menu = page.getByTestId("track-context-menu");
    await expect.poll(() => menu.evaluate((e) => getComputedStyle(e).visibility)).toBe("visible");
    const box = (await menu.boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(1320);
    expect(box.y + box.height).toBeLessThanOrEqual(840);
    await page.keyboard.press("Escape");
  });
});
