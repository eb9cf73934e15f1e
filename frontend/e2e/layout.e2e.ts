// The page's layout at the two window sizes it is reviewed at: what must stay inside its box, what
// must not be covered, and what follows the main area's width rather than the window's.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { join } from "node:path";
import type { Browser, Locator, Page } from "playwright-core";
import { launchBrowser, openSession, SHOTS, viewSettled, viewShot, type Session } from "./harness";
import { releaseScripted, type Script } from "./scripted";
import { paintedColours } from "./pixels";
import { yt } from "./onlineTracks";

const SIZES = [
  [1320, 840],
  [960, 640],
] as const;

const LONG_ARTIST = "The Extraordinarily Long Named Philharmonic Orchestra of Vienna";
const FEED = [
  yt("ytLay01", "Bertaut", "Nadin Amizah", 10),
  yt("ytLay02", "Evaluasi", "Hindia", 200),
  yt("ytLay03", "Symphony No. 9", LONG_ARTIST, 280),
  yt("ytLay04", "Tak Segampang Itu", "Anggi Marito", 140),
  yt("ytLay05", "Monokrom", "Tulus", 40),
  yt("ytLay06", "Sial", "Mahalini", 320),
];
const CREDITS = "Ludwig van Beethoven, Wiener Philharmoniker, Herbert von Karajan, Berliner Philharmoniker";
const MOONLIGHT = [
  yt("ytMoon01", "Moonlight Sonata", "Ludwig van Beethoven", 230, "Piano Sonatas"),
  ...Array.from({ length: 8 }, (_, i) => yt(`ytMoon1${i}`, `Sonata No. ${i + 1}`, CREDITS, 30 * i, "Complete Piano Sonatas")),
];
const LYRICS = {
  synced: true,
  lines: Array.from({ length: 40 }, (_, i) => ({ timeMs: i * 4000, text: `Line ${i + 1} of a song that goes on` })),
  plain: null,
};

const script: Script = {
  search_music: [
    { when: { arg: "query", equals: "Moonlight" }, value: MOONLIGHT },
    { when: { arg: "query", startsWith: LONG_ARTIST }, value: MOONLIGHT },
    { value: FEED },
  ],
  get_smart_radio: [{ value: [] }],
  play_track: [{ when: { arg: "track.source", equals: "ytmusic" }, playsTrack: true }],
  prefetch_track: [{ when: { arg: "track.source", equals: "ytmusic" } }],
  get_lyrics: [{ value: LYRICS }],
  // Held, so that the bar is seen both before and after the update button appears.
  "plugin:updater|check": [{ value: { version: "0.1.11", currentVersion: "0.1.10", date: null, body: "" }, heldUntil: "update" }],
};

let browser: Browser;
let session: Session;
let page: Page;

const main = () => page.getByTestId("main-area");
const box = async (locator: Locator) => (await locator.boundingBox())!;
const shot = (name: string) => viewShot(page, name);
type Box = { x: number; y: number; width: number; height: number };
const overlaps = (a: Box, b: Box) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
/** `inner` lies inside `outer`, to half a pixel. */
const expectInside = (inner: Box, outer: Box, what: string) => {
  expect(inner.x, `${what}: left`).toBeGreaterThanOrEqual(outer.x - 0.5);
  expect(inner.x + inner.width, `${what}: right`).toBeLessThanOrEqual(outer.x + outer.width + 0.5);
};
/** The room the search box leaves its placeholder, against the placeholder's own width. */
const placeholderRoom = () =>
  page.getByPlaceholder("What do you want to play?").evaluate((input: HTMLInputElement) => {
    const style = getComputedStyle(input);
    const context = document.createElement("canvas").getContext("2d")!;
    context.font = style.font;
    return { room: input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight), text: context.measureText(input.placeholder).width };
  });
const expectWholePlaceholder = async (when: string) => {
  const { room, text } = await placeholderRoom();
  expect(room, `placeholder ${when}`).toBeGreaterThanOrEqual(text);
};
const goHome = async () => {
  await page.getByTitle("Home", { exact: true }).click();
  await page.getByTestId("view-home").waitFor();
};
const search = async (text: string) => {
  const input = page.getByPlaceholder("What do you want to play?");
  await input.fill(text);
  await input.press("Enter");
  await page.getByTestId("top-result").waitFor();
  await page.mouse.move(0, 0);
};

beforeAll(async () => {
  browser = await launchBrowser();
  session = await openSession(browser, { script });
  page = session.page;
  for (const track of MOONLIGHT.slice(1)) await session.invoke("toggle_like_track", { track, liked: true });
  await page.goto(session.ready.url);
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
});

