// The online views against scripted answers (search, radio, lyrics, imports, the updater) over the
// real back end for the local ones (library, playback of local files, the Wrapped summary).

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, recordedCalls, SHOTS, viewShot, type Session } from "./harness";
import { makeAudioFolder } from "./audio";
import type { Script } from "./scripted";
import { yt } from "./onlineTracks";


const FEED = [
  yt("ytFeed01", "Bertaut", "Nadin Amizah", 10),
  yt("ytFeed02", "Evaluasi", "Hindia", 200),
  yt("ytFeed03", "Kota Ini Tak Sama Tanpamu", "Nadin Amizah, Guest", 280),
  yt("ytFeed04", "Tak Segampang Itu", "Anggi Marito", 140),
  yt("ytFeed05", "Monokrom", "Tulus", 40),
  yt("ytFeed06", "Sial", "Mahalini", 320),
  yt("ytFeed07", "Runtuh", "Feby Putri", 90),
  yt("ytFeed08", "Hati-Hati di Jalan", "Tulus", 170),
];
const SEARCH = [
  yt("ytNadin01", "Rayuan Perempuan Gila", "Nadin Amizah", 330),
  yt("ytNadin02", "Semua Aku Dirayakan", "Nadin Amizah", 20),
  yt("ytNadin03", "Sorai", "Nadin Amizah", 60),
  yt("ytNadin04", "Beranjak Dewasa", "Nadin Amizah", 100),
  yt("ytNadin05", "Taruh", "Nadin Amizah", 250),
];
const RADIO = [yt("ytRadio01", "Celengan Rindu", "Fiersa Besari", 210), yt("ytRadio02", "Pupus", "Dewa 19", 300)];
const ARTIST_RADIO = [yt("ytArtRad01", "Seperti Tulang", "Nadin Amizah", 50), yt("ytArtRad02", "Di Akhir Perang", "Nadin Amizah", 120)];
const LYRIC_LINES = ["First light on the water", "Second wave is rolling", "Third bell in the harbour", "Fourth step on the stairs",
  "Fifth star in the evening", "Sixth song for the road"];
const LYRICS = { synced: true, lines: LYRIC_LINES.map((text, i) => ({ timeMs: i * 2500, text })), plain: null };
const playlistOf = (id: string, name: string) => ({
  id, name, description: "", coverUrl: "", mosaicCovers: [], trackCount: 2, createdAt: "2026-12-19T07:00:00Z",
});
const LINK_PLAYLIST = playlistOf("pl_link", "Road Trip Mix");
const CSV_PLAYLIST = playlistOf("pl_csv", "My Likes");
const IMPORTED = [yt("sp_1", "Hampa", "Ari Lasso", 15), yt("sp_2", "Cinta Luar Biasa", "Andmesh", 75)];
const PRIVATE_TEXT = "Playlist tidak ditemukan atau bersifat Private. Ubah ke Public atau pakai Import CSV.";

const script: Script = {
  search_music: [
    { when: { arg: "query", equals: "Nadin" }, value: SEARCH, delayMs: 150 },
    // Long enough to see the loading line after the view change.
    { when: { arg: "query", equals: "Nadin Amizah official audio" }, value: SEARCH, delayMs: 1500 },
    { when: { arg: "query", equals: "Nadin Amizah mix radio" }, value: ARTIST_RADIO },
    { when: { arg: "query", equals: "zzzz" }, value: [] },
    { value: FEED },
  ],
  get_smart_radio: [{ value: RADIO }],
  play_track: [{ when: { arg: "track.source", equals: "ytmusic" }, playsTrack: true }],
  prefetch_track: [{ when: { arg: "track.source", equals: "ytmusic" } }],
  get_lyrics: [{ when: { arg: "title", equals: "Aurora Lines" }, value: LYRICS, delayMs: 200 }, { value: { synced: false, lines: [], plain: null } }],
  import_spotify_playlist: [
    { when: { arg: "url", startsWith: "https://open.spotify.com/playlist/private" }, error: PRIVATE_TEXT, delayMs: 200 },
    { value: [LINK_PLAYLIST, IMPORTED], delayMs: 200 },
  ],
  import_spotify_csv: [{ value: [CSV_PLAYLIST, IMPORTED] }],
  get_playlist_tracks: [
    { when: { arg: "playlistId", equals: "pl_link" }, value: IMPORTED },
    { when: { arg: "playlistId", equals: "pl_csv" }, value: IMPORTED },
  ],
  "plugin:updater|check": [{ value: { version: "0.1.11", currentVersion: "0.1.10", date: null, body: "Fixes" } }],
  "plugin:updater|download_and_install": [
    {
      gapMs: 150,
      events: [
        ["updater://progress", { event: "Started", data: { contentLength: 1000 } }],
        ["updater://progress", { event: "Progress", data: { chunkLength: 400 } }],
        ["updater://progress", { event: "Progress", data: { chunkLength: 400 } }],
        ["updater://progress", { event: "Progress", data: { chunkLength: 200 } }],
        ["updater://progress", { event: "Finished" }],
      ],
    },
  ],
  "plugin:process|restart": [{}],
};

