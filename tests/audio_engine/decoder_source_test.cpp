/*
 * Checks that DecoderSource turns audio into interleaved float samples of the right rate, channel
 * count and length, or refuses it with a fixed error text. The usual path is to write a file into
 * a fresh TempDir, with ffmpeg or byte by byte, open it, drain it through read until that returns
 * zero, and compare the sample count with frames times channels. The result of an open is tested
 * before it is dereferenced, since a refused file yields an error and no source. The
 * DeclaredLength tests skip the decoder and give the length parsers tags and headers directly.
 * Tests that generate audio need an ffmpeg with the named encoders on the PATH.
 */
#include "audio_engine/decoder_source.h"
#include "audio_engine/declared_length.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <future>

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "fixture_text.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

using test_support::make_sine;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_wav_header;

// Drains the source and returns samples across all channels, not frames, so callers divide or
// multiply by the channel count. A read of zero ends the loop whatever its cause, which is why
// some tests also look at failure() afterwards.
std::size_t count_samples(SampleSource& source) {
  std::vector<float> buf(4096);
  std::size_t total = 0;
  while (std::size_t n = source.read(buf)) total += n;
  return total;
}

// A minimal ID3v2.4 tag holding a title.
std::string id3v2_tag(std::string_view title) {
  std::string frame = "TIT2";
  // The frame body is the title plus one byte for the text encoding: "Again" gives 5 + 1 = 6.
  const std::size_t body = title.size() + 1;
  // ID3v2.4 sizes are syncsafe: four bytes with seven bits in each, highest first, so the top bit
  // stays clear and no size byte can look like an MPEG frame sync.
  for (int shift : {21, 14, 7, 0}) frame += static_cast<char>(body >> shift & 0x7F);
  frame += std::string("\0\0\3", 3);  // flags, then UTF-8
  frame += title;
  // The explicit length keeps the two zero bytes, revision and flags, which a plain C string would
  // cut off.
  std::string tag("ID3\4\0\0", 6);
  // The size in the tag header leaves out that header's own 10 bytes. For "Again" the frame is 10
  // + 6 = 16 bytes, so 16 is stored and the whole tag takes 26.
  for (int shift : {21, 14, 7, 0}) tag += static_cast<char>(frame.size() >> shift & 0x7F);
  return tag + frame;
}

TEST(DecoderSource, DecodesEveryContainerAndCodecOfThePlatformList) {
  struct Row {
    const char* file;
    const char* options;
    int rate;
    int channels;
  };
  // Declared outside the loop so that the directory outlives every source opened from it.
  TempDir dir;
  for (const Row& row : {
           Row{"a.flac", "-c:a flac -sample_fmt s32", 96000, 2},
           Row{"a.wav", "-c:a pcm_s16le", 44100, 2},
           Row{"a.aiff", "-c:a pcm_s16be", 44100, 1},
           Row{"alac.m4a", "-c:a alac", 44100, 2},
           Row{"aac.m4a", "-c:a aac -b:a 128k", 44100, 2},
           Row{"a.mp3", "-c:a libmp3lame -b:a 128k", 44100, 2},
           Row{"a.ogg", "-c:a libvorbis", 44100, 2},
           Row{"a.opus", "-c:a libopus -b:a 96k", 48000, 2},
           Row{"opus.webm", "-c:a libopus -b:a 96k", 48000, 2},
       }) {
    const auto path = dir.path() / row.file;
    ASSERT_TRUE(make_sine(path, 1.0, row.rate, row.channels, row.options)) << row.file;
    auto source = DecoderSource::open(path);
    // The streamed text is evaluated only when the assertion fails, so error() is not asked of a
    // result that holds a source.
    ASSERT_TRUE(source) << row.file << ": " << source.error();
    EXPECT_EQ((*source)->channels(), row.channels) << row.file;
    EXPECT_EQ((*source)->sample_rate(), static_cast<std::uint32_t>(row.rate)) << row.file;
    const double frames = static_cast<double>(count_samples(**source)) / row.channels;
    // Lossy codecs are trimmed gaplessly: within 50 ms of the second.
    EXPECT_NEAR(frames / row.rate, 1.0, 0.05) << row.file;
    EXPECT_FALSE((*source)->failure()) << row.file;
  }
}

