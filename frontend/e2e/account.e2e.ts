// The cloud account against a loopback stand-in of the hosted backend: sign up, sync,
// sign out, sign in on a second fresh data folder, and Google through the real callback
// server with a stand-in for the system browser.

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { FAKE_PUBLISHABLE_KEY, startFakeBackend, type FakeBackend } from "./fakeCloudBackend";
import { launchBrowser, openSession, type Session } from "./harness";
import { track } from "../src/test/tracks";

const FRONTEND = resolve(__dirname, "..");
const BROWSER_STAND_IN = join(__dirname, "browser-stand-in");

let browser: Browser;
let backend: FakeBackend;
let pageDist: string;

const localTrack = track("yt_cloud_1", { title: "Cloud Song", artist: "Sky Band", album: "Up" });

beforeAll(async () => {
  backend = await startFakeBackend();
  pageDist = mkdtempSync(join(tmpdir(), "morvanta-cloud-page-"));
  const built = spawnSync("npx", ["vite", "build", "--outDir", pageDist, "--emptyOutDir", "--logLevel", "error"], {
    cwd: FRONTEND,
    env: { ...process.env, NODE_ENV: "production", VITE_CLOUD_PROJECT_URL: backend.url, VITE_CLOUD_PUBLISHABLE_KEY: FAKE_PUBLISHABLE_KEY },
    encoding: "utf8",
  });
  if (built.status !== 0) throw new Error(`page build failed: ${built.stderr}`);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await backend?.close();
  rmSync(pageDist, { recursive: true, force: true });
});

async function openAccountDialog(page: Page) {
  await page.getByRole("button", { name: "Log in", exact: true }).click();
  await expect.poll(() => page.getByRole("dialog", { name: "Account" }).isVisible()).toBe(true);
}

const toast = (page: Page, text: string) => page.getByText(text, { exact: true }).waitFor();

describe("cloud account", () => {
  it("reports the device once per start, signs up, syncs, signs out and brings the library to a second machine", async () => {
    const first: Session = await openSession(browser, { pageDist });
    try {
      await first.page.goto(first.ready.url);
      await expect.poll(() => backend.requests.filter((r) => r === "POST /rest/v1/morvanta_clients").length).toBe(1);
      await first.invoke("toggle_like_track", { track: localTrack, liked: true });
      const created = await first.invoke<{ id: string }>("create_playlist", { name: "Road Trip", description: "for the car" });
      await first.invoke("add_to_playlist", { playlistId: created.id, track: localTrack });

      await openAccountDialog(first.page);
      await first.page.getByRole("button", { name: "Sign up for Morvanta" }).click();
      // Blank after trimming: the name comes from the e-mail address.
      await first.page.getByPlaceholder("Display name").fill("   ");
      await first.page.getByPlaceholder("Email address").fill("ana@example.com");
      await first.page.getByPlaceholder("Password").fill("secret123");
      await first.page.getByRole("button", { name: "Create Account" }).click();
      await toast(first.page, "Cloud synced as ana");
      const ana = backend.accounts.find((a) => a.email === "ana@example.com")!;
      expect(ana.displayName).toBe("ana");
      expect(backend.tables.get("morvanta_liked_tracks")?.map((r) => [r.user_id, r.track_id])).toEqual([[ana.id, "yt_cloud_1"]]);
      expect(backend.tables.get("morvanta_playlists")?.map((r) => [r.name, r.description])).toEqual([["Road Trip", "for the car"]]);

      // The avatar shows the local profile; the menu leads to the account.
      await first.page.getByTitle("Morvanta Listener").click();
      await first.page.getByText("Account & Profile").click();
      await first.page.getByRole("button", { name: "Log out" }).waitFor();
      await first.page.screenshot({ path: join(__dirname, "../test-results/account-signed-in.png") });
      await first.page.getByRole("button", { name: "Log out" }).click();
      await toast(first.page, "Switched back to Guest Mode");
    } finally {
      await first.close();
    }

    const second = await openSession(browser, { pageDist });
    try {
      await second.page.goto(second.ready.url);
      await openAccountDialog(second.page);
      await second.page.screenshot({ path: join(__dirname, "../test-results/account-signed-out.png") });
      await second.page.getByPlaceholder("Email address").fill("  ana@example.com ");
      await second.page.getByPlaceholder("Password").fill("wrong-password");
      await second.page.getByRole("button", { name: "Log In", exact: true }).click();
      await second.page.getByText("Invalid login credentials").waitFor();
      await second.page.getByPlaceholder("Password").fill("secret123");
      await second.page.getByRole("button", { name: "Log In", exact: true }).click();
      await toast(second.page, "Cloud synced as ana");
      const liked = await second.invoke<{ id: string; isLiked: boolean }[]>("get_library_tracks", { filter: "liked" });
      expect(liked.map((t) => [t.id, t.isLiked])).toEqual([["yt_cloud_1", true]]);
      const playlists = await second.invoke<{ id: string; name: string }[]>("get_playlists");
      expect(playlists.map((p) => p.name)).toEqual(["Road Trip"]);
      const tracks = await second.invoke<{ id: string }[]>("get_playlist_tracks", { playlistId: playlists[0].id });
      expect(tracks.map((t) => t.id)).toEqual(["yt_cloud_1"]);
    } finally {
      await second.close();
    }
  });

  it("signs in with Google through the callback server and the system browser", async () => {
    const session = await openSession(browser, {
      pageDist,
      env: { PATH: `${BROWSER_STAND_IN}:${process.env.PATH}` },
      // The stand-in's sign-in pages are plain http, which only a run against stand-ins accepts.
      args: ["--services-at", backend.url],
    });
    try {
      await session.page.goto(session.ready.url);
      await openAccountDialog(session.page);
      await session.page.getByRole("button", { name: "Continue with Google" }).click();
      await toast(session.page, "Cloud synced as gmail.user");
      await expect.poll(() => session.page.getByRole("dialog", { name: "Account" }).count()).toBe(0);
      expect(backend.requests).toContain("POST /auth/v1/token");
    } finally {
      await session.close();
    }
  });

  it("runs as a guest when built without cloud settings", async () => {
    const session = await openSession(browser);
    try {
      const outside: string[] = [];
      session.page.on("request", (request) => {
        if (!request.url().startsWith(session.ready.url)) outside.push(request.url());
      });
      await session.page.goto(session.ready.url);
      await session.page.getByRole("button", { name: "Log in", exact: true }).click();
      await toast(session.page, "Cloud sign-in is not set up in this build");
      expect(await session.page.getByRole("dialog", { name: "Account" }).count()).toBe(0);
      expect(outside.filter((url) => !/fonts\.(googleapis|gstatic)\.com/.test(url))).toEqual([]);
    } finally {
      await session.close();
    }
  });
});