let browser: Browser;
let session: Session;
let page: Page;
let folder: string;

const toast = () => page.getByRole("status").textContent();
const callsOf = async (command: string) => (await recordedCalls(page)).filter((c) => c.command === command);
const shot = (name: string) => viewShot(page, name);
const openMenuEntry = async (label: string | RegExp) => {
  await page.getByTitle("Menu", { exact: true }).click();
  await page.getByTestId("user-menu").getByRole("button", { name: label }).click();
};

beforeAll(async () => {
  folder = makeAudioFolder(30);
  browser = await launchBrowser();
  session = await openSession(browser, { script });
  page = session.page;
  await session.invoke("scan_local_music", { folderPath: folder });
  await page.goto(session.ready.url);
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("home", () => {
  it("fills the quick tiles and shelves from the feeds and the library", async () => {
    await expect.poll(() => page.getByRole("region", { name: "Trending songs" }).getByTestId("shelf-card").count()).toBe(8);
    const tiles = await page.getByTestId("quick-tile").allTextContents();
    expect(tiles.slice(0, 2)).toEqual(["Liked Songs", "Downloaded Offline"]);
    expect(tiles).toHaveLength(8);
    const artists = await page.getByRole("region", { name: "Popular artists" }).getByTestId("shelf-card").allTextContents();
    expect(artists.filter((a) => a.startsWith("Nadin Amizah"))).toHaveLength(1);
    await expect.poll(() => page.getByRole("region", { name: "Local Files" }).getByTestId("shelf-card").count()).toBe(3);
    expect(await page.getByTestId("shelf-placeholders").count()).toBe(0);
    await shot("home");
  });
});

describe("search", () => {
  it("shows quick results 260 ms after typing, with one search for the whole text", async () => {
    const input = page.getByPlaceholder("What do you want to play?");
    await input.click();
    await input.pressSequentially("Nadin", { delay: 40 });
    const panel = page.getByTestId("quick-results");
    await expect.poll(() => panel.getByTestId("quick-result").count()).toBe(5);
    expect((await callsOf("search_music")).filter((c) => String(c.args.query).startsWith("Na")).map((c) => c.args.query)).toEqual(["Nadin"]);
    expect(await panel.textContent()).toContain("See all results for “Nadin”");
  });

  it("opens the full search view on Enter", async () => {
    await page.getByPlaceholder("What do you want to play?").press("Enter");
    await expect.poll(() => page.getByTestId("quick-results").count()).toBe(0);
    await expect.poll(() => page.getByTestId("top-result").textContent()).toContain("Rayuan Perempuan Gila");
    expect(await page.getByTestId("search-song").count()).toBe(4);
    expect(await page.getByTestId("track-row").count()).toBe(5);
    await shot("search");
  });

  it("says so when nothing is found, and browses genres once the text and results are gone", async () => {
    const input = page.getByPlaceholder("What do you want to play?");
    await input.fill("zzzz");
    await input.press("Enter");
    await expect.poll(() => page.getByTestId("view-search").textContent()).toContain('No results found for "zzzz"');
    await page.getByTitle("Browse", { exact: true }).click();
    await expect.poll(() => page.getByRole("heading", { name: "Browse all" }).count()).toBe(1);
    expect(await input.inputValue()).toBe("");
  });

  it("plays a song with a Mood Radio queue and lists it under the queue tab", async () => {
    await page.getByPlaceholder("What do you want to play?").fill("Nadin");
    await page.getByPlaceholder("What do you want to play?").press("Enter");
    await page.getByTestId("top-result").click();
    await expect.poll(() => page.getByTestId("player-title").textContent()).toBe("Rayuan Perempuan Gila");
    await page.getByRole("tab", { name: "Queue" }).click();
    const queue = page.getByTestId("queue-tab");
    await expect.poll(() => queue.textContent()).toContain('Mood Radio • Based on "Rayuan Perempuan Gila"');
    await expect.poll(() => queue.getByTestId("queue-row").allTextContents()).toEqual(["Celengan RinduFiersa Besari", "PupusDewa 19"]);
    expect((await callsOf("get_smart_radio")).map((c) => c.args.videoId)).toEqual(["ytNadin01"]);
  });
});

describe("artist", () => {
  it("opens an artist from the home shelf, loads the tracks and starts the artist radio", async () => {
    await page.getByTitle("Home", { exact: true }).click();
    await page.getByRole("region", { name: "Popular artists" }).getByTestId("shelf-card").filter({ hasText: "Nadin Amizah" }).click();
    await expect.poll(() => page.getByTestId("view-artist").textContent()).toContain("Loading Nadin Amizah discography...");
    // The answer comes 1500 ms after the request, later than a poll's default second.
    await expect
      .poll(() => page.getByTestId("view-artist").textContent(), { timeout: 5000 })
      .toContain("Ad-Free YouTube Music • 5 popular tracks loaded");
    expect(await page.getByTestId("track-row").count()).toBe(5);
    await page.mouse.move(0, 0);
    await shot("artist");
    await page.getByRole("button", { name: "Start Artist Radio" }).click();
    await expect.poll(toast).toBe("Starting Nadin Amizah Radio...");
    await expect.poll(() => page.getByTestId("player-title").textContent()).toBe("Seperti Tulang");
  });
});

describe("lyrics", () => {
  it("follows the playing line and seeks to a clicked line", async () => {
    await page.locator('[data-testid="library-item-lossless"]').click();
    await page.getByTestId("track-row").filter({ hasText: "Aurora Lines" }).dblclick();
    await expect.poll(() => page.getByTestId("player-title").textContent()).toBe("Aurora Lines");
    await page.getByTestId("main-area").click({ position: { x: 5, y: 5 } });
    await page.keyboard.press("l");
    const lines = page.getByTestId("lyric-line");
    await expect.poll(() => lines.count()).toBe(6);
    const activeIndex = () => lines.evaluateAll((els) => els.findIndex((e) => e.hasAttribute("data-active")));
    await expect.poll(activeIndex, { timeout: 10000 }).toBe(1);
    await lines.nth(4).click();
    await expect.poll(async () => (await callsOf("seek_playback")).map((c) => c.args.positionMs)).toEqual([10000]);
    await expect.poll(activeIndex).toBe(4);
    await expect.poll(() => page.getByTestId("player-position").textContent()).toMatch(/^0:1\d$/);
    expect(await page.getByTestId("view-lyrics").textContent()).toContain("Lyrics provided by LRCLIB");
    // Paused, the lit line stays put for the picture.
    await page.getByTestId("player-play").click();
    await page.mouse.move(0, 0);
    await page.waitForFunction(() => {
      const active = document.querySelector("[data-testid=lyric-line][data-active]");
      return active !== null && getComputedStyle(active).color === "rgb(255, 255, 255)";
    });
    await shot("lyrics");
  });
});

describe("Wrapped", () => {
  it("tells the story slide by slide and saves the share card", async () => {
    const year = new Date().getFullYear();
    await openMenuEntry(`Your Wrapped ${year}`);
    const story = page.getByTestId("wrapped-story");
    await expect.poll(() => story.textContent()).toContain("Your Year in Sound");
    expect(await story.textContent()).toContain("1 / 5");
    // The backdrop has faded in.
    await page.waitForFunction(
      () => getComputedStyle(document.querySelector("[data-testid=wrapped-story]")!.parentElement!).opacity === "1",
    );
    await page.screenshot({ path: join(SHOTS, "wrapped.png") });
    // As drawn, capitals included: only the story's title is set in capitals.
    const drawn = await story.innerText();
    expect(drawn).toContain(`MORVANTA WRAPPED ${year}`);
    expect(drawn).toContain("Monthly Listening Pulse");
    const expected = ["Your Listening Persona", `Top Songs of ${year}`, `Top Artists of ${year}`, `WRAPPED ${year}`];
    for (const [i, text] of expected.entries()) {
      await story.getByRole("button", { name: "Next" }).click();
      await expect.poll(() => story.textContent()).toContain(text);
      expect(await story.textContent()).toContain(`${i + 2} / 5`);
    }
    const summary = (await story.innerText()).split("\n");
    expect(summary).toEqual(expect.arrayContaining(["Top Artists", "Top Songs", "Minutes Listened", "Persona", `WRAPPED ${year}`]));
    await page.screenshot({ path: join(SHOTS, "wrapped-summary.png") });
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      story.getByRole("button", { name: "Download Share Card (1080×1920 PNG)" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe(`morvanta-wrapped-${year}.png`);
    const path = join(SHOTS, "share-card.png");
    await download.saveAs(path);
    const png = readFileSync(path);
    expect(png.subarray(1, 4).toString()).toBe("PNG");
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([1080, 1920]);
    await story.getByRole("button", { name: "Done" }).click();
    await expect.poll(() => story.count()).toBe(0);
  });
});

describe("Spotify import", () => {
  it("shows the back end's text for a private link, then imports a public one", async () => {
    await openMenuEntry("Import from Spotify");
    const dialog = page.getByRole("dialog", { name: "Sync & Import dari Spotify" });
    const submit = dialog.getByRole("button", { name: "Import Playlist Sekarang" });
    expect(await submit.isDisabled()).toBe(true);
    await dialog.getByPlaceholder("https://open.spotify.com/playlist/...").fill("https://open.spotify.com/playlist/private123");
    await submit.click();
    await expect.poll(() => dialog.getByRole("alert").textContent()).toBe(PRIVATE_TEXT);
    await dialog.getByPlaceholder("https://open.spotify.com/playlist/...").fill("https://open.spotify.com/playlist/37i9dQZF1DX");
    await dialog.getByRole("button", { name: "Import Playlist Sekarang" }).click();
    await expect.poll(toast).toBe('Imported "Road Trip Mix" (2 lagu) dari Spotify!');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => page.getByTestId("track-row").allTextContents()).toHaveLength(2);
    const mix = (await callsOf("search_music")).map((c) => c.args.query);
    expect(mix).toContain("Ari Lasso mix radio official audio");
  });

  it("imports a CSV file under the name taken from the file", async () => {
    await openMenuEntry("Import from Spotify");
    const dialog = page.getByRole("dialog", { name: "Sync & Import dari Spotify" });
    await dialog.getByRole("tab", { name: "File CSV (Liked Songs)" }).click();
    const csv = "Track Name,Artist Name(s)\nHampa,Ari Lasso\nCinta Luar Biasa,Andmesh\n";
    await dialog.getByTestId("csv-file").setInputFiles({ name: "My Likes.CSV", mimeType: "text/csv", buffer: Buffer.from(csv) });
    await expect.poll(() => dialog.getByPlaceholder("Liked Songs Spotify").inputValue()).toBe("My Likes");
    await dialog.getByRole("button", { name: "Import CSV ke Morvanta" }).click();
    await expect.poll(toast).toBe('Imported "My Likes" (2 lagu) dari Spotify!');
    const [call] = await callsOf("import_spotify_csv");
    expect(call.args).toEqual({ csvText: csv, playlistName: "My Likes" });
  });
});

describe("update", () => {
  it("installs the offered update with progress and relaunches", async () => {
    const button = page.getByTitle("Update to v0.1.11");
    expect(await button.textContent()).toBe("Update v0.1.11");
    await button.click();
    const seen = new Set<string>();
    await expect
      .poll(async () => {
        seen.add((await button.textContent()) ?? "");
        return (await callsOf("plugin:process|restart")).length;
      })
      .toBe(1);
    expect([...seen].some((t) => /^Updating (1|40|80)%$/.test(t))).toBe(true);
    expect(await button.textContent()).toBe("Updating 100%");
    expect(await button.isDisabled()).toBe(true);
  });
});