describe("the top bar", () => {
  it("keeps the search box on the window's centre, before and after the update button appears", async () => {
    const centre = page.getByTestId("top-bar-centre");
    const update = page.getByTitle("Update to v0.1.11");
    // The bar's columns take their widths from a ResizeObserver a render after the window
    // changes, so each reading waits for the layout to settle there.
    const offCentre = (x: number) => async () => {
      const b = await box(centre);
      return Math.abs(b.x + b.width / 2 - x);
    };
    await centre.waitFor();
    await expect.poll(offCentre(660)).toBeLessThanOrEqual(1);
    await page.setViewportSize({ width: 960, height: 640 });
    await expect.poll(offCentre(480)).toBeLessThanOrEqual(1);
    await expectWholePlaceholder("at 960x640");
    // Both read before the update button came.
    expect(await update.count()).toBe(0);
    await page.screenshot({ path: join(SHOTS, "top-bar-960x640.png"), clip: { x: 0, y: 0, width: 960, height: 64 } });
    await page.setViewportSize({ width: 1320, height: 840 });
    await releaseScripted(page, "update");
    await update.waitFor({ timeout: 15000 });
    await expect.poll(offCentre(660)).toBeLessThanOrEqual(1);
    // Too narrow to centre beside the update button: the box takes the room between the groups.
    await page.setViewportSize({ width: 960, height: 640 });
    const besideTheGroups = async () => {
      const [bar, search] = [await box(page.getByTestId("top-bar")), await box(centre)];
      const groups = await page.getByTestId("top-bar").evaluate((e) => [e.children[0], e.children[2]].map((c) => c.getBoundingClientRect().toJSON()));
      return {
        clearOfLeftGroup: search.x >= groups[0].right,
        clearOfRightGroup: search.x + search.width <= groups[1].left,
        wideEnough: search.width >= 300,
        rightGroupInBar: groups[1].right <= bar.x + bar.width,
      };
    };
    await expect
      .poll(besideTheGroups)
      .toEqual({ clearOfLeftGroup: true, clearOfRightGroup: true, wideEnough: true, rightGroupInBar: true });
    await expectWholePlaceholder("beside the update button");
    await page.screenshot({ path: join(SHOTS, "top-bar-update-960x640.png"), clip: { x: 0, y: 0, width: 960, height: 64 } });
    await page.setViewportSize({ width: 1320, height: 840 });
    // A wide box still shows the keys hint under the pointer, beside the whole placeholder.
    await expectWholePlaceholder("at 1320x840");
    await page.getByPlaceholder("What do you want to play?").hover();
    await expect.poll(() => page.getByTestId("search-keys-hint").evaluate((e) => getComputedStyle(e).opacity)).toBe("1");
    expect(await page.getByTestId("search-keys-hint").textContent()).toBe("CtrlK");
    await page.mouse.move(0, 0);
  });
});

