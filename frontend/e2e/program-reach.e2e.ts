// The page opened from the printed address while the program under it stops and starts again
// with a new key: a notice says what to do for as long as calls do not answer.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, REPO_ROOT, SHOTS, type Ready } from "./harness";
import { newPageContext, startHeadless, stopHeadless } from "./headless.mjs";
import { NO_ANSWER_TEXT, REFUSED_KEY_TEXT } from "../src/lib/headlessBridge";

const HEADLESS = join(REPO_ROOT, "build/morvanta-headless");
let browser: Browser;
let page: Page;
let dataHome: string;
let child: ChildProcess | undefined;

const start = async (args: string[] = []) => {
  const started = (await startHeadless(HEADLESS, dataHome, {}, args)) as { child: ChildProcess; ready: Ready };
  child = started.child;
  return started.ready;
};
const notice = () => page.getByTestId("bridge-notice");
const noticeText = async () => ((await notice().count()) === 0 ? null : notice().textContent());

beforeAll(async () => {
  dataHome = mkdtempSync(join(tmpdir(), "morvanta-e2e-"));
  browser = await launchBrowser();
  page = await (await newPageContext(browser, null)).newPage();
});

afterAll(async () => {
  await browser?.close();
  if (child) await stopHeadless(child);
  rmSync(dataHome, { recursive: true, force: true });
});

describe("a notice while the program does not answer", () => {
  let first: Ready;
  let second: Ready;

  it("shows none while calls answer", async () => {
    first = await start();
    await page.goto(first.address);
    await page.getByTestId("library-item-liked").waitFor();
    await expect.poll(() => page.getByTestId("library-item-liked").textContent()).toContain("0 songs");
    expect(await noticeText()).toBeNull();
  });

  it("says what to do once the program stops, with nothing clicked", async () => {
    await stopHeadless(child!);
    child = undefined;
    await expect.poll(noticeText, { timeout: 15000 }).toBe(NO_ANSWER_TEXT);
    await page.screenshot({ path: join(SHOTS, "notice-no-answer.png") });
  });

  it("says the key is refused once the program runs again with a new one, and keeps saying it", async () => {
    const port = new URL(first.url).port;
    second = await start(["--port", port]);
    expect(second.key).not.toBe(first.key);
    await expect.poll(noticeText, { timeout: 15000 }).toBe(REFUSED_KEY_TEXT);
    // The old address opened again: past the refusal's toast, the notice stays.
    await page.reload();
    await expect.poll(noticeText).toBe(REFUSED_KEY_TEXT);
    await expect.poll(() => page.getByRole("status").count(), { timeout: 10000 }).toBe(0);
    expect(await noticeText()).toBe(REFUSED_KEY_TEXT);
    await page.screenshot({ path: join(SHOTS, "notice-refused.png") });
  });

  it("goes once the new address is opened and calls answer", async () => {
    await page.goto(second.address);
    await page.getByTestId("library-item-liked").waitFor();
    await expect.poll(noticeText).toBeNull();
    await expect.poll(() => page.getByTestId("library-item-liked").textContent()).toContain("0 songs");
  });
});
