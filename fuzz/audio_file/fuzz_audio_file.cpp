// Feeds arbitrary bytes as an audio file to the scan's tag reader and to the decoder's
// probe, open and first blocks, both reading from memory: no crash, no hang.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "audio_engine/decoder_source.h"
#include "db/tag_reader.h"

namespace {

struct Format {
  morvanta::AudioFormat format;
  const char* name;  // the extension hints the decoder's probe, as a file's does
};

constexpr std::array<Format, 7> kFormats{{
    {morvanta::AudioFormat::Flac, "a.flac"},
    {morvanta::AudioFormat::Wav, "a.wav"},
    {morvanta::AudioFormat::Aiff, "a.aiff"},
    {morvanta::AudioFormat::Mp4, "a.m4a"},
    {morvanta::AudioFormat::Mpeg, "a.mp3"},
    {morvanta::AudioFormat::Ogg, "a.ogg"},
    {morvanta::AudioFormat::Opus, "a.opus"},
}};

}  // namespace

// The first byte picks the format; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Format& format = kFormats[data[0] % kFormats.size()];
  std::span<const std::uint8_t> file(data + 1, size - 1);

  auto info = morvanta::read_audio_bytes(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                                         format.format);
  if (info && info->picture && info->picture->data.size() > file.size()) __builtin_trap();

  auto source = morvanta::DecoderSource::open_bytes(file, format.name);
  if (!source) return 0;
  std::vector<float> block(4096);
  for (int i = 0; i < 64 && (*source)->read(block) > 0; ++i) {
  }
  return 0;
}
