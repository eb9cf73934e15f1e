/*
 * Walks a write-ahead log once from front to back, holding one frame in memory at a time. The
 * header yields the page size, the salt, the word order and the first checksum; the frame loop
 * then carries a checksum from frame to frame. The first frame that fails is only remembered, and
 * becomes an answer when a later frame proves to be a whole commit. A log that cannot be opened or
 * read to the end answers nothing.
 */
#include "db/log_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <span>
#include <vector>

namespace morvanta {

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::uint32_t kMagicLittleEndian = 0x377f0682;  // the checksums' words are read little-endian
constexpr std::uint32_t kMagicBigEndian = 0x377f0683;
constexpr std::uint32_t kFormatVersion = 3007000;

// Does no bounds check: the caller makes sure that `at + 4` bytes are there.
std::uint32_t big_endian_at(std::span<const unsigned char> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

struct Checksum {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool operator==(const Checksum&) const = default;
};

// SQLite's running checksum over pairs of 32-bit words, continued from `sum`.
Checksum continue_checksum(Checksum sum, std::span<const unsigned char> bytes, bool big_endian) {
  auto word = [&](std::size_t at) {
    const std::uint32_t value = big_endian_at(bytes, at);
    return big_endian ? value : __builtin_bswap32(value);
  };
  // The order matters: `second` takes in the `first` just updated. From zero, the words 1 and 2
  // give first = 1, then second = 2 + 1 = 3. Sums wrap at 32 bits, and a tail shorter than 8 bytes
  // would be left out.
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    sum.first += word(at) + sum.second;
    sum.second += word(at + 4) + sum.first;
  }
  return sum;
}

Checksum stored_checksum(std::span<const unsigned char> bytes, std::size_t at) {
  return {big_endian_at(bytes, at), big_endian_at(bytes, at + 4)};
}

struct LogHeader {
  bool big_endian = false;
  std::uint32_t page_size = 0;
  std::array<std::uint32_t, 2> salt{};
  Checksum checksum;
};

std::optional<LogHeader> read_header(std::span<const unsigned char> bytes) {
  const std::uint32_t magic = big_endian_at(bytes, 0);
  if (magic != kMagicLittleEndian && magic != kMagicBigEndian) return std::nullopt;
  LogHeader header;
  header.big_endian = magic == kMagicBigEndian;
  header.page_size = big_endian_at(bytes, 8);
  // A power of two from 512 to 65536, which also bounds the frame buffer sized from it: 4096 &
  // 4095 is 0 and passes, 5000 & 4999 is not and fails.
  if (big_endian_at(bytes, 4) != kFormatVersion || header.page_size < 512 || header.page_size > 65536 ||
      (header.page_size & (header.page_size - 1)) != 0)
    return std::nullopt;
  header.salt = {big_endian_at(bytes, 16), big_endian_at(bytes, 20)};
  header.checksum = stored_checksum(bytes, 24);
  // Covers the 24 bytes before the stored checksum, which fills the last 8 of the header.
  if (continue_checksum({}, bytes.first(24), header.big_endian) != header.checksum) return std::nullopt;
  return header;
}

}  // namespace

std::optional<std::string> find_log_damage(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(log, ec);
  if (!in || ec || size < kHeaderBytes) return std::nullopt;
  std::vector<unsigned char> frame(kHeaderBytes);
  in.read(reinterpret_cast<char*>(frame.data()), kHeaderBytes);
  if (!in) return std::nullopt;
  auto header = read_header(frame);
  if (!header) {
    // SQLite reads such a log as empty. A header never written is no damage; SQLite writes the
    // header before the log's first frame.
    const bool never_written = std::all_of(frame.begin(), frame.end(), [](unsigned char b) { return b == 0; });
    // Below 32 + 24 + 512 = 568 bytes not even one frame of the smallest page fits, so no commit
    // can be lost.
    if (never_written || size < kHeaderBytes + kFrameHeaderBytes + 512) return std::nullopt;
    return "its write-ahead log's header is damaged";
  }
  const std::size_t frame_bytes = kFrameHeaderBytes + header->page_size;
  const std::uintmax_t frames = (size - kHeaderBytes) / frame_bytes;  // a short last frame is a torn write
  frame.resize(frame_bytes);
  // Each frame's checksum continues the one stored in the frame before it, so a frame after a
  // damaged one is still checked against what was written before it.
  Checksum previous = header->checksum;
  std::optional<std::uintmax_t> first_bad;
  for (std::uintmax_t index = 0; index < frames; ++index) {
    in.read(reinterpret_cast<char*>(frame.data()), kFrameHeaderBytes);
    if (!in) return std::nullopt;
    const std::span<const unsigned char> bytes(frame);
    const Checksum stored = stored_checksum(bytes, 16);
    const bool current_salt = big_endian_at(bytes, 8) == header->salt[0] && big_endian_at(bytes, 12) == header->salt[1];
    bool whole = false;
    if (current_salt) {
      in.read(reinterpret_cast<char*>(frame.data() + kFrameHeaderBytes), header->page_size);
      if (!in) return std::nullopt;
      // The sum covers the page number and commit field, then the page; the salts and the checksum
      // between them are left out.
      Checksum sum = continue_checksum(previous, bytes.first(8), header->big_endian);
      sum = continue_checksum(sum, bytes.subspan(kFrameHeaderBytes), header->big_endian);
      whole = big_endian_at(bytes, 0) != 0 && sum == stored;
    } else {
      // Steps over the page unread, so that the next read starts at a frame header.
      in.seekg(header->page_size, std::ios::cur);
    }
    previous = stored;
    // Nonzero only in a transaction's last frame, where it holds the database's size in pages.
    const bool commit = big_endian_at(bytes, 4) != 0;
    if (!whole && !first_bad) first_bad = index;
    // With frame 3 of 5 bad, a whole frame 4 that is no commit reports nothing yet; a whole commit
    // in frame 5 answers "frame 3 of 5".
    if (whole && commit && first_bad)
      return fmt::format("its write-ahead log fails its checksum at frame {} of {}", *first_bad + 1, frames);
  }
  return std::nullopt;
}

}  // namespace morvanta
