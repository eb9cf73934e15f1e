// The cloud account against a loopback stand-in of the hosted backend: sign up, sync,
// sign out, sign in on a second fresh data folder, and Google through the real callback
// server with a stand-in for the system browser and with chromium as that browser.

import { spawnSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { createServer as createListener, type AddressInfo } from "node:net";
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

// A port that was free a moment ago, for the program's sign-in callback server: the
// program keeps 43821, which anything else on the machine may hold.
async function freePort(): Promise<number> {
  const listener = createListener();
  await new Promise<void>((resolve) => listener.listen(0, "127.0.0.1", resolve));
  const { port } = listener.address() as AddressInfo;
  await new Promise<void>((resolve) => listener.close(() => resolve()));
  return port;
}

// Runs the program against the stand-in, its sign-in callback on a port of its own.
async function signInArgs(): Promise<{ args: string[]; callback: string }> {
  const port = await freePort();
  backend.signInCallbackPort = port;
  // The stand-in's sign-in pages are plain http, which only a run against stand-ins accepts.
  return { args: ["--services-at", backend.url, "--sign-in-port", String(port)], callback: `http://127.0.0.1:${port}/` };
}

// Some other site on this machine, serving one empty page.
async function startOtherSite(): Promise<{ url: string; close(): Promise<void> }> {
  const server: Server = createServer((_request, response) => {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end("<!doctype html><title>Another site</title><body></body>");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}/`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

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
      args: (await signInArgs()).args,
    });
    try {
      await session.page.goto(session.ready.url);
      await openAccountDialog(session.page);
      await session.page.getByRole("button", { name: "Continue with Google" }).click();
      await toast(session.page, "Cloud synced as gmail.user");
      await expect.poll(() => session.page.getByRole("dialog", { name: "Account" }).count()).toBe(0);
      expect(backend.requests).toContain("POST /auth/v1/token");
      expect(backend.askedRedirects.at(-1)).toBe("http://127.0.0.1:43821/callback");
    } finally {
      await session.close();
    }
  });

  it("keeps a waiting Google sign-in from another site's requests and finishes it in chromium", async () => {
    const handOverDir = mkdtempSync(join(tmpdir(), "morvanta-sign-in-"));
    const handOver = join(handOverDir, "address");
    const { args, callback } = await signInArgs();
    const session = await openSession(browser, {
      pageDist,
      env: { PATH: `${BROWSER_STAND_IN}:${process.env.PATH}`, BROWSER_STAND_IN_HAND_OVER: handOver },
      args,
    });
    const otherSite = await startOtherSite();
    const systemBrowser = await browser.newContext();
    try {
      await session.page.goto(session.ready.url);
      await openAccountDialog(session.page);
      await session.page.getByRole("button", { name: "Continue with Google" }).click();
      // Shown once start_oauth_login has answered: the callback server waits.
      await session.page.getByText(/^Browser terbuka/).waitFor();
      await expect.poll(() => existsSync(handOver)).toBe(true);

      // While it waits, a page of another site asks the callback port for four addresses
      // and frames a fifth; each is answered, and none ends or spends the sign-in.
      const tab = await systemBrowser.newPage();
      await tab.goto(otherSite.url);
      const outcomes = await tab.evaluate(async (base) => {
        const ask = (path: string) =>
          fetch(base + path, { mode: "no-cors" }).then(
            () => "answered",
            () => "refused",
          );
        const fetched = await Promise.all(["a", "b", "c"].map(ask));
        fetched.push(await ask("token?error=access_denied"));
        const framed = await new Promise<string>((resolve) => {
          const frame = document.createElement("iframe");
          frame.onload = () => resolve("loaded");
          frame.src = base + "token?error=framed";
          document.body.append(frame);
        });
        return [...fetched, framed];
      }, callback);
      expect(outcomes).toEqual(["answered", "answered", "answered", "answered", "loaded"]);

      // The user's browser goes through the provider and comes back to the callback server.
      await tab.goto(readFileSync(handOver, "utf8"));
      await tab.getByText("Login Berhasil!").waitFor();
      await toast(session.page, "Cloud synced as gmail.user");
      expect(await session.page.getByText(/^Google login failed/).count()).toBe(0);
      await expect.poll(() => session.page.getByRole("dialog", { name: "Account" }).count()).toBe(0);
    } finally {
      await systemBrowser.close();
      await otherSite.close();
      await session.close();
      rmSync(handOverDir, { recursive: true, force: true });
    }
  });

  it("fills a cloud playlist whose creation the back end made but whose answer was lost", async () => {
    const account = { id: randomUUID(), email: "bea@example.com", password: "secret123", displayName: "bea" };
    backend.accounts.push(account);
    const cloudTracks = [track("yt_fail_1", { title: "One" }), track("yt_fail_2", { title: "Two" })];
    const cloudRow = { user_id: account.id, playlist_id: "cloud-fail", name: "Fail List", description: "", tracks_json: cloudTracks };
    backend.tables.set("morvanta_playlists", [...(backend.tables.get("morvanta_playlists") ?? []), cloudRow]);

    const session = await openSession(browser, { pageDist });
    try {
      await session.page.goto(session.ready.url);
      // The back end creates the playlist; the connection breaks before the page has the answer.
      await session.page.route("**/ipc/create_playlist", async (route) => {
        await route.fetch();
        await route.abort("connectionreset");
      });
      await openAccountDialog(session.page);
      await session.page.getByPlaceholder("Email address").fill(account.email);
      await session.page.getByPlaceholder("Password").fill(account.password);
      await session.page.getByRole("button", { name: "Log In", exact: true }).click();
      await session.page.getByText(/^Cloud sync error: /).waitFor();
      await session.page.unroute("**/ipc/create_playlist");
      const made = await session.invoke<{ id: string; name: string }[]>("get_playlists");
      expect(made.map((p) => p.name)).toEqual(["Fail List"]);

      await session.page.getByTitle("Morvanta Listener").click();
      await session.page.getByText("Account & Profile").click();
      await session.page.getByRole("button", { name: "Sync Playlists & Wrapped" }).click();
      await toast(session.page, "Cloud synced as bea");
      const playlists = await session.invoke<{ id: string; name: string }[]>("get_playlists");
      expect(playlists).toEqual([expect.objectContaining({ id: made[0].id, name: "Fail List" })]);
      const filled = await session.invoke<{ id: string }[]>("get_playlist_tracks", { playlistId: made[0].id });
      expect(filled.map((t) => t.id)).toEqual(["yt_fail_1", "yt_fail_2"]);
      const rows = backend.tables.get("morvanta_playlists")!.filter((row) => row.user_id === account.id);
      expect(rows.map((row) => [row.playlist_id, (row.tracks_json as { id: string }[]).map((t) => t.id)])).toEqual([
        ["cloud-fail", ["yt_fail_1", "yt_fail_2"]],
        [made[0].id, ["yt_fail_1", "yt_fail_2"]],
      ]);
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
