// The page opened from the address morvanta-headless prints, as a user would in any browser:
// no bridge injected, the key only in that address.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, SHOTS, type Session } from "./harness";
import { makeAudioFolder, sinkLoudness } from "./audio";

let browser: Browser;
let session: Session;
let page: Page;
let folder: string;

const FOLDER_TITLE = "Select Local Hi-Res / Lossless Music Folder";
const toast = () => page.getByRole("status");
const playButton = () => page.getByTestId("player-play");
const position = async () => {
  const [m, s] = ((await page.getByTestId("player-position").textContent()) ?? "0:00").split(":").map(Number);
  return m * 60 + s;
};
const chooseLocalFiles = async () => {
  await page.getByTitle("Menu").click();
  await page.getByTestId("user-menu").getByRole("button", { name: "Local Files" }).click();
};

beforeAll(async () => {
  folder = makeAudioFolder(20);
  browser = await launchBrowser();
  session = await openSession(browser, { bridge: false });
  page = session.page;
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("the printed address", () => {
  it("opens a connected page that keeps the key for the tab and drops it from the address bar", async () => {
    expect(session.ready.address).toBe(`${session.ready.url}#key=${session.ready.key}`);
    await page.goto(session.ready.address);
    await expect.poll(() => page.url()).toBe(session.ready.url);
    expect(await page.evaluate(() => sessionStorage.getItem("morvanta.invokeKey"))).toBe(session.ready.key);
    // Connected: the library's playlists come from the program (a plain tab has none).
    await session.invoke("create_playlist", { name: "From Outside", description: "" });
    await page.reload();
    expect(page.url()).toBe(session.ready.url);
    await expect.poll(() => page.locator('[data-testid^="library-item-"][title="From Outside"]').count()).toBe(1);
  });

  it("asks for a folder path in the page; cancelling scans nothing", async () => {
    await chooseLocalFiles();
    const prompt = page.getByRole("dialog", { name: FOLDER_TITLE });
    await prompt.waitFor();
    await page.screenshot({ path: join(SHOTS, "folder-path-prompt.png") });
    await prompt.getByLabel("Folder path").fill(folder);
    await prompt.getByRole("button", { name: "Cancel" }).click();
    await expect.poll(() => prompt.count()).toBe(0);
    expect(await session.invoke("get_library_tracks", { filter: "lossless" })).toEqual([]);
  });

  it("scans the folder whose path is typed and plays a track of it out loud", async () => {
    await chooseLocalFiles();
    const prompt = page.getByRole("dialog", { name: FOLDER_TITLE });
    await prompt.getByLabel("Folder path").fill(folder);
    await prompt.getByLabel("Folder path").press("Enter");
    await expect.poll(() => toast().textContent()).toBe("Imported 3 local tracks (1 Hi-Res, 2 Lossless)");
    const row = page.getByTestId("track-row").filter({ hasText: "Aurora Lines" });
    await row.dblclick();
    await expect.poll(() => page.getByTestId("player-title").textContent()).toBe("Aurora Lines");
    await expect.poll(() => playButton().getAttribute("title"), { timeout: 10000 }).toBe("Pause");
    await expect.poll(position, { timeout: 10000 }).toBeGreaterThanOrEqual(2);
    expect(await sinkLoudness(1000)).toBeGreaterThan(500);
    await page.screenshot({ path: join(SHOTS, "printed-address-playing.png") });
  });

  it("answers nothing without the key", async () => {
    const refused = await page.evaluate(async () => {
      const call = await fetch("/ipc/get_playlists", { method: "POST", body: "{}" });
      const events = await fetch("/events?key=wrong");
      return [call.status, events.status];
    });
    expect(refused).toEqual([403, 403]);
  });
});
