import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openSession, REPO_ROOT, type Session } from "./harness";
import { AUDIO_FIXTURES, makeAudioFolder } from "./audio";

const TRACKS = 5000;
let browser: Browser;
let session: Session;
let page: Page;
let folder: string;

const main = () => page.getByTestId("main-area");
const rows = () => page.getByTestId("track-row");

beforeAll(async () => {
  folder = makeAudioFolder(2);
  browser = await launchBrowser();
  session = await openSession(browser, {
    prepare: (dataHome) => {
      mkdirSync(join(dataHome, "com.morvanta.app"));
      execFileSync(join(REPO_ROOT, "build/bench/page/make_library"), [
        join(dataHome, "com.morvanta.app/morvanta.db"),
        String(TRACKS),
        join(folder, AUDIO_FIXTURES[0].file),
        "2000",
      ]);
    },
  });
  page = session.page;
  await page.goto(session.ready.url);
  await page.getByTestId("library-item-liked").click();
  await rows().first().waitFor();
});

afterAll(async () => {
  await session?.close();
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe(`a view of ${TRACKS + 1} tracks`, () => {
  it("keeps only the rows around the visible part in the document", async () => {
    expect(await page.getByTestId("track-table").getAttribute("aria-rowcount")).toBe(String(TRACKS + 1));
    expect(await rows().count()).toBeLessThan(100);
  });

  it("shows the rows of the scrolled-to place under the sticky header", async () => {
    await main().evaluate((e) => (e.scrollTop = 56 * 3000));
    await expect.poll(() => rows().first().getAttribute("data-index").then(Number)).toBeGreaterThan(2900);
    const indices = await rows().evaluateAll((list) => list.map((r) => Number(r.getAttribute("data-index"))));
    expect(Math.max(...indices) - Math.min(...indices)).toBeLessThan(100);
    const header = (await page.getByTestId("track-table").getByRole("row").first().boundingBox())!;
    const area = (await main().boundingBox())!;
    expect(Math.round(header.y - area.y)).toBe(64);
  });

  it("selects a row and opens its context menu after scrolling", async () => {
    const row = page.locator('[data-testid="track-row"][data-index="3005"]');
    const title = (await row.getByRole("button").first().textContent())!;
    await row.click();
    expect(await row.getAttribute("aria-selected")).toBe("true");
    await row.click({ button: "right" });
    await page.getByTestId("track-context-menu").getByRole("menuitem", { name: "Add to queue" }).click();
    await expect.poll(() => page.getByRole("status").textContent()).toBe(`Added "${title}" to queue`);
  });

  it("finds within the whole list", async () => {
    await page.getByTitle("Find in playlist").click();
    await page.getByPlaceholder("Find in playlist").fill("track 4242 ");
    await expect.poll(() => page.getByTestId("track-table").getAttribute("aria-rowcount")).toBe("1");
    expect(await rows().count()).toBe(1);
    await page.getByPlaceholder("Find in playlist").fill("");
    await expect.poll(() => page.getByTestId("track-table").getAttribute("aria-rowcount")).toBe(String(TRACKS + 1));
  });
});