describe.each(SIZES)("at %ix%i", (width, height) => {
  beforeAll(async () => {
    await page.setViewportSize({ width, height });
  });

  it("opens the equaliser panel between the top bar and the player bar, and closes it on Escape", async () => {
    const panel = page.getByRole("dialog", { name: "Audio & Equalizer" });
    await page.getByTitle("Audio & Equalizer", { exact: true }).click();
    // Measured once it has risen into place.
    await expect.poll(() => panel.evaluate((e) => getComputedStyle(e).transform)).toBe("none");
    const [shown, bar, player] = [await box(panel), await box(page.getByTestId("top-bar")), await box(page.locator("footer"))];
    expect(shown.y, "top").toBeGreaterThanOrEqual(bar.y + bar.height);
    expect(shown.y + shown.height, "bottom").toBeLessThanOrEqual(player.y);
    // All of it shows: nothing is left to scroll to.
    expect(await panel.evaluate((e) => e.scrollHeight - e.clientHeight)).toBe(0);
    await page.screenshot({ path: join(SHOTS, `equaliser-${width}x${height}.png`) });
    await page.keyboard.press("Escape");
    await expect.poll(() => panel.count()).toBe(0);
  });

  it("fits each Browse tile's name inside its tile", async () => {
    await page.getByTitle("Browse", { exact: true }).click();
    const tiles = page.getByTestId("browse-tile");
    await expect.poll(() => tiles.count()).toBe(8);
    for (let i = 0; i < 8; i++) {
      const tile = tiles.nth(i);
      expectInside(await box(tile.getByTestId("browse-tile-name")), await box(tile), (await tile.textContent())!);
    }
    await shot(`browse-${width}x${height}`);
  });

  it("fits every word of Home's tile labels inside its tile, with the library open or collapsed", async () => {
    const sidebar = page.getByTestId("library-sidebar");
    const opened = (await box(sidebar)).width;
    // The panel's width eases to its new value: the tiles are measured once it is there.
    const library = async (state: "Collapse" | "Open", width: number) => {
      await page.getByTitle(`${state} Your Library (Alt+Shift+L)`).click();
      await expect.poll(async () => (await box(sidebar)).width).toBe(width);
    };
    const clipped = () =>
      page.getByTestId("quick-tile").evaluateAll((tiles) =>
        tiles.map((tile) => tile.querySelector("[data-testid=quick-tile-label]")!).filter((label) => label.scrollWidth > label.clientWidth).map((label) => label.textContent),
      );
    await goHome();
    await expect.poll(() => page.getByTestId("quick-tile").count()).toBeGreaterThanOrEqual(2);
    expect(await clipped()).toEqual([]);
    await library("Collapse", 72);
    try {
      expect(await clipped()).toEqual([]);
      await shot(`home-tiles-collapsed-${width}x${height}`);
    } finally {
      await library("Open", opened);
    }
  });

  it("shows the top result's title and artist whole", async () => {
    await search("Moonlight");
    const top = page.getByTestId("top-result");
    for (const part of ["top-result-title", "top-result-artist"]) {
      const cut = await top.getByTestId(part).evaluate((e) => e.scrollWidth > e.clientWidth);
      expect(cut, part).toBe(false);
    }
    await shot(`search-${width}x${height}`);
  });

  it("keeps long artist links in the title column of a track table", async () => {
    await page.getByTestId("library-item-liked").click();
    const rows = page.getByTestId("track-row");
    // The lyrics check below likes one more at the first size.
    await expect.poll(() => rows.count()).toBeGreaterThanOrEqual(MOONLIGHT.length - 1);
    await page.mouse.move(0, 0);
    const placed = await page.getByTestId("track-table").evaluate((table) =>
      Array.from(table.querySelectorAll("[data-testid=track-row]")).map((row) => {
        const artist = row.querySelector("[data-testid=track-artist]")!;
        const album = row.querySelector("[data-testid=track-album]")!;
        return { artist: artist.textContent, right: artist.getBoundingClientRect().right, albumLeft: album.getBoundingClientRect().left };
      }),
    );
    expect(placed.filter((p) => p.artist === CREDITS).length).toBeGreaterThan(0);
    expect(placed.filter((p) => p.right > p.albumLeft)).toEqual([]);
    await shot(`liked-${width}x${height}`);
  });

  it("keeps the chip bar's colour while covers scroll under it", async () => {
    await goHome();
    await page.mouse.move(0, 0);
    const chips = page.getByTestId("home-chips");
    const arts = page.getByRole("region", { name: "Trending songs" }).getByTestId("shelf-card").locator("img");
    await arts.first().waitFor();
    // A spot of the bar right of the chips, and the card art below it.
    const bar = await box(chips);
    const spotX = bar.x + bar.width * 0.85;
    const covers = await Promise.all((await arts.all()).map(box));
    const cover = covers.find((c) => c.x <= spotX && spotX <= c.x + c.width)!;
    const spot = { name: "chip bar", locator: chips, at: [0.85, 0.5] as [number, number], colour: "" };
    await viewSettled(page);
    const [unscrolled] = await paintedColours(page, join(SHOTS, `home-top-${width}x${height}.png`), [spot]);
    await main().evaluate((e, by) => e.scrollBy({ top: by }), cover.y + cover.height / 2 - (bar.y + bar.height / 2));
    await page.waitForTimeout(100);
    const [scrolled] = await paintedColours(page, join(SHOTS, `home-scrolled-${width}x${height}.png`), [spot]);
    // The same colour, give or take the gradient's dithering.
    const channels = (colour: string) => colour.match(/\d+/g)!.map(Number);
    const [a, b] = [channels(scrolled.shown), channels(unscrolled.shown)];
    expect(Math.max(...a.map((v, i) => Math.abs(v - b[i]))), `${scrolled.shown} against ${unscrolled.shown}`).toBeLessThanOrEqual(2);
    await main().evaluate((e) => e.scrollTo({ top: 0 }));
  });

  it("sets a long artist name smaller, on two lines, whole and inside the header", async () => {
    await goHome();
    await page.getByRole("region", { name: "Popular artists" }).getByTestId("shelf-card").filter({ hasText: LONG_ARTIST }).click();
    const name = page.getByRole("heading", { name: LONG_ARTIST });
    await name.waitFor();
    await viewSettled(page);
    const header = page.getByTestId("view-artist").locator("header");
    expectInside(await box(name), await box(header), "artist name");
    expect(await name.evaluate((e) => [e.scrollWidth > e.clientWidth, e.scrollHeight > e.clientHeight + 1])).toEqual([false, false]);
    await page.mouse.move(0, 0);
    await shot(`artist-${width}x${height}`);
  });

  it("shows a toast without covering the main area", async () => {
    const toast = page.getByRole("status");
    const strip = page.getByTestId("toast-strip");
    // Every toast's timer clears whatever toast shows when it fires, so an earlier toast's timer
    // may take this one away early: it is asked for again until it stands its whole height.
    const shown = async () => {
      if ((await strip.count()) === 0) await page.getByRole("button", { name: "Start Artist Radio" }).click();
      const standing = await strip.boundingBox();
      return { text: await toast.textContent({ timeout: 1000 }).catch(() => null), height: standing?.height ?? 0 };
    };
    await expect.poll(shown).toEqual({ text: `Starting ${LONG_ARTIST} Radio...`, height: 48 });
    expect(overlaps(await box(toast), await box(main()))).toBe(false);
    await page.screenshot({ path: join(SHOTS, `toast-${width}x${height}.png`) });
  });

  it("centres the lyrics view's sync button on the view, clear of the toast", async () => {
    await page.getByTestId("track-row").first().dblclick();
    await expect.poll(() => page.getByTestId("player-title").textContent()).toBe("Moonlight Sonata");
    await page.getByTitle("Lyrics", { exact: true }).click();
    await expect.poll(() => page.getByTestId("lyric-line").count()).toBe(LYRICS.lines.length);
    const view = await box(main());
    await page.mouse.move(view.x + view.width / 2, view.y + view.height / 2);
    await page.mouse.wheel(0, 400);
    const sync = page.getByRole("button", { name: "Sync to current line" });
    await sync.waitFor();
    await page.getByTestId("player-like").click();
    await expect.poll(() => page.getByRole("status").textContent()).toMatch(/ Liked Songs$/);
    await expect.poll(async () => (await box(page.getByTestId("toast-strip"))).height).toBe(48);
    const button = await box(sync);
    const viewWidth = await main().evaluate((e) => e.clientWidth);
    expect(Math.abs(button.x + button.width / 2 - (view.x + viewWidth / 2))).toBeLessThanOrEqual(1);
    expect(overlaps(button, await box(page.getByRole("status")))).toBe(false);
    const shown = await box(main());
    expect(Math.abs(shown.y + shown.height - (button.y + button.height) - 112)).toBeLessThanOrEqual(1);
    await page.mouse.move(0, 0);
    await page.screenshot({ path: join(SHOTS, `lyrics-sync-${width}x${height}.png`) });
    await page.getByTitle("Lyrics", { exact: true }).click();
  });
});

