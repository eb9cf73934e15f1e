/*
 * Walks a comment block front to back: vendor text, item count, then that many KEY=text items. The
 * reader consumes bytes as it goes, so its calls must follow that layout, and the first length
 * that does not fit ends the walk with the fields found so far.
 */
#include "db/vorbis_comment.h"

#include <cstdint>

#include "common/utf8_text.h"

namespace morvanta {

namespace {

// Little-endian 32-bit lengths, each checked against what is left.
class CommentReader {
 public:
  explicit CommentReader(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::uint32_t> length() {
    if (rest_.size() < 4) return std::nullopt;
    std::uint32_t n = 0;
    // The top byte comes first: 02 01 00 00 gives 0, 0, 1, then 1 << 8 | 2 = 258. Without the
    // cast, a byte from 0x80 up could sign-extend over the higher bits.
    for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(rest_[i]);
    rest_.remove_prefix(4);
    return n;
  }

  std::optional<std::string_view> text() {
    auto n = length();
    if (!n || *n > rest_.size()) return std::nullopt;
    std::string_view out = rest_.substr(0, *n);
    rest_.remove_prefix(*n);
    return out;
  }

 private:
  std::string_view rest_;
};

bool key_is(std::string_view key, std::string_view upper) {
  if (key.size() != upper.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = key[i] >= 'a' && key[i] <= 'z' ? static_cast<char>(key[i] - 'a' + 'A') : key[i];
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

VorbisTexts read_vorbis_texts(std::string_view comment) {
  CommentReader reader(comment);
  VorbisTexts texts;
  if (!reader.text()) return texts;  // the vendor text
  auto count = reader.length();
  if (!count) return texts;
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto item = reader.text();
    if (!item) break;  // a cut comment keeps the items before the cut
    auto eq = item->find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = item->substr(0, eq);
    std::optional<std::string>* field = key_is(key, "TITLE")    ? &texts.title
                                        : key_is(key, "ARTIST") ? &texts.artist
                                        : key_is(key, "ALBUM")  ? &texts.album
                                                                : nullptr;
    // A field already set is kept, even when its text is empty: after "TITLE=", a later "title=x"
    // changes nothing.
    if (field && !*field) *field = utf8_lossy(item->substr(eq + 1));
  }
  return texts;
}

}  // namespace morvanta
