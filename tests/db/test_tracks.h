/*
 * Builds a streamed track and a local one, which starts as the streamed track and overrides what
 * differs. Title, artist and album are the same in both, so tests tell tracks apart by id.
 */
#pragma once
// Small Track fixtures shared by the database tests.

#include "db/track.h"

namespace morvanta::test_support {

inline Track service_track(std::string id = "dQw4w9WgXcQ") {
  Track t;
  t.id = std::move(id);
  t.title = "Never Gonna Give You Up";
  t.artist = "Rick Astley";
  t.album = "Whenever You Need Somebody";
  t.durationMs = 213000;
  t.coverUrl = "https://i.ytimg.com/vi/x/hq.jpg";
  t.source = "ytmusic";
  t.qualityTier = "HIGH";
  t.codec = "OPUS";
  return t;
}

inline Track local_track(std::string id, std::string tier = "LOSSLESS") {
  Track t = service_track(std::move(id));
  t.source = "local";
  t.qualityTier = std::move(tier);
  t.codec = "FLAC";
  t.sampleRate = 44100;
  t.bitDepth = 16;
  t.bitrateKbps = 900;
  // Built from the id, so different ids give different paths: hires becomes /music/hires.flac. The
  // file itself is not created.
  t.localPath = "/music/" + t.id + ".flac";
  t.isDownloaded = true;
  return t;
}

}  // namespace morvanta::test_support
