// Text that must fit where it stands, at the window sizes the page is reviewed at: the names heading
// the collection and artist views, and names on the Wrapped share card.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, SHOTS, viewSettled, viewShot, type Session } from "./harness";
import { makeAudioFolder } from "./audio";
import { yt } from "./onlineTracks";
import type { Script } from "./scripted";
import { decodePng, nearWhitePixels } from "./pixels";

const year = new Date().getFullYear();
const topItem = (name: string) => ({ name, subtitle: "", coverUrl: "", playCount: 4, totalMinutes: 12 });
// 18 full-width characters set wider than a column of the card; so do 18 capitals as wide as
// full-width ones, which this machine's fonts draw for sure.
const FULL_WIDTH = "YOASOBI と 東京フィルハーモニー交響楽団";
const WIDE_LATIN = "WOW MW WOMW WMMW MWWMW";
const WRAPPED = {
  year,
  totalMinutes: 1234,
  totalPlays: 99,
  uniqueTracks: 40,
  uniqueArtists: 12,
  topArtists: [topItem(FULL_WIDTH), topItem(WIDE_LATIN), topItem("Nadin Amizah")],
  topTracks: [topItem("東京フィルハーモニー交響楽団の夜と朝の歌"), topItem(WIDE_LATIN.toUpperCase().split("").reverse().join(""))],
  topHour: 21,
  listeningPersona: "The Night Owl",
  personaDescription: "",
  losslessPercentage: 50,
  monthlyMinutes: Array(12).fill(100),
};

const NAME_23 = "Road Trip 2024 Playlist";
const NAME_60 = "Songs for Night Drives Along the Coast of Bali in the Summer";
const ARTIST = "Second Band";
// More than three lines hold at the smallest size, in any window.
const NAME_TOO_LONG = Array(12).fill("Songs for the Long Drive Home").join(" and ");
const FEED = [yt("ytFit01", "First Song", ARTIST, 30), yt("ytFit02", "Other Song", "Nadin Amizah", 200)];

const script: Script = {
  get_wrapped_stats: [{ value: WRAPPED }],
  search_music: [{ value: FEED }],
  play_track: [{ when: { arg: "track.source", equals: "ytmusic" }, playsTrack: true }],
  prefetch_track: [{ when: { arg: "track.source", equals: "ytmusic" } }],
};

const SIZES = [
  [1320, 840],
  [960, 640],
] as const;

let browser: Browser;
let session: Session;
let page: Page;
let folder: string;
const playlistIds: Record<string, string> = {};

