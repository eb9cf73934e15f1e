import { describe, expect, it } from "vitest";
import { DEFAULT_IMPORT_PLAYLIST_NAME, playlistNameAfterFile } from "./spotifyImport";

describe("playlistNameAfterFile", () => {
  it.each([
    ["the start value takes the file name", DEFAULT_IMPORT_PLAYLIST_NAME, "My Likes.CSV", "My Likes"],
    ["an empty field takes it too", "", "export.csv", "export"],
    ["only a final .csv goes", "", "a.csv.csv", "a.csv"],
    ["other extensions stay", "", "likes.txt", "likes.txt"],
    ["a typed name is kept", "Road Trip", "My Likes.csv", "Road Trip"],
    ["the start value with a blank is a typed name", `${DEFAULT_IMPORT_PLAYLIST_NAME} `, "x.csv", `${DEFAULT_IMPORT_PLAYLIST_NAME} `],
  ])("%s", (_name, current, file, expected) => expect(playlistNameAfterFile(current, file)).toBe(expected));
});
