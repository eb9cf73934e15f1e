import { describe, expect, it, vi } from "vitest";
import * as shell from "./shell";
import { bridge } from "../test/scriptedBridge";
import { track } from "../test/tracks";

describe("inside the shell", () => {
  it("is the shell", () => {
    expect(shell.isShell).toBe(true);
  });

  it("sends getLyrics' missing id and duration as null keys", async () => {
    await shell.getLyrics("Song", "Band");
    await shell.getLyrics("Song", "Band", "id1", 1234);
    expect(bridge.callsOf("get_lyrics").map((c) => c.args)).toEqual([
      { title: "Song", artist: "Band", trackId: null, durationMs: null },
      { title: "Song", artist: "Band", trackId: "id1", durationMs: 1234 },
    ]);
  });

  it.each([
    ["cancelled", null, []],
    ["a list", ["/a", "/b"], []],
  ])("folder dialog answering %s scans nothing", async (_name, answer, expected) => {
    bridge.answer("plugin:dialog|open", answer);
    expect(await shell.pickAndScanLocalFolder()).toEqual(expected);
    expect(bridge.callsOf("scan_local_music")).toEqual([]);
  });

  it("scans the chosen folder", async () => {
    const scanned = [track("local_1", { source: "local" })];
    bridge.answer("plugin:dialog|open", "/music");
    bridge.answer("scan_local_music", scanned);
    expect(await shell.pickAndScanLocalFolder()).toEqual(scanned);
    expect(bridge.callsOf("plugin:dialog|open")[0].args).toEqual({
      options: { directory: true, multiple: false, title: "Select Local Hi-Res / Lossless Music Folder" },
    });
    expect(bridge.callsOf("scan_local_music")[0].args).toEqual({ folderPath: "/music" });
  });

  it("swallows a failed prefetch but passes other failures on", async () => {
    bridge.answer("prefetch_track", () => {
      throw "no network";
    });
    bridge.answer("set_eq_bands", () => {
      throw "Expected 10 EQ bands";
    });
    await expect(shell.prefetchTrack(track("a"))).resolves.toBeUndefined();
    await expect(shell.setEqBands([1])).rejects.toBe("Expected 10 EQ bands");
  });

  it("passes records through whole and with the listed keys", async () => {
    const t = track("a", { localPath: "/x.flac" });
    await shell.addToPlaylist("p1", t);
    await shell.createPlaylist("Mix");
    await shell.getRecentlyPlayed();
    await shell.seekPlayback(1500);
    expect(bridge.calls.map((c) => [c.command, c.args])).toEqual([
      ["add_to_playlist", { playlistId: "p1", track: t }],
      ["create_playlist", { name: "Mix", description: "" }],
      ["get_recently_played", { limit: 12 }],
      ["seek_playback", { positionMs: 1500 }],
    ]);
  });

  it.each([
    ["a whole library list, read from its text", () => shell.getLibraryTracks("liked"), "get_library_tracks"],
    ["a whole playlist, read from its text", () => shell.getPlaylistTracks("p1"), "get_playlist_tracks"],
    ["first rows, read at once", () => shell.getLibraryTracks("liked", 100), "get_library_tracks"],
  ])("answers %s", async (_name, call, command) => {
    const tracks = [track("a", { title: 'say "hi"},{' }), track("b")];
    bridge.answer(command, tracks);
    const text = vi.spyOn(bridge, "invokeText");
    expect(await call()).toEqual(tracks);
    expect(text).toHaveBeenCalledTimes(bridge.callsOf(command).at(-1)!.args.limit === undefined ? 1 : 0);
    text.mockRestore();
  });

  it("delivers events until unsubscribed, dropping the track-ended payload", async () => {
    const states: unknown[] = [];
    const ended = vi.fn();
    const stopState = await shell.onPlaybackState((s) => states.push(s));
    await shell.onTrackEnded(ended);
    bridge.emit("playback-state", { isPlaying: true });
    bridge.emit("track-ended", null);
    stopState();
    bridge.emit("playback-state", { isPlaying: false });
    expect(states).toEqual([{ isPlaying: true }]);
    expect(ended).toHaveBeenCalledWith();
  });
});
