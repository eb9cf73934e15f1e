import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, viewSettled, type Session } from "./harness";
import { AUDIO_FIXTURES, makeAudioFolder } from "./audio";
import { paintedColours } from "./pixels";

let browser: Browser;
let session: Session;
let page: Page;
let folder: string;

const sidebarItem = (title: string) => page.locator(`[data-testid^="library-item-"][title="${title}"]`);
const toast = () => page.getByRole("status");

beforeAll(async () => {
  folder = makeAudioFolder(4);
  browser = await launchBrowser();
  session = await openSession(browser);
  page = session.page;
  await page.goto(session.ready.url);
  const scanned = await page.evaluate(
    (folderPath) => window.__MORVANTA_BRIDGE__!.invoke("scan_local_music", { folderPath }),
    folder,
  );
  expect(scanned).toHaveLength(AUDIO_FIXTURES.length);
  await page.reload();
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("library in the page", () => {
  it("lists the scanned files under Local Files", async () => {
    await expect.poll(() => sidebarItem("Local Files").textContent()).toContain("Playlist • 3 songs");
    await sidebarItem("Local Files").click();
    const rows = page.getByTestId("track-row");
    await expect.poll(() => rows.count()).toBe(3);
    const text = await page.getByTestId("track-table").textContent();
    for (const fixture of AUDIO_FIXTURES) expect(text).toContain(fixture.title);
    await expect.poll(() => page.getByTestId("owner-line").textContent()).toContain("3 songs, about 1 min");
  });

  it("creates a playlist, adds a track from the context menu and shows it there", async () => {
    await page.getByTitle("Create", { exact: true }).click();
    await page.getByRole("button", { name: "Playlist Alt+Shift+P" }).click();
    await page.getByPlaceholder("New playlist name...").fill("Night Drive");
    await page.getByPlaceholder("New playlist name...").press("Enter");
    await expect.poll(() => toast().textContent()).toBe('Playlist "Night Drive" created');
    await expect.poll(() => page.getByText("Let's find something for your playlist").count()).toBe(1);

    await sidebarItem("Local Files").click();
    const row = page.getByTestId("track-row").filter({ hasText: "Basalt Echo" });
    await row.click({ button: "right" });
    await page.getByTestId("track-context-menu").getByRole("menuitem", { name: "Night Drive" }).click();
    await expect.poll(() => toast().textContent()).toBe('Added "Basalt Echo" to playlist');
    await expect.poll(() => sidebarItem("Night Drive").textContent()).toContain("Playlist • 1 songs");

    await sidebarItem("Night Drive").click();
    await expect.poll(() => page.getByTestId("collection-playlist").getByTestId("track-row").count()).toBe(1);
    expect(await page.getByTestId("track-table").textContent()).toContain("Basalt Echo");
  });

  it("renames and deletes the playlist", async () => {
    await page.getByTitle("More options").click();
    await page.getByTestId("more-options-menu").getByRole("button", { name: "Edit details" }).click();
    await page.getByLabel("Name").fill("Late Drive");
    await page.getByRole("button", { name: "Save" }).click();
    await expect.poll(() => toast().textContent()).toBe('Renamed playlist to "Late Drive"');
    await expect.poll(() => page.getByRole("heading", { name: "Late Drive" }).count()).toBe(1);
    await expect.poll(() => sidebarItem("Late Drive").count()).toBe(1);

    await page.getByTitle("More options").click();
    await page.getByTestId("more-options-menu").getByRole("button", { name: "Delete" }).click();
    await expect.poll(() => toast().textContent()).toBe("Playlist deleted");
    await expect.poll(() => sidebarItem("Late Drive").count()).toBe(0);
    await expect.poll(() => page.getByTestId("view-home").count()).toBe(1);
  });

  it("keeps the sort order and pins across a reload", async () => {
    const titles = () =>
      page.locator('[data-testid^="library-item-"]').evaluateAll((els) => els.map((e) => e.getAttribute("title")));
    await page.getByTitle("Sort and view").click();
    await page.getByRole("button", { name: "Alphabetical" }).click();
    await sidebarItem("Liked Songs").click({ button: "right" });
    await page.getByText("Unpin playlist").click();
    const expected = ["Downloaded Offline", "Liked Songs", "Local Files"];
    await expect.poll(titles).toEqual(expected);
    await page.reload();
    await expect.poll(titles).toEqual(expected);
  });

  it("renders at 1320x840 without the web-font service", async () => {
    await sidebarItem("Local Files").click();
    await expect.poll(() => page.getByTestId("track-row").count()).toBe(3);
    await viewSettled(page);
    const spots = await paintedColours(page, join(__dirname, "../test-results/page-1320x840.png"), [
      { name: "sidebar", locator: page.getByTestId("library-sidebar"), at: [0.5, 0.97], colour: "rgb(18, 18, 18)" },
      {
        name: "the collection's play button",
        locator: page.locator('[data-testid=main-area] button[title="Play"][style*="width: 56px"]'),
        at: [0.5, 0.15],
        colour: "rgb(30, 215, 96)",
      },
      {
        name: "the accent of an offline mark",
        locator: page.getByTitle("Downloaded for Offline Playback").first(),
        at: [0.5, 0.1],
        colour: "rgb(29, 185, 84)",
      },
    ]);
    for (const spot of spots) expect(spot.shown, spot.name).toBe(spot.expected);
    const font = await page.evaluate(() => getComputedStyle(document.body).fontFamily);
    expect(font).toContain("Plus Jakarta Sans");
  });
});