// Lengths are compared exactly here, unlike the 50 ms allowance above. Two seconds are 88200
// frames, but the MP3 needs at least 77 blocks of 1152, which is 88704, so playing the padding
// would fail the count.
TEST(DecoderSource, LossyFilesEndWhereTheContainerSaysTheAudioEnds) {
  struct Row {
    const char* file;
    const char* options;
  };
  TempDir dir;
  // Two seconds at 44.1 kHz: AAC pads to whole 1024-sample blocks, MP3 to 1152.
  for (const Row& row : {Row{"aac.m4a", "-c:a aac -b:a 128k"}, Row{"a.mp3", "-c:a libmp3lame -b:a 128k"},
                         Row{"mono.mp3", "-c:a libmp3lame -b:a 64k"}}) {
    const auto path = dir.path() / row.file;
    // The channel count comes from the file name: a new mono row has to start with "mono".
    const int channels = std::string_view(row.file).starts_with("mono") ? 1 : 2;
    ASSERT_TRUE(make_sine(path, 2.0, 44100, channels, row.options)) << row.file;
    auto source = DecoderSource::open(path);
    ASSERT_TRUE(source) << row.file << ": " << source.error();
    EXPECT_EQ((*source)->total_duration(), std::chrono::nanoseconds(2'000'000'000)) << row.file;
    EXPECT_EQ(count_samples(**source), 88200u * channels) << row.file;
  }
}

// Two seconds at 44.1 kHz, as the file's own container and tags give them.
constexpr std::size_t kTwoSeconds = 88200;

// iTunes' gapless tag describes AAC in MP4. A FLAC or Ogg file that a tagger gave an iTunes
// comment declares no encoder delay, and a tag that does not fit the stream is ignored.
TEST(DecoderSource, ITunesGaplessTagTrimsOnlyMp4AndOnlyWhereItFits) {
  // The tag's hexadecimal fields are, after the first, the priming, the padding and the length in
  // frames that remains once both are removed.
  struct Row {
    const char* file;
    const char* options;
    const char* tag;
    std::size_t frames;  // what plays
  };
  // Priming far beyond any stream, with a length of only 16 frames: applying it would leave next
  // to nothing to play.
  constexpr const char* kHuge = " 00000000 7FFFFFFFFFFFFFFF 00000000 0000000000000010";
  // Priming 0x840 = 2112 and length 0x10000 = 65536 make 67648 frames, which fits within 88200.
  // The size check alone would accept this tag, so the FLAC and Ogg rows show that the container
  // decides.
  constexpr const char* kPriming = " 00000000 00000840 00000000 0000000000010000";
  // Without use_metadata_tags the MP4 muxer would not write the custom iTunSMPB key, and the rows
  // would test nothing.
  constexpr const char* kMp4 = "-c:a aac -movflags use_metadata_tags";
  // Without an edit list the stream holds the encoder's 1024 frames of priming.
  constexpr const char* kMp4AllFrames = "-c:a aac -use_editlist 0 -movflags use_metadata_tags";
  TempDir dir;
  // The stream without an edit list holds 1024 + 88200 = 89224 frames. A length of 0x15C00 = 89088
  // plus 1024 of priming is 90112, too many, so that tag is ignored. 0x15888 = 88200 plus 1024
  // fits exactly, and 0xAC44 = 44100 stops playback after one second.
  for (const Row& row : {
           Row{"huge.flac", "-c:a flac", kHuge, kTwoSeconds},
           Row{"priming.flac", "-c:a flac", kPriming, kTwoSeconds},
           Row{"priming.ogg", "-c:a libvorbis", kPriming, kTwoSeconds},
           Row{"huge.m4a", kMp4, kHuge, kTwoSeconds},
           // Ignored: the whole stream plays, priming and all, as ffmpeg plays it.
           Row{"beyond_the_stream.m4a", kMp4AllFrames, " 00000000 00000400 00000000 0000000000015C00", 89224},
           Row{"itunes.m4a", kMp4AllFrames, " 00000000 00000400 00000000 0000000000015888", kTwoSeconds},
           Row{"first_second.m4a", kMp4AllFrames, " 00000000 00000400 00000000 000000000000AC44", 44100},
       }) {
    const auto path = dir.path() / row.file;
    // The tag value begins with a space and contains more, so it sits in single quotes for the
    // shell.
    ASSERT_TRUE(make_sine(path, 2.0, 44100, 2, std::string(row.options) + " -metadata 'iTunSMPB=" + row.tag + "'"))
        << row.file;
    auto source = DecoderSource::open(path);
    ASSERT_TRUE(source) << row.file << ": " << source.error();
    // Adding half the divisor rounds to the nearest nanosecond. For 89224 frames the exact value
    // is 2023219954.65, so 2023219955 is expected where plain division would give one less.
    EXPECT_EQ((*source)->total_duration(), std::chrono::nanoseconds((row.frames * 1'000'000'000 + 22050) / 44100))
        << row.file;
    EXPECT_EQ(count_samples(**source), row.frames * 2) << row.file;
  }
}

// The rule at its edge: 0x56E84 + 0x840 frames are accepted in a stream of just that size and
// refused in one a single frame shorter, so the padding field is not counted. The rows of F digits
// guard against wrapping: 0xFFFFFFFFFFFFFFFF + 0x10 is 15 in 64 bits, which would seem to fit
// 88200. Missing fields, a zero length and a non-hex digit also declare nothing.
TEST(DeclaredLength, ITunesGaplessTagCountsOnlyWhereItFitsTheStream) {
  struct Row {
    std::string_view text;
    std::uint64_t streamFrames;
    std::optional<DeclaredLength> declared;
  };
  for (const Row& row : {
           Row{" 00000000 00000840 000001CA 0000000000056E84 00000000 00000000", 0x56E84 + 0x840 + 0x1CA,
               DeclaredLength{0x56E84, 0x840}},
           Row{" 00000000 00000840 000001CA 0000000000056E84", 0x56E84 + 0x840, DeclaredLength{0x56E84, 0x840}},
           // Priming and length together beyond the stream, however large.
           Row{" 00000000 00000840 000001CA 0000000000056E84", 0x56E84 + 0x83F, std::nullopt},
           Row{" 00000000 7FFFFFFFFFFFFFFF 00000000 0000000000000010", 88200, std::nullopt},
           Row{" 00000000 FFFFFFFFFFFFFFFF 00000000 0000000000000010", 88200, std::nullopt},
           Row{" 00000000 00000000 00000000 FFFFFFFFFFFFFFFF", 88200, std::nullopt},
           Row{" 00000000 FFFFFFFFFFFFFFFF 00000000 FFFFFFFFFFFFFFFF", ~std::uint64_t{0}, std::nullopt},
           Row{"", 88200, std::nullopt},
           Row{" 00000000 00000840", 88200, std::nullopt},
           Row{" 00000000 00000840 000001CA 0000000000000000", 88200, std::nullopt},
           Row{" 00000000 0000084G 000001CA 0000000000056E84", 0x60000, std::nullopt},
       }) {
    auto declared = itunsmpb_declared_length(row.text, row.streamFrames);
    // Stops the test on a mismatch, because the lines below dereference both optionals once the
    // parsed one has a value.
    ASSERT_EQ(declared.has_value(), row.declared.has_value()) << row.text << " in " << row.streamFrames;
    if (!declared) continue;
    EXPECT_EQ(declared->frames, row.declared->frames) << row.text;
    EXPECT_EQ(declared->priming, row.declared->priming) << row.text;
  }
}

TEST(DeclaredLength, Mp3WithoutAnInfoHeaderDeclaresNothing) {
  // A frame header followed by zeros, so there is no Info header to find. The empty input after it
  // must be handled without reading a byte.
  std::vector<std::uint8_t> plain(600, 0);
  plain[0] = 0xFF;
  plain[1] = 0xFB;
  plain[2] = 0x90;
  EXPECT_FALSE(mp3_declared_length(plain));
  EXPECT_FALSE(mp3_declared_length({}));
  // An ID3v2 tag's size counts its header and, when flagged, its footer.
  const std::uint8_t tag[10] = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 1, 0};
  // The size bytes 0, 0, 1, 0 carry seven bits each, so they mean 1 << 7 = 128. Flag 0x10
  // announces the footer, which makes 10 + 128 + 10 = 148.
  EXPECT_EQ(id3v2_size(tag), 10u + 128u + 10u);
}

TEST(DecoderSource, LosslessSamplesAreExactAndDurationIsKnown) {
  TempDir dir;
  const auto wav = dir.path() / "a.wav";
  const auto flac = dir.path() / "a.flac";
  ASSERT_TRUE(make_sine(wav, 2.0, 44100, 2, "-c:a pcm_s16le"));
  ASSERT_TRUE(make_sine(flac, 2.0, 44100, 2, "-c:a flac"));
  auto a = DecoderSource::open(wav);
  auto b = DecoderSource::open(flac);
  ASSERT_TRUE(a && b);
  EXPECT_EQ((*b)->total_duration(), std::chrono::nanoseconds(2'000'000'000));
  // Room for exactly two seconds of stereo: 44100 * 2 * 2 = 176400 samples. Reads append at nx and
  // ny, and once a buffer is full the last read gets an empty span and must return zero for the
  // loop to end.
  std::vector<float> x(44100 * 2 * 2), y(x.size());
  std::size_t nx = 0, ny = 0;
  while (std::size_t n = (*a)->read(std::span(x).subspan(nx))) nx += n;
  while (std::size_t n = (*b)->read(std::span(y).subspan(ny))) ny += n;
  EXPECT_EQ(nx, x.size());
  // Floats may be compared exactly because both files hold the same 16-bit sine without loss; any
  // difference in scaling between the two decoders would show.
  EXPECT_EQ(x, y);
}

// Like count_samples, but keeps the samples. It copies just the first n of the buffer, since the
// rest may still hold values of an earlier read.
std::vector<float> decode_all(SampleSource& source) {
  std::vector<float> all, buf(4096);
  while (std::size_t n = source.read(buf)) all.insert(all.end(), buf.begin(), buf.begin() + n);
  return all;
}

TEST(DecoderSource, BytesInMemoryDecodeAsTheFileDoes) {
  TempDir dir;
  for (const auto& [name, options] : {std::pair{"a.flac", "-c:a flac"}, std::pair{"a.m4a", "-c:a aac"},
                                      std::pair{"a.mp3", "-c:a libmp3lame"}}) {
    SCOPED_TRACE(name);
    const auto path = dir.path() / name;
    ASSERT_TRUE(make_sine(path, 1.0, 44100, 2, options));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto from_file = DecoderSource::open(path);
    auto from_bytes = DecoderSource::open_bytes(bytes, name);
    ASSERT_TRUE(from_file && from_bytes) << (from_bytes ? "" : from_bytes.error());
    EXPECT_EQ((*from_bytes)->total_duration(), (*from_file)->total_duration());
    // Both sources seek to the same point before they are drained, so seeking within memory is
    // compared with seeking within a file, also for the lossy formats.
    ASSERT_TRUE((*from_file)->seek(std::chrono::milliseconds(500)) && (*from_bytes)->seek(std::chrono::milliseconds(500)));
    EXPECT_EQ(decode_all(**from_bytes), decode_all(**from_file));
  }
  // Empty input has to come back as an error, not as a source with nothing to play.
  EXPECT_FALSE(DecoderSource::open_bytes({}, "empty.flac"));
}

// A WAV whose info list declares an artist item of 1.75 GiB: opening it must not reserve it.
TEST(DecoderSource, DeclaredSizesInAHeaderDoNotReserveMemory) {
  auto le32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [](std::vector<std::uint8_t>& out, const char* fourcc) { out.insert(out.end(), fourcc, fourcc + 4); };
  // The finished buffer is only 76 bytes long, while its RIFF, LIST and IART sizes claim
  // gigabytes. The format itself is ordinary: PCM, mono, 44100 Hz, 88200 bytes per second, 16
  // bits.
  std::vector<std::uint8_t> wav;
  tag(wav, "RIFF");
  le32(wav, 0xFFFFFF00);
  tag(wav, "WAVE");
  tag(wav, "fmt ");
  le32(wav, 16);
  for (std::uint8_t b : {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0}) wav.push_back(b);
  tag(wav, "LIST");
  le32(wav, 0xF0000000);
  tag(wav, "INFO");
  tag(wav, "IART");
  le32(wav, 0x70000000);
  tag(wav, "Fuzz");
  tag(wav, "data");
  le32(wav, 8);
  wav.resize(wav.size() + 8);

  // ru_maxrss is the peak of the whole process and never falls, so it is read before the open, and
  // the difference is the growth beyond the earlier peak.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  auto source = DecoderSource::open_bytes(wav, "a.wav");
  // Either outcome of the open is accepted, as the test is about memory. If it succeeds, the
  // source is drained too, so allocations made while reading count as well.
  if (source) count_samples(**source);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // Linux reports the peak in KiB, so the limit is 512 MiB, well below the declared 1.75 GiB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 512 * 1024) << "peak resident KiB grew that much";
}

TEST(DecoderSource, SeekGoesToTheRequestedTime) {
  TempDir dir;
  const auto flac = dir.path() / "a.flac";
  ASSERT_TRUE(make_sine(flac, 4.0, 48000, 2, "-c:a flac"));
  auto source = DecoderSource::open(flac);
  ASSERT_TRUE(source);
  ASSERT_TRUE((*source)->seek(std::chrono::milliseconds(3000)));
  // Samples over two channels over 48000 give the seconds left: a seek to 3 s in a 4 s file should
  // leave about 1 s, within 100 ms.
  const double left = static_cast<double>(count_samples(**source)) / 2 / 48000;
  EXPECT_NEAR(left, 1.0, 0.1);
}

// The limits are inclusive: 768000 Hz and 32 channels open, while 768001 Hz and 33 channels are
// refused. The error text names both the value found and the limit.
TEST(DecoderSource, RatesAndChannelCountsNoDeviceHasAreRefused) {
  struct Row {
    std::uint32_t rate;
    std::uint16_t channels;
    const char* text;  // none: the file opens
  };
  TempDir dir;
  for (const Row& row : {
           Row{268435456, 2, "Unsupported sample rate: 268435456 Hz (at most 768000 Hz)"},
           Row{16777216, 2, "Unsupported sample rate: 16777216 Hz (at most 768000 Hz)"},
           Row{768001, 1, "Unsupported sample rate: 768001 Hz (at most 768000 Hz)"},
           Row{768000, 1, nullptr},
           Row{44100, 33, "Unsupported channel count: 33 (at most 32)"},
           Row{44100, 32, nullptr},
       }) {
    // Rate and channels form the name, such as r44100c33.wav, so rows do not overwrite each other.
    const auto path = dir.path() / ("r" + std::to_string(row.rate) + "c" + std::to_string(row.channels) + ".wav");
    write_wav_header(path, row.rate, row.channels);
    auto source = DecoderSource::open(path);
    if (!row.text) {
      EXPECT_TRUE(source) << row.rate << " Hz, " << row.channels << ": " << source.error();
      // A row that should open has no error to compare, so it ends here.
      continue;
    }
    ASSERT_FALSE(source) << row.rate << " Hz, " << row.channels << " channels";
    EXPECT_EQ(source.error(), row.text);
  }
}

TEST(DecoderSource, OpenFailuresHaveTheirTexts) {
  TempDir dir;
  const auto garbage = dir.path() / "noise.flac";
  std::ofstream(garbage) << std::string(20000, 'x');
  // A name whose container the bytes do not show, and bytes that show another one only
  // weakly (an MP3 behind two ID3v2 tags).
  const auto garbage_mp3 = dir.path() / "noise.mp3";
  std::ofstream(garbage_mp3) << std::string(20000, 'x');
  const auto mp3_as_wav = dir.path() / "mp3.wav";
  ASSERT_TRUE(make_sine(dir.path() / "a.mp3", 1.0, 44100, 2, "-c:a libmp3lame"));
  std::ofstream(mp3_as_wav, std::ios::binary) << id3v2_tag("Again") << read_file(dir.path() / "a.mp3");
  // A Matroska file with a video stream alone: the container is recognised, yet there is no audio
  // track to pick.
  const auto video = dir.path() / "video.mkv";
  ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=black:s=16x16:d=0.2 "
                         "-c:v ffv1 '" + video.string() + "'").c_str()),
            0);
  const auto empty = dir.path() / "empty.wav";
  // The output option -t 0 leaves a WAV with a valid header and no samples, so it passes the
  // container and track checks and fails for want of frames.
  ASSERT_TRUE(make_sine(empty, 0.1, 44100, 1, "-t 0 -c:a pcm_s16le"));

  struct Row {
    std::filesystem::path path;
    std::string text;  // the whole text, or its start when it ends in ": "
  };
  for (const Row& row : {
           Row{dir.path() / "missing.flac", "Failed to open audio file: No such file or directory (os error 2)"},
           Row{garbage, "Unsupported audio container: "},
           Row{garbage_mp3, "Unsupported audio container: Invalid data found when processing input"},
           Row{mp3_as_wav, "Unsupported audio container: Invalid data found when processing input"},
           Row{video, "No playable audio track found"},
           Row{empty, "Audio file contains no decodable frames"},
       }) {
    auto source = DecoderSource::open(row.path);
    ASSERT_FALSE(source) << row.path;
    // For a text ending in ": " the detail after it is not fixed, but there must be some; the
    // other rows match in full.
    if (row.text.ends_with(": "))
      EXPECT_TRUE(source.error().starts_with(row.text) && source.error().size() > row.text.size()) << source.error();
    else
      EXPECT_EQ(source.error(), row.text);
  }
}

// A named pipe without a writer would hold an open that waits; a device node may act on
// its device when opened.
TEST(DecoderSource, OnlyRegularFilesAreOpenedAndTheOpenNeverWaits) {
  TempDir dir;
  const auto pipe = dir.path() / "pipe.flac";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto folder = dir.path() / "folder.flac";
  std::filesystem::create_directory(folder);
  for (const std::filesystem::path& path : {pipe, folder, std::filesystem::path("/dev/null")}) {
    // The open runs on its own thread so that a wait can be noticed. The path is captured by
    // reference, which holds because get() is reached before this iteration ends.
    auto opening = std::async(std::launch::async, [&path] { return DecoderSource::open(path); });
    // Only a last guard: an open that waits is let go by a writer, so the test can end.
    if (opening.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // Opening the pipe for writing releases a reader stuck in open. Without it get() below would
      // block for ever, and so would the destructor of a future made by std::async. O_NONBLOCK
      // keeps this open from waiting in turn.
      ADD_FAILURE() << path << ": the open waits";
      ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
    }
    auto source = opening.get();
    ASSERT_FALSE(source) << path;
    EXPECT_EQ(source.error(), "Failed to open audio file: not a regular file") << path;
  }
}

// Where the MPEG audio frames begin: after the ID3v2 tag, at each frame sync.
std::vector<std::size_t> mp3_frame_starts(const std::string& bytes, std::size_t count) {
  std::vector<std::size_t> starts;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // Needs at least 10 bytes, the size of an ID3v2 header. The scan moves one byte at a time, and
  // at + 1 < size keeps the second sync byte within the data.
  for (std::size_t at = id3v2_size({data, 10}); at + 1 < bytes.size() && starts.size() < count; ++at)
    if (data[at] == 0xFF && data[at + 1] == 0xFB) starts.push_back(at);
  return starts;
}

// Files met in the wild that FFmpeg's own tools play: this decoder plays as much of each
// as ffmpeg decodes, with no error.
TEST(DecoderSource, DamagedFilesPlayAsFarAsFfmpegDecodesThem) {
  struct Row {
    const char* file;
    const char* options;
    // Changes the encoded bytes in place before they are written back.
    std::function<void(std::string&)> damage;
  };
  TempDir dir;
  for (const Row& row : {
           Row{"two_tags.mp3", "-c:a libmp3lame -b:a 128k", [](std::string& b) { b.insert(0, id3v2_tag("Again")); }},
           Row{"invalid_frames_first.mp3", "-c:a libmp3lame -b:a 128k",
               [](std::string& b) {
                 std::string junk;
                 // The length of 4 keeps the zero bytes of the literal. Eight such headers and 200
                 // zeros put 232 bytes of junk ahead of the first real frame.
                 for (int i = 0; i < 8; ++i) junk += std::string("\xFF\xFB\0\0", 4);
                 b.insert(mp3_frame_starts(b, 1).at(0), junk + std::string(200, '\0'));
               }},
           Row{"flipped_headers.mp3", "-c:a libmp3lame -b:a 128k",
               [](std::string& b) {
                 // The positions are collected once, before the first flip; a damaged header would
                 // no longer match the search.
                 for (std::size_t at : mp3_frame_starts(b, 4)) {
                   // Turns 0xFB into 0xEB, whose version bits hold a reserved value, so the frame
                   // header is no longer valid.
                   b.at(at + 1) ^= 0x10;
                   b.at(at + 2) ^= 0x10;
                 }
               }},
           // Flips the AAC decoder reports as other errors than invalid data (found by trying
           // flips across these files).
           Row{"early_frame.m4a", "-c:a aac -b:a 128k", [](std::string& b) { b.at(1121) ^= 0x01; }},
           Row{"late_frame.m4a", "-c:a aac -b:a 128k", [](std::string& b) { b.at(33824) ^= 0x10; }},
           Row{"damaged_frame.aac", "-c:a aac -b:a 128k", [](std::string& b) { b.at(27911) ^= 0xFF; }},
       }) {
    const auto path = dir.path() / row.file;
    ASSERT_TRUE(make_sine(path, 2.5, 44100, 2, row.options)) << row.file;
    std::string bytes = read_file(path);
    row.damage(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const auto raw = dir.path() / "ffmpeg.raw";
    // ffmpeg decodes the damaged file, not the clean one, so the expected length already allows
    // for what the damage costs.
    ASSERT_TRUE(test_support::decode_to_s16le(path, raw)) << row.file;
    // One stereo frame of 16-bit samples is 4 bytes, hence the division by 4 and then by the rate.
    const double ffmpegSeconds = static_cast<double>(std::filesystem::file_size(raw)) / 4 / 44100;

    auto source = DecoderSource::open(path);
    ASSERT_TRUE(source) << row.file << ": " << source.error();
    const double seconds = static_cast<double>(count_samples(**source)) / 2 / 44100;
    // 25 ms is about 1102 frames at 44.1 kHz. That is just under one MP3 frame of 1152, so losing
    // one more than ffmpeg does fails the row, while one AAC block of 1024 is still within it.
    EXPECT_NEAR(seconds, ffmpegSeconds, 0.025) << row.file;
    // Skipping damage must not count as a failure. The optional is dereferenced only if the check
    // fails, when it does hold a text.
    EXPECT_FALSE((*source)->failure()) << row.file << ": " << *(*source)->failure();
  }
}

}  // namespace
}  // namespace morvanta
