import { describe, expect, it } from "vitest";
import { playlistNameAfterFile } from "./spotifyImport";

describe("playlistNameAfterFile", () => {
  it.each([
    ["the start value takes the file name", "My Spotify Liked Songs", "My Likes.CSV", "My Likes"],
    ["an empty field takes it too", "", "export.csv", "export"],
    ["only a final .csv goes", "", "a.csv.csv", "a.csv"],
    ["other extensions stay", "", "likes.txt", "likes.txt"],
    ["a typed name is kept", "Road Trip", "My Likes.csv", "Road Trip"],
    ["the start value with a blank is a typed name", "My Spotify Liked Songs ", "x.csv", "My Spotify Liked Songs "],
  ])("%s", (_name, current, file, expected) => expect(playlistNameAfterFile(current, file)).toBe(expected));
});
