// Starts morvanta-headless with a fresh data folder and drives the page in Debian's chromium,
// with the bridge object injected from the headless ready line.

import type { ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { installScript, type Script } from "./scripted";
import { invokeHeadless, launchBrowser, newPageContext, startHeadless, stopHeadless } from "./headless.mjs";

export { launchBrowser };

export const REPO_ROOT = resolve(__dirname, "../..");
const HEADLESS = join(REPO_ROOT, "build/morvanta-headless");

export interface Ready {
  /** The page's root, without the key. */
  url: string;
  key: string;
  /** The address as printed, the key in its fragment: what a user opens. */
  address: string;
}

export interface Session {
  ready: Ready;
  page: Page;
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  close(): Promise<void>;
}

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
  ok: boolean;
}

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

// Page files come from `dist`; the command bridge and the events still reach the program.
async function servePageBuild(context: BrowserContext, origin: string, dist: string): Promise<void> {
  await context.route(`${origin}**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path.startsWith("/ipc/") || path === "/events") return route.continue();
    const file = join(dist, path === "/" ? "index.html" : path);
    if (!file.startsWith(dist) || !existsSync(file)) return route.fulfill({ status: 404 });
    const type = CONTENT_TYPES[file.slice(file.lastIndexOf("."))] ?? "application/octet-stream";
    return route.fulfill({ status: 200, contentType: type, body: readFileSync(file) });
  });
}

/** Where the e2e screenshots go. */
export const SHOTS = join(__dirname, "../test-results");

/** Waits until the main area's view has faded in. */
export const viewSettled = (page: Page) =>
  page.waitForFunction(() => getComputedStyle(document.querySelector("[data-testid=main-area] > div")!).opacity === "1");

/** A screenshot of the whole window, `name`.png, once the view has faded in. */
export async function viewShot(page: Page, name: string): Promise<void> {
  await viewSettled(page);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

export const recordedCalls = (page: Page) =>
  page.evaluate(() => (window as unknown as { __MORVANTA_CALLS__: RecordedCall[] }).__MORVANTA_CALLS__);

/** Waits for the next `count` "playback-state" events the page hears (ten seconds at most) and answers them. */
export const nextPlaybackStates = (page: Page, count: number) =>
  page.evaluate(
    (count) =>
      new Promise<Record<string, unknown>[]>((resolve, reject) => {
        const states: Record<string, unknown>[] = [];
        const timer = setTimeout(() => reject(new Error(`${states.length} of ${count} playback states`)), 10000);
        const stop = window.__MORVANTA_BRIDGE__!.listen("playback-state", (state) => {
          states.push(state as Record<string, unknown>);
          if (states.length < count) return;
          clearTimeout(timer);
          stop();
          resolve(states);
        });
      }),
    count,
  );

export interface SessionOptions {
  /** False: the page runs without the bridge, as in a plain browser tab. */
  bridge?: boolean;
  /** Extra environment of morvanta-headless. */
  env?: Record<string, string>;
  /** Command-line arguments of morvanta-headless. */
  args?: string[];
  /** A page build to show instead of the embedded one; the bridge stays the program's. */
  pageDist?: string;
  /** Scripted answers for the online commands, laid over the bridge. */
  script?: Script;
  /** Fills the fresh data folder before the program starts. */
  prepare?: (dataHome: string) => void;
}

export async function openSession(browser: Browser, options: SessionOptions = {}): Promise<Session> {
  const dataHome = mkdtempSync(join(tmpdir(), "morvanta-e2e-"));
  options.prepare?.(dataHome);
  const { child, ready } = (await startHeadless(HEADLESS, dataHome, options.env ?? {}, options.args ?? [])) as { child: ChildProcess; ready: Ready };
  const context: BrowserContext = await newPageContext(browser, options.bridge !== false ? ready : null);
  // Pages reaching loopback stand-ins of outside services (the cloud backend).
  await context.grantPermissions(["local-network-access"]).catch(() => {});
  if (options.pageDist) await servePageBuild(context, ready.url, options.pageDist);
  if (options.script) await context.addInitScript(installScript, options.script);
  context.setDefaultTimeout(10000);
  const page = await context.newPage();
  return {
    ready,
    page,
    invoke: <T>(command: string, args: Record<string, unknown> = {}) => invokeHeadless(ready, command, args) as Promise<T>,
    async close() {
      await context.close();
      await stopHeadless(child);
      rmSync(dataHome, { recursive: true, force: true });
    },
  };
}