beforeAll(async () => {
  folder = makeAudioFolder(4);
  browser = await launchBrowser();
  session = await openSession(browser, { script });
  page = session.page;
  await session.invoke("scan_local_music", { folderPath: folder });
  for (const name of [NAME_23, NAME_60, NAME_TOO_LONG]) {
    playlistIds[name] = (await session.invoke<{ id: string }>("create_playlist", { name, description: "" })).id;
  }
  await page.goto(session.ready.url);
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

/** The main area's heading: its text and whether any of it is cut. */
const heading = () =>
  page.evaluate(() => {
    const h1 = document.querySelector<HTMLElement>("[data-testid=main-area] h1");
    if (!h1) return { text: null, cut: true, px: 0 };
    return {
      text: h1.textContent,
      cut: h1.scrollWidth > h1.clientWidth || h1.scrollHeight > h1.clientHeight + 1,
      px: parseFloat(getComputedStyle(h1).fontSize),
    };
  });

it("names of the lengths tried", () => {
  expect([NAME_23.length, NAME_60.length]).toEqual([23, 60]);
});

describe.each([...SIZES, [800, 600]])("at %ix%i, a view's heading", (width, height) => {
  beforeAll(async () => {
    await page.setViewportSize({ width, height });
  });

  it.each([
    ["Liked Songs", "liked"],
    ["Downloaded Offline", "downloaded"],
    ["Local Files", "lossless"],
    [NAME_23, "pl"],
    [NAME_60, "pl"],
  ])("shows %s whole", async (title, key) => {
    const item = key === "pl" ? `library-item-pl:${playlistIds[title]}` : `library-item-${key}`;
    await page.getByTestId(item).click();
    await expect.poll(async () => (await heading()).text).toBe(title);
    await viewSettled(page);
    const shown = await heading();
    await viewShot(page, `heading-${key}-${title.length}-${width}x${height}`);
    expect(shown.cut).toBe(false);
    // Shrunk in steps, never below the smallest.
    expect(shown.px).toBeGreaterThanOrEqual(20);
  });

  it("cuts a name too long for three lines with an ellipsis, inside the header", async () => {
    await page.getByTestId(`library-item-pl:${playlistIds[NAME_TOO_LONG]}`).click();
    await expect.poll(async () => (await heading()).text).toBe(NAME_TOO_LONG);
    await viewSettled(page);
    const shown = await heading();
    expect([shown.cut, shown.px]).toEqual([true, 20]);
    const h1 = page.getByRole("heading", { name: NAME_TOO_LONG });
    expect(await h1.evaluate((e) => getComputedStyle(e).textOverflow)).toBe("ellipsis");
    const [name, header] = [await h1.boundingBox(), await page.locator("[data-testid=main-area] header").boundingBox()];
    expect(name!.y + name!.height).toBeLessThanOrEqual(header!.y + header!.height);
    expect(name!.x + name!.width).toBeLessThanOrEqual(header!.x + header!.width);
  });

  it("shows an artist's name whole", async () => {
    await page.getByTitle("Home", { exact: true }).click();
    // The artist's card, not the card of its song.
    await page.getByTestId("shelf-card").filter({ hasText: new RegExp(`^${ARTIST}Artist$`) }).click();
    await expect.poll(async () => (await heading()).text).toBe(ARTIST);
    await viewSettled(page);
    await viewShot(page, `heading-artist-${width}x${height}`);
    expect((await heading()).cut).toBe(false);
  });
});

/** How far the main area scrolls sideways, and the track table's header cells that are cut. */
const sideways = () =>
  page.evaluate(() => {
    const main = document.querySelector<HTMLElement>("[data-testid=main-area]")!;
    const cells = [...document.querySelectorAll<HTMLElement>("[data-testid=track-table] [role=row]:first-child > span")];
    return {
      overflow: main.scrollWidth - main.clientWidth,
      cutHeaders: cells.filter((c) => c.scrollWidth > c.clientWidth).map((c) => c.textContent),
      headers: cells.map((c) => c.textContent).filter(Boolean),
    };
  });

describe.each([...SIZES, [800, 600], [640, 480]])("at %ix%i, the track tables", (width, height) => {
  beforeAll(async () => {
    await page.setViewportSize({ width, height });
  });

  it.each([
    ["Local Files", () => page.getByTestId("library-item-lossless").click()],
    ["the search view", async () => {
      await page.getByPlaceholder("What do you want to play?").fill("Second Band");
      await page.getByPlaceholder("What do you want to play?").press("Enter");
    }],
    ["the artist view", async () => {
      await page.getByTitle("Home", { exact: true }).click();
      await page.getByTestId("shelf-card").filter({ hasText: new RegExp(`^${ARTIST}Artist$`) }).click();
    }],
  ])("in %s fit the main area, which does not scroll sideways", async (name, open) => {
    await open();
    await page.getByTestId("track-table").waitFor();
    await viewSettled(page);
    const shown = await sideways();
    await viewShot(page, `table-${name.replace(/ /g, "-")}-${width}x${height}`);
    expect(shown.overflow).toBeLessThanOrEqual(0);
    expect(shown.cutHeaders).toEqual([]);
    // Room to spare keeps every column.
    if (width >= 1320) expect(shown.headers).toEqual(["#", "Title", "Album", "Offline"]);
  });
});

describe("the Wrapped share card", () => {
  it("keeps each list's names inside their column", async () => {
    await page.getByTitle("Menu", { exact: true }).click();
    await page.getByTestId("user-menu").getByRole("button", { name: `Your Wrapped ${year}` }).click();
    const story = page.getByTestId("wrapped-story");
    await story.getByRole("button", { name: "Slide 5" }).click();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      story.getByRole("button", { name: "Download Share Card (1080×1920 PNG)" }).click(),
    ]);
    const path = join(SHOTS, "share-card-full-width.png");
    await download.saveAs(path);
    const card = decodePng(readFileSync(path));
    // The lists' lines stand on baselines 800 to 1056; the artists start at x 80, the songs at 560,
    // and the panels above and below end at 1000.
    const listRows = [760, 1070] as const;
    expect(nearWhitePixels(card, [80, listRows[0], 520, listRows[1]])).toBeGreaterThan(0);
    expect(nearWhitePixels(card, [524, listRows[0], 558, listRows[1]])).toBe(0);
    expect(nearWhitePixels(card, [560, listRows[0], 1000, listRows[1]])).toBeGreaterThan(0);
    expect(nearWhitePixels(card, [1004, listRows[0], 1080, listRows[1]])).toBe(0);
  });
});
