// The import dialog's rule for the playlist name when a CSV file is chosen.

export const DEFAULT_IMPORT_PLAYLIST_NAME = "My Spotify Liked Songs";

/** The name field after choosing `fileName`: an untouched field takes the file's name without ".csv". */
export function playlistNameAfterFile(currentName: string, fileName: string): string {
  if (currentName !== "" && currentName !== DEFAULT_IMPORT_PLAYLIST_NAME) return currentName;
  return fileName.replace(/\.csv$/i, "");
}