describe("the home background", () => {
  it("cross-fades to a hovered tile's tint over 500 ms", async () => {
    await page.setViewportSize({ width: 1320, height: 840 });
    await goHome();
    await page.mouse.move(0, 0);
    const tile = page.getByTestId("quick-tile").nth(2);
    await tile.waitFor();
    // The hovered tint's layer, read on every frame from before the hover until it shows whole.
    type Fade = { __FADE__: number[]; __FADED__: boolean };
    await page.evaluate(() => {
      const w = window as unknown as Fade;
      w.__FADE__ = [];
      w.__FADED__ = false;
      const frame = () => {
        const layer = document.querySelector("[data-testid=home-top-layer][data-shown]:not([data-default])");
        if (layer) w.__FADE__.push(Number(getComputedStyle(layer).opacity));
        if (w.__FADE__.at(-1) === 1) w.__FADED__ = true;
        else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    await tile.hover();
    await expect.poll(() => page.evaluate(() => (window as unknown as Fade).__FADED__)).toBe(true);
    const seen = await page.evaluate(() => (window as unknown as Fade).__FADE__);
    expect(seen.some((opacity) => opacity > 0 && opacity < 1)).toBe(true);
    const layer = page.locator("[data-testid=home-top-layer][data-shown]:not([data-default])").first();
    expect(await layer.evaluate((e) => getComputedStyle(e).transitionDuration)).toBe("0.5s");
  });
});
