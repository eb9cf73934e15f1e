#pragma once
// One image of an item, in one of its sizes.

#include <cstdint>
#include <string>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"

namespace tubelink {

struct Thumbnail {
  std::string url;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Thumbnail&) const = default;
};

morvanta::json::ReadResult<Thumbnail> read_thumbnail(const morvanta::json::Value& v);
// "thumbnails" (or "sources") of a `Thumbnails` record.
morvanta::json::ReadResult<std::vector<Thumbnail>> read_thumbnails(const morvanta::json::Value& v);
// "musicThumbnailRenderer" (or "croppedSquareThumbnailRenderer") / "thumbnail" / "thumbnails".
morvanta::json::ReadResult<std::vector<Thumbnail>> read_music_thumbnail_renderer(const morvanta::json::Value& v);

}  // namespace tubelink
