// Service tracks for scripted answers, with covers drawn in the page itself so nothing leaves the
// test machine.

export const cover = (hue: number) =>
  "data:image/svg+xml," +
  encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">` +
      `<stop offset="0" stop-color="hsl(${hue},70%,55%)"/><stop offset="1" stop-color="hsl(${(hue + 60) % 360},70%,30%)"/></linearGradient></defs>` +
      `<rect width="120" height="120" fill="url(#g)"/><circle cx="60" cy="60" r="28" fill="rgba(255,255,255,0.25)"/></svg>`,
  );

export const yt = (id: string, title: string, artist: string, hue: number, album = `${title} (Single)`) => ({
  id,
  title,
  artist,
  album,
  durationMs: 214000,
  coverUrl: cover(hue),
  source: "ytmusic",
  qualityTier: "HIGH",
  codec: "AAC",
  sampleRate: 44100,
  bitDepth: null,
  bitrateKbps: 140,
  localPath: null,
  isDownloaded: false,
  isLiked: false,
});
