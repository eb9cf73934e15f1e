/*
 * Finds how many audio frames a file says it holds and how many priming frames come before them.
 * For MP3 the numbers come from the Xing or Info header in the first frame, which is found by
 * skipping the tag that id3v2_size measures; for iTunSMPB text they come from hexadecimal fields.
 * Both readers answer nothing when the declaration is missing, cut short or leaves no frames.
 */
#include "audio_engine/declared_length.h"

#include <charconv>
#include <string>
#include <vector>

namespace morvanta {

namespace {

// The caller must have checked that four bytes exist from `at`.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

}  // namespace

std::uint64_t id3v2_size(std::span<const std::uint8_t> first10) {
  if (first10.size() < 10 || first10[0] != 'I' || first10[1] != 'D' || first10[2] != '3') return 0;
  std::uint64_t size = 0;
  // Each size byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, so the whole tag takes
  // 267 bytes without a footer.
  for (std::size_t i = 6; i < 10; ++i) size = size << 7 | (first10[i] & 0x7F);
  const bool footer = (first10[5] & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

std::optional<DeclaredLength> mp3_declared_length(std::span<const std::uint8_t> head) {
  // A tag that reaches past `head` leaves `at` beyond its end; the search then does not run and
  // the answer is nothing.
  std::size_t at = id3v2_size(head);
  // The first frame: sync bits, MPEG audio layer III.
  while (at + 4 <= head.size() && !(head[at] == 0xFF && (head[at + 1] & 0xE6) == 0xE2)) ++at;
  if (at + 4 > head.size()) return std::nullopt;
  const int version = (head[at + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  if (version == 1) return std::nullopt;
  const bool mono = (head[at + 3] >> 6) == 3;
  const bool mpeg1 = version == 3;
  const std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const std::uint64_t samplesPerFrame = mpeg1 ? 1152 : 576;
  std::size_t tag = at + 4 + sideInfo;
  if (tag + 8 > head.size()) return std::nullopt;
  const std::string_view magic(reinterpret_cast<const char*>(head.data() + tag), 4);
  if (magic != "Xing" && magic != "Info") return std::nullopt;
  const std::uint32_t flags = big_endian(head, tag + 4);
  std::size_t field = tag + 8;
  if (!(flags & 1) || field + 4 > head.size()) return std::nullopt;
  const std::uint64_t frames = big_endian(head, field);
  field += 4;
  // Each optional field present pushes the extension further back; with all three it starts 108
  // bytes after the frame count.
  if (flags & 2) field += 4;    // byte count
  if (flags & 4) field += 100;  // seek table
  if (flags & 8) field += 4;    // quality
  DeclaredLength length{frames * samplesPerFrame, 0};
  // The LAME extension: a 9-byte encoder name, then at 21 the delay and padding, 12 bits each.
  if (field + 24 <= head.size()) {
    const std::uint8_t* lame = head.data() + field;
    // The middle byte is shared: 24 03 E8 gives delay 0x240 = 576 and padding 0x3E8 = 1000, so 100
    // MPEG-1 frames declare 115200 - 1576 = 113624.
    const std::uint64_t delay = static_cast<std::uint64_t>(lame[21]) << 4 | lame[22] >> 4;
    const std::uint64_t padding = static_cast<std::uint64_t>(lame[22] & 0x0F) << 8 | lame[23];
    // Trimming that would leave nothing is ignored, and the untrimmed count stands.
    if (delay + padding < length.frames) {
      length.frames -= delay + padding;
      length.priming = delay;
    }
  }
  if (length.frames == 0) return std::nullopt;
  return length;
}

std::optional<DeclaredLength> itunsmpb_declared_length(std::string_view text, std::uint64_t stream_frames) {
  std::vector<std::uint64_t> fields;
  std::size_t i = 0;
  while (i < text.size() && fields.size() < 4) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end == i) break;
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + end, value, 16);
    // A field with a stray character or a value too large for 64 bits rejects the whole text.
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    fields.push_back(value);
    i = end;
  }
  if (fields.size() < 4) return std::nullopt;
  const DeclaredLength length{fields[3], fields[1]};
  // Subtracting after the size check avoids a sum that could wrap: of 1000 stream frames, 900
  // declared leave room for at most 100 of priming.
  if (length.frames == 0 || length.frames > stream_frames || length.priming > stream_frames - length.frames)
    return std::nullopt;
  return length;
}

}  // namespace morvanta
