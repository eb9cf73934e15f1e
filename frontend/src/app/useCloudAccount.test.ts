import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useCloudAccount } from "./useCloudAccount";
import { makeCloudAccount } from "../cloud/cloudAccount";
import { fakeCloud } from "../test/fakeCloud";
import { bridge, deferred } from "../test/scriptedBridge";
import { track } from "../test/tracks";

function mount(signedIn: { id: string; email: string } | null = null, options: { account?: boolean } = {}) {
  const cloud = fakeCloud();
  if (signedIn) cloud.auth.getUser = async () => ({ data: { user: { ...signedIn, user_metadata: {} } }, error: null });
  const account = options.account === false ? null : makeCloudAccount(cloud.client);
  const showToast = vi.fn();
  const hook = renderHook(() => useCloudAccount(showToast, vi.fn(), account));
  return { cloud, hook, showToast };
}

describe("guest prompt", () => {
  it("opens as the guest prompt at every third play while signed out", () => {
    const { hook } = mount();
    const opened: number[] = [];
    for (let play = 1; play <= 9; play++) {
      act(() => hook.result.current.countSuccessfulPlay());
      if (hook.result.current.accountDialogOpen) {
        expect(hook.result.current.isGuestPrompt).toBe(true);
        opened.push(play);
        act(() => hook.result.current.closeAccountDialog());
      }
    }
    expect(opened).toEqual([3, 6, 9]);
    act(() => hook.result.current.openAccountDialog());
    expect(hook.result.current.isGuestPrompt).toBe(false);
  });

  it("does not count while signed in, and never without cloud settings", async () => {
    const signedIn = mount({ id: "u1", email: "ana@example.com" });
    await waitFor(() => expect(signedIn.hook.result.current.cloudUser?.displayName).toBe("ana"));
    for (let play = 0; play < 3; play++) act(() => signedIn.hook.result.current.countSuccessfulPlay());
    expect(signedIn.hook.result.current.accountDialogOpen).toBe(false);

    const guestOnly = mount(null, { account: false });
    for (let play = 0; play < 3; play++) act(() => guestOnly.hook.result.current.countSuccessfulPlay());
    expect(guestOnly.hook.result.current.accountDialogOpen).toBe(false);
  });
});

describe("Google sign-in callback", () => {
  it("is ignored unless this page started a sign-in, and a failure is shown as a toast", async () => {
    const { cloud, hook, showToast } = mount();
    const exchanged: unknown[] = [];
    cloud.auth.exchangeCodeForSession = async (code) => {
      exchanged.push(code);
      return { data: { session: null }, error: { message: "invalid flow state" } };
    };
    await waitFor(() => expect(bridge["listeners"].get("oauth-callback")?.size).toBe(1));
    await act(async () => bridge.emit("oauth-callback", "code=from-elsewhere"));
    expect(exchanged).toEqual([]);

    cloud.auth.signInWithOAuth = async () => ({ data: { url: "https://p.example/authorize" }, error: null });
    await act(async () => void (await hook.result.current.account!.startGoogleSignIn()));
    await act(async () => bridge.emit("oauth-callback", "code=stale"));
    await waitFor(() => expect(showToast).toHaveBeenCalledWith("Google login failed: Error: invalid flow state"));
    expect(exchanged).toEqual(["stale"]);
  });

  it("signs in, closes the dialog and syncs on an accepted code", async () => {
    const { cloud, hook, showToast } = mount();
    cloud.auth.signInWithOAuth = async () => ({ data: { url: "https://p.example/authorize" }, error: null });
    cloud.auth.exchangeCodeForSession = async () => ({
      data: { session: { user: { id: "g1", email: "gina@example.com", user_metadata: {} } } },
      error: null,
    });
    bridge.answer("get_playlists", []);
    bridge.answer("get_library_tracks", []);
    bridge.answer("get_wrapped_stats", { year: 2026, totalPlays: 0 });
    act(() => hook.result.current.openAccountDialog());
    await act(async () => void (await hook.result.current.account!.startGoogleSignIn()));
    await waitFor(() => expect(bridge["listeners"].get("oauth-callback")?.size).toBe(1));
    await act(async () => bridge.emit("oauth-callback", "code=good&state=1"));
    await waitFor(() => expect(showToast).toHaveBeenCalledWith("Cloud synced as gina"));
    expect(hook.result.current.cloudUser).toEqual({ id: "g1", email: "gina@example.com", displayName: "gina" });
    expect(hook.result.current.accountDialogOpen).toBe(false);
  });
});

describe("sync runs", () => {
  it("a run under way when the user signs out merges and pushes nothing more", async () => {
    const { cloud, hook, showToast } = mount();
    cloud.tables.set("morvanta_liked_tracks", [track("c1"), track("c2")].map((t) => ({ user_id: "u1", track_json: t })));
    bridge.answer("get_playlists", []);
    bridge.answer("get_library_tracks", [track("c1")]);
    bridge.answer("get_wrapped_stats", { year: 2026, totalPlays: 5 });
    const firstLike = deferred();
    bridge.answer("toggle_like_track", () => firstLike.promise);
    act(() => hook.result.current.onCloudAuthSuccess({ id: "u1", email: "ana@example.com", displayName: "ana" }));
    await waitFor(() => expect(bridge.callsOf("toggle_like_track")).toHaveLength(1));
    await act(async () => {
      await hook.result.current.account!.cloudSignOut();
      hook.result.current.onCloudSignOut();
      firstLike.resolve(null);
    });
    await waitFor(() => expect(hook.result.current.cloudSyncing).toBe(false));
    expect(bridge.callsOf("toggle_like_track")).toHaveLength(1);
    expect(cloud.upserts.filter((u) => u.table !== "morvanta_clients")).toEqual([]);
    expect(showToast.mock.calls).toEqual([["Switched back to Guest Mode"]]);
  });
});
