#pragma once
// What a file's container says of its true audio length, beyond what the demuxer
// applies by itself: the encoder's priming and padding of MP3 (the LAME / Xing header)
// and of iTunes AAC (the iTunSMPB tag).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace morvanta {

struct DeclaredLength {
  std::uint64_t frames = 0;   // sample frames of real audio
  std::uint64_t priming = 0;  // frames the encoder put before them
};

// From the first MPEG audio frame's Xing or Info header with its LAME extension, in
// `head`, the file's start (an ID3v2 tag before the frame is skipped). Nothing when
// there is no such header or it declares no frame count.
std::optional<DeclaredLength> mp3_declared_length(std::span<const std::uint8_t> head);

// Bytes of a file's start needed to find the first MPEG frame: the ID3v2 tag's size
// plus room for the frame; 0 when `first10` does not begin with an ID3v2 tag.
std::uint64_t id3v2_size(std::span<const std::uint8_t> first10);

// From an iTunSMPB text: " 00000000 00000840 000001CA 00000000000F8B56 ...", the
// priming, the padding and the real length, in hexadecimal. Nothing when the priming and
// the real length do not fit in the `stream_frames` the stream holds.
std::optional<DeclaredLength> itunsmpb_declared_length(std::string_view text, std::uint64_t stream_frames);

}  // namespace morvanta
