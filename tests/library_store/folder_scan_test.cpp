/*
 * Checks the scan that turns a music folder into track records and stores them. A library of small
 * audio files, odd tags, unreadable files and links is made once with ffmpeg, sox and TagLib; the
 * fixture then scans it into the test database, and the table of cases says what each readable
 * file must become. Other tests look at what surrounds the reading: the order of answers and rows,
 * repeated scans, failing inserts and commits, other users of the database, and paths that are
 * missing or not UTF-8. The last ones check the id hash and the cover text without any files.
 */
#include "db/folder_scan.h"

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <thread>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/utf8_text.h"
#include "db/directory_walk.h"
#include "db/local_path.h"
#include "test_support.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;

// The tool's output is dropped, so the exception names the command. A missing tool or codec
// therefore stops the building of the library at once, instead of leaving files out unnoticed.
void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Protects spaces and bytes that are not UTF-8 from the shell; a path with a single quote in it
// would end the quoting early.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A tone written by ffmpeg; `extra` adds codec and metadata options.
void ffmpeg_tone(const fs::path& out, int rate, const std::string& extra, const fs::path& cover = {}) {
  // The tone lasts 0.3 seconds, which the duration bounds in the case test rely on.
  std::string inputs = "-f lavfi -i sine=frequency=440:duration=0.3:sample_rate=" + std::to_string(rate);
  std::string maps;
  if (!cover.empty()) {
    inputs += " -i " + quoted(cover);
    // Takes the sound from the first input and the picture from the second, keeps the picture's
    // bytes as they are and marks it as a cover, not as a video track.
    maps = " -map 0:a -map 1:v -c:v copy -disposition:v attached_pic";
  }
  run("ffmpeg -nostdin -v error -y " + inputs + maps + " " + extra + " " + quoted(out));
}

void sox_tone(const fs::path& out, int rate, int bits) {
  // There is no input file; the tone is made up on the way. Its 0.2 seconds also have to stay
  // inside the duration bounds.
  run("sox -n -r " + std::to_string(rate) + " -b " + std::to_string(bits) + " " + quoted(out) + " synth 0.2 sine 440");
}

void add_flac_picture(const fs::path& file, const std::string& mime) {
  TagLib::FLAC::File f(file.c_str(), TagLib::ID3v2::FrameFactory::instance());
  // The file takes over the picture when it is added, so it is not deleted here.
  auto* picture = new TagLib::FLAC::Picture;
  picture->setType(TagLib::FLAC::Picture::FrontCover);
  picture->setMimeType(mime);
  // Three bytes that form no image are enough, since the scan passes them on as they are; they
  // come back as AQID in the expected cover.
  picture->setData(TagLib::ByteVector("\x01\x02\x03", 3));
  f.addPicture(picture);
  if (!f.save()) throw std::runtime_error("cannot tag " + file.string());
}

void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Lowest byte first, as Vorbis comments store their lengths: 300 is 0x12C and becomes 2C 01 00 00.
std::string le32(std::size_t n) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(n >> (8 * i) & 0xff);
  return out;
}

// A raw Vorbis comment; the writers at hand all drop items with empty text.
std::string vorbis_comment(std::initializer_list<std::string> items) {
  // The layout is a length and a vendor name, the number of items, then a length and text for
  // each. The closing bit that Ogg Vorbis wants is not included, so that FLAC and Opus can use the
  // same bytes.
  std::string out = le32(4) + "test" + le32(items.size());
  for (const std::string& item : items) out += le32(item.size()) + item;
  return out;
}

// Replaces a FLAC file's comment block, keeping every other block and the audio.
void set_flac_comment(const fs::path& file, const std::string& comment) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The metadata blocks start right after the four-byte marker.
  std::size_t pos = bytes.find("fLaC") + 4;
  std::string out = bytes.substr(0, pos);
  for (bool last = false; !last;) {
    auto header = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    last = header[0] & 0x80;
    // A block header is one byte of flag and type followed by a 24-bit length, highest byte first;
    // the length does not count the four header bytes.
    std::size_t length = std::size_t{header[1]} << 16 | std::size_t{header[2]} << 8 | header[3];
    // Type 4 is the old comment and is skipped. The others are copied with their top bit cleared,
    // because that bit marks the last block and the new comment will be the last one. The 3 covers
    // the length bytes.
    if ((header[0] & 0x7f) != 4) out += static_cast<char>(header[0] & 0x7f) + bytes.substr(pos + 1, 3 + length);
    pos += 4 + length;
  }
  std::size_t n = comment.size();
  // The first byte is 0x80 for the last block plus type 4. The length has to fit in the three
  // bytes after it.
  out += std::string{'\x84', static_cast<char>(n >> 16), static_cast<char>(n >> 8 & 0xff), static_cast<char>(n & 0xff)};
  // The loop left the position just behind the old last block, where the audio begins.
  out += comment + bytes.substr(pos);
  write_bytes(file, out);
}

template <class OggFile>
void set_ogg_comment(const fs::path& file, const std::string& packet) {
  OggFile f(file.c_str());
  // Packet 0 identifies the stream and packet 1 carries the comment, in Vorbis and Opus alike.
  f.setPacket(1, TagLib::ByteVector(packet.data(), packet.size()));
  // The base class writes the packets as set; the format's own save would render its parsed tag.
  if (!f.TagLib::Ogg::File::save()) throw std::runtime_error("cannot tag " + file.string());
}

// One folder with every case the scan meets; built once, read by every test.
void build_library(const fs::path& root) {
  // Needed only while the covers are embedded; it is removed again further down.
  fs::path cover = root / "cover.png";
  run("ffmpeg -nostdin -v error -y -f lavfi -i color=red:s=8x8 -frames:v 1 " + quoted(cover));
  ffmpeg_tone(root / "tagged.flac", 44100,
              "-sample_fmt s16 -metadata title=Tagged -metadata artist='The Band' -metadata album='The Album'", cover);
  sox_tone(root / "hires96.flac", 96000, 16);
  sox_tone(root / "deep24.flac", 44100, 24);
  // These two stand on either side of the limit: 48000 Hz at 16 bits is still LOSSLESS, one hertz
  // more is HI-RES.
  sox_tone(root / "e48000.flac", 48000, 16);
  sox_tone(root / "e48001.flac", 48001, 16);
  sox_tone(root / "Song.FLAC", 44100, 16);
  sox_tone(root / "plain.wav", 44100, 16);
  sox_tone(root / "info.wav", 44100, 24);
  {
    // Two tags disagree on purpose. The INFO title is expected and the ID3 artist is not, so tags
    // are not mixed. The block closes the file before anything else reads it.
    TagLib::RIFF::WAV::File f((root / "info.wav").c_str());
    f.InfoTag()->setTitle("Info Title");
    f.ID3v2Tag()->setTitle("Id3 Title");
    f.ID3v2Tag()->setArtist("Id3 Artist");
    if (!f.save()) throw std::runtime_error("cannot tag info.wav");
  }
  ffmpeg_tone(root / "both.mp3", 44100, "-c:a libmp3lame -b:a 128k");
  {
    TagLib::MPEG::File f((root / "both.mp3").c_str(), TagLib::ID3v2::FrameFactory::instance());
    // The ID3v2 tag has to win as a whole: the artist found only in ID3v1 is not used to fill its
    // gap.
    f.ID3v2Tag(true)->setTitle("V2 Title");
    f.ID3v1Tag(true)->setTitle("V1 Title");
    f.ID3v1Tag(true)->setArtist("V1 Artist");
    // An empty album that is present gives an empty album in the track, while a missing one gives
    // "Local Library". The tag owns the frame once it is added.
    auto* empty_album = new TagLib::ID3v2::TextIdentificationFrame("TALB", TagLib::String::UTF8);
    empty_album->setText("");
    f.ID3v2Tag()->addFrame(empty_album);
    // Without DoNotDuplicate, TagLib would copy values between the two tags on saving, and the
    // ID3v1 artist would turn up in ID3v2.
    if (!f.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate))
      throw std::runtime_error("cannot tag both.mp3");
  }
  // Version 0 keeps ffmpeg from writing an ID3v2 tag, and the save below strips any other kind, so
  // ID3v1 is really the only one.
  ffmpeg_tone(root / "v1only.mp3", 44100, "-c:a libmp3lame -id3v2_version 0");
  {
    TagLib::MPEG::File f((root / "v1only.mp3").c_str(), TagLib::ID3v2::FrameFactory::instance());
    f.ID3v1Tag(true)->setTitle("V1");
    if (!f.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers, TagLib::ID3v2::v4,
                TagLib::File::DoNotDuplicate))
      throw std::runtime_error("cannot tag v1only.mp3");
  }
  ffmpeg_tone(root / "song.m4a", 44100, "-c:a aac -metadata title=Aac -metadata artist=M4", cover);
  ffmpeg_tone(root / "alac.m4a", 44100, "-c:a alac -sample_fmt s16p");
  ffmpeg_tone(root / "song.ogg", 44100, "-c:a libvorbis -metadata title=Vorbis");
  ffmpeg_tone(root / "song.opus", 48000, "-c:a libopus -metadata title=Opus -metadata album=OA");
  ffmpeg_tone(root / "song.aiff", 44100, "-c:a pcm_s16be -write_id3v2 1 -metadata title=Aiff");
  sox_tone(root / "nomime.flac", 44100, 16);
  add_flac_picture(root / "nomime.flac", "");
  sox_tone(root / "weird.flac", 44100, 16);
  add_flac_picture(root / "weird.flac", "text/html");

  // Empty items count: the first item of a key wins, even an empty one.
  sox_tone(root / "empty.flac", 44100, 16);
  // The two spellings of the title are one key, so the later text must not replace the empty first
  // one.
  set_flac_comment(root / "empty.flac", vorbis_comment({"title=", "TITLE=Later", "ARTIST=Band"}));
  ffmpeg_tone(root / "empty.ogg", 44100, "-c:a libvorbis");
  // The comment packet of Vorbis needs its type byte and name in front and a set closing bit at
  // the end; Opus below has a name of its own and no such bit.
  set_ogg_comment<TagLib::Ogg::Vorbis::File>(root / "empty.ogg",
                                            "\x03vorbis" + vorbis_comment({"ARTIST=", "TITLE=T"}) + "\x01");
  ffmpeg_tone(root / "empty.opus", 48000, "-c:a libopus");
  set_ogg_comment<TagLib::Ogg::Opus::File>(root / "empty.opus", "OpusTags" + vorbis_comment({"ALBUM="}));

  // The same contents under another extension: Opus data named .ogg is reported as OGG with its
  // Opus tags, and ALAC named .alac counts as LOSSLESS while its .m4a twin is HIGH.
  fs::copy_file(root / "song.opus", root / "opus_in.ogg");
  fs::copy_file(root / "alac.m4a", root / "apple.alac");
  // Names that are not UTF-8 and differ only in such bytes.
  fs::copy_file(root / "Song.FLAC", root / "bad\xff.flac");
  fs::copy_file(root / "Song.FLAC", root / "bad\xfe.flac");

  // Left out: unreadable, unknown extension, a folder, a broken link.
  fs::copy_file(root / "tagged.flac", root / "broken.flac");
  // A FLAC file needs 42 bytes for its marker, a block header and the stream data (4 + 4 + 34), so
  // 40 bytes end inside the part that describes the audio.
  fs::resize_file(root / "broken.flac", 40);
  write_bytes(root / "notes.txt", "not audio");
  write_bytes(root / "noise.mp3", std::string(4096, 'x'));
  std::string random(4096, '\0');
  // A fixed start value gives the same bytes on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (char& c : random) c = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
  for (const char* ext : {"wav", "aiff"}) {
    write_bytes(root / (std::string("empty.") + ext), "");
    write_bytes(root / (std::string("zeros.") + ext), std::string(4096, '\0'));
    write_bytes(root / (std::string("random.") + ext), random);
  }
  // A WAV header declaring 268,435,456 Hz: no device or format has it.
  auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  // All the other fields agree with each other: two channels of 16 bits make 4 bytes a frame, and
  // 64 bytes of data make a RIFF size of 36 + 64. The file can therefore be turned down only for
  // its rate.
  write_bytes(root / "impossible.wav", "RIFF" + le(36 + 64, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) +
                                           le(268435456u, 4) + le(268435456u * 4u, 4) + le(4, 2) + le(16, 2) +
                                           "data" + le(64, 4) + std::string(64, '\x10'));
  // This ending is not among those the scan takes, although the bytes are those of the accepted
  // song.aiff.
  fs::copy_file(root / "song.aiff", root / "song.aif");
  fs::create_directory(root / "folder.flac");
  fs::create_symlink("missing.flac", root / "dangling.flac");
  fs::remove(cover);

  // Links: a file link counts as that file, a directory reached twice is read twice, cycles end.
  fs::create_symlink("tagged.flac", root / "link.flac");
  fs::create_directories(root / "sub" / "deeper");
  fs::copy_file(root / "song.opus", root / "sub" / "deeper" / "inner.opus");
  fs::create_directory_symlink("sub", root / "alias");
  // Leads from sub/deeper back to sub, and the next link leads from the library to itself. A walk
  // that followed them blindly would find inner.opus again and again under longer paths.
  fs::create_directory_symlink("..", root / "sub" / "deeper" / "up");
  fs::create_directory_symlink(".", root / "self");
}

// The library is static and shared, so tests must not change it; the database is the base
// fixture's, and what a test needs to alter, it alters there.
class FolderScanTest : public testing::DatabaseTest {
 protected:
  static void SetUpTestSuite() {
    library_ = std::make_unique<testing::TempDir>();
    build_library(library_->path());
  }
  // Removes the folder when the suite ends, instead of leaving that to the end of the process.
  static void TearDownTestSuite() { library_.reset(); }

  static std::string root() { return library_->path().string(); }

  // An error is recorded as a failure and becomes an empty list, so callers that expect an error
  // have to call scan_local_music themselves.
  std::vector<Track> scan(const std::string& folder) {
    auto tracks = scan_local_music(*db_, folder);
    EXPECT_TRUE(tracks) << tracks.error();
    return tracks.value_or(std::vector<Track>{});
  }
  // By the file's real path below the library.
  std::map<std::string, Track> scan_library() {
    std::map<std::string, Track> by_path;
    for (Track& t : scan(root())) {
      // The stored path may be an encoded form, so it is turned back into the real one before the
      // root and its slash are cut off.
      std::string relative = local_path_file(t.localPath.value()).substr(root().size() + 1);
      // A path that is already in the map means that the scan answered one file twice.
      EXPECT_TRUE(by_path.emplace(relative, std::move(t)).second) << relative;
    }
    return by_path;
  }
  std::int64_t stored_rows() {
    return db_->lock()->query("SELECT COUNT(*) FROM tracks", {}, [](sql::Statement& s) { return *s.column_int(0); })
        .value()
        .front();
  }

  static inline std::unique_ptr<testing::TempDir> library_;
};

// An empty optional is an expectation too: the scan must then leave the value unset, as it does
// for the bit depth of MP3, Ogg and Opus.
struct ScanCase {
  const char* path;
  const char* title;
  const char* artist;
  const char* album;
  const char* tier;
  const char* codec;
  std::optional<std::uint32_t> sample_rate;
  std::optional<std::uint8_t> bit_depth;
  const char* cover_prefix;  // "" for no cover
};

// The three picture bytes 01 02 03 in base64. Both a missing and an unsuitable type have to end up
// as JPEG.
constexpr const char* kJpegData = "data:image/jpeg;base64,AQID";

// Where tags say nothing, the title is the file name without its extension, the artist "Unknown
// Artist" and the album "Local Library"; an empty text in a row means that the tag itself was
// empty. The number of rows also serves as the expected number of tracks in a later test.
const ScanCase kScanCases[] = {
    {"tagged.flac", "Tagged", "The Band", "The Album", "LOSSLESS", "FLAC", 44100, 16, "data:image/png;base64,iVBORw0KGgo"},
    {"hires96.flac", "hires96", "Unknown Artist", "Local Library", "HI-RES", "FLAC", 96000, 16, ""},
    {"deep24.flac", "deep24", "Unknown Artist", "Local Library", "HI-RES", "FLAC", 44100, 24, ""},
    {"e48000.flac", "e48000", "Unknown Artist", "Local Library", "LOSSLESS", "FLAC", 48000, 16, ""},
    {"e48001.flac", "e48001", "Unknown Artist", "Local Library", "HI-RES", "FLAC", 48001, 16, ""},
    {"Song.FLAC", "Song", "Unknown Artist", "Local Library", "LOSSLESS", "FLAC", 44100, 16, ""},
    {"plain.wav", "plain", "Unknown Artist", "Local Library", "LOSSLESS", "WAV", 44100, 16, ""},
    {"info.wav", "Info Title", "Unknown Artist", "Local Library", "HI-RES", "WAV", 44100, 24, ""},
    {"both.mp3", "V2 Title", "Unknown Artist", "", "HIGH", "MP3", 44100, std::nullopt, ""},
    {"v1only.mp3", "V1", "Unknown Artist", "Local Library", "HIGH", "MP3", 44100, std::nullopt, ""},
    {"song.m4a", "Aac", "M4", "Local Library", "HIGH", "M4A", 44100, 16, "data:image/png;base64,"},
    {"alac.m4a", "alac", "Unknown Artist", "Local Library", "HIGH", "M4A", 44100, 16, ""},
    {"song.ogg", "Vorbis", "Unknown Artist", "Local Library", "HIGH", "OGG", 44100, std::nullopt, ""},
    {"song.opus", "Opus", "Unknown Artist", "OA", "HIGH", "OPUS", 48000, std::nullopt, ""},
    {"song.aiff", "Aiff", "Unknown Artist", "Local Library", "LOSSLESS", "AIFF", 44100, 16, ""},
    {"opus_in.ogg", "Opus", "Unknown Artist", "OA", "HIGH", "OGG", 48000, std::nullopt, ""},
    {"apple.alac", "apple", "Unknown Artist", "Local Library", "LOSSLESS", "ALAC", 44100, 16, ""},
    {"bad\xff.flac", "bad\uFFFD", "Unknown Artist", "Local Library", "LOSSLESS", "FLAC", 44100, 16, ""},
    {"bad\xfe.flac", "bad\uFFFD", "Unknown Artist", "Local Library", "LOSSLESS", "FLAC", 44100, 16, ""},
    {"empty.flac", "", "Band", "Local Library", "LOSSLESS", "FLAC", 44100, 16, ""},
    {"empty.ogg", "T", "", "Local Library", "HIGH", "OGG", 44100, std::nullopt, ""},
    {"empty.opus", "empty", "Unknown Artist", "", "HIGH", "OPUS", 48000, std::nullopt, ""},
    {"nomime.flac", "nomime", "Unknown Artist", "Local Library", "LOSSLESS", "FLAC", 44100, 16, kJpegData},
    {"weird.flac", "weird", "Unknown Artist", "Local Library", "LOSSLESS", "FLAC", 44100, 16, kJpegData},
    {"link.flac", "Tagged", "The Band", "The Album", "LOSSLESS", "FLAC", 44100, 16, "data:image/png;"},
    {"sub/deeper/inner.opus", "Opus", "Unknown Artist", "OA", "HIGH", "OPUS", 48000, std::nullopt, ""},
    {"alias/deeper/inner.opus", "Opus", "Unknown Artist", "OA", "HIGH", "OPUS", 48000, std::nullopt, ""},
};

TEST_F(FolderScanTest, EveryFileBecomesItsTrack) {
  auto tracks = scan_library();
  for (const ScanCase& c : kScanCases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(tracks.contains(c.path));
    const Track& t = tracks.at(c.path);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.artist, c.artist);
    EXPECT_EQ(t.album, c.album);
    EXPECT_EQ(t.qualityTier, c.tier);
    EXPECT_EQ(t.codec, c.codec);
    EXPECT_EQ(t.sampleRate, c.sample_rate);
    EXPECT_EQ(t.bitDepth, c.bit_depth);
    // Real covers are long, so only their beginning is compared; a file without one has to give an
    // exactly empty text.
    if (*c.cover_prefix)
      EXPECT_EQ(t.coverUrl.rfind(c.cover_prefix, 0), 0u) << t.coverUrl;
    else
      EXPECT_EQ(t.coverUrl, "");
    EXPECT_EQ(t.source, "local");
    // The id comes from the path as it was walked, so a link and the file behind it are two
    // tracks.
    EXPECT_EQ(t.id, local_track_id(root() + "/" + c.path));
    EXPECT_TRUE(t.isDownloaded);
    // The tones last 200 or 300 ms. The margin leaves room for the padding that some codecs add.
    EXPECT_GT(t.durationMs, 150u);
    EXPECT_LT(t.durationMs, 400u);
  }
}

TEST_F(FolderScanTest, AnswersExactlyTheReadableAudioFiles) {
  auto tracks = scan_library();
  std::vector<std::string> paths;
  for (const auto& [path, track] : tracks) paths.push_back(path);
  // The map sorts by bytes, which puts the capital S first and the name with FE before the one
  // with FF. Exact equality is what proves that the broken, unknown and looping entries were left
  // out.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "Song.FLAC",   "alac.m4a",   "alias/deeper/inner.opus", "apple.alac",  "bad\xfe.flac",
                       "bad\xff.flac", "both.mp3",   "deep24.flac",             "e48000.flac", "e48001.flac",
                       "empty.flac",  "empty.ogg",  "empty.opus",              "hires96.flac", "info.wav",
                       "link.flac",   "nomime.flac", "opus_in.ogg",            "plain.wav",   "song.aiff",
                       "song.m4a",    "song.ogg",   "song.opus",               "sub/deeper/inner.opus",
                       "tagged.flac", "v1only.mp3", "weird.flac"}));
  EXPECT_EQ(stored_rows(), static_cast<std::int64_t>(paths.size()));
  EXPECT_GT(tracks.at("both.mp3").bitrateKbps.value_or(0), 100u);
  EXPECT_EQ(tracks.at("plain.wav").bitrateKbps, 706u);  // 44100 Hz x 16 bits, one channel, rounded
}

TEST_F(FolderScanTest, AnswersAndStoresInWalkOrder) {
  std::vector<std::string> walked;
  walk_regular_files(root(), [&](const std::string& path) { walked.push_back(path); });
  auto tracks = scan(root());
  std::vector<std::string> answered;
  for (const Track& t : tracks) answered.push_back(local_path_file(t.localPath.value()));
  std::vector<std::string> readable;
  // The walk also meets files that are no audio. Dropping those but keeping the walk's order gives
  // the order the answer must have.
  std::copy_if(walked.begin(), walked.end(), std::back_inserter(readable), [&](const std::string& path) {
    return std::find(answered.begin(), answered.end(), path) != answered.end();
  });
  EXPECT_EQ(answered, readable);
  // Stored one after another in that order: the rows' insertion order is the answer's.
  auto ids = db_->lock()->query("SELECT id FROM tracks ORDER BY rowid", {},
                                [](sql::Statement& s) { return s.column_text(0).value_or(""); });
  ASSERT_TRUE(ids);
  std::vector<std::string> answered_ids;
  for (const Track& t : tracks) answered_ids.push_back(t.id);
  EXPECT_EQ(*ids, answered_ids);
  // Each row holds exactly what was answered, the cover's whole text included.
  auto rows = db_->lock()->query(std::string("SELECT ") + kTrackColumns + " FROM tracks ORDER BY rowid", {},
                                 [](sql::Statement& s) { return track_from_row(s.raw()); });
  // Compares whole tracks, so a column that is stored differently from what was answered shows up
  // here.
  EXPECT_EQ(rows.value(), tracks);
}

TEST_F(FolderScanTest, NamesThatAreNotUtf8KeepTheirBytesForPlaying) {
  auto tracks = scan_library();
  for (const char* name : {"bad\xfe.flac", "bad\xff.flac"}) {
    SCOPED_TRACE(name);
    const Track& t = tracks.at(name);
    std::string real = root() + "/" + name;
    // The path is handed on as text and has to be valid UTF-8, yet it must still lead back to the
    // exact bytes of the file name, also after a trip through the database.
    EXPECT_TRUE(is_valid_utf8(t.localPath.value()));
    EXPECT_EQ(local_path_file(*t.localPath), real);
    EXPECT_EQ(db_->get_track_by_id(t.id).value().value().localPath, t.localPath);
  }
  // Both names show the same replacement character in their titles, so only the ids keep the two
  // files apart.
  EXPECT_NE(tracks.at("bad\xfe.flac").id, tracks.at("bad\xff.flac").id);
  EXPECT_EQ(tracks.at("tagged.flac").localPath, root() + "/tagged.flac");  // UTF-8 paths stay plain
}

TEST_F(FolderScanTest, RescanKeepsIdsRowsAndLikes) {
  auto first = scan(root());
  auto liked_id = local_track_id(root() + "/tagged.flac");
  // The like is set behind the scan's back; the second scan has to answer it and must not reset
  // it.
  exec("UPDATE tracks SET is_liked = 1 WHERE id = '" + liked_id + "'");
  auto second = scan(root());
  ASSERT_EQ(first.size(), second.size());
  std::map<std::string, bool> liked;
  for (const Track& t : second) liked[t.id] = t.isLiked;
  for (const Track& t : first) ASSERT_TRUE(liked.contains(t.id)) << t.localPath.value();
  EXPECT_TRUE(liked.at(liked_id));
  // The link to the same file keeps its own row and stays unliked, so the count is exactly one.
  EXPECT_EQ(std::count_if(second.begin(), second.end(), [](const Track& t) { return t.isLiked; }), 1);
  EXPECT_EQ(stored_rows(), static_cast<std::int64_t>(first.size()));
  EXPECT_TRUE(db_->get_track_by_id(liked_id).value()->isLiked);
}

TEST_F(FolderScanTest, AFailedStoreCostsOnlyItsTrack) {
  std::string refused = local_track_id(root() + "/tagged.flac");
  // ABORT undoes the one insert and leaves the surrounding transaction open, so the remaining
  // tracks can still be stored.
  exec("CREATE TRIGGER refuse BEFORE INSERT ON tracks WHEN NEW.id = '" + refused +
       "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto tracks = scan(root());
  EXPECT_EQ(tracks.size(), std::size(kScanCases) - 1);
  EXPECT_TRUE(std::none_of(tracks.begin(), tracks.end(), [&](const Track& t) { return t.id == refused; }));
  EXPECT_FALSE(db_->get_track_by_id(refused).value().has_value());
  EXPECT_EQ(stored_rows(), static_cast<std::int64_t>(tracks.size()));
}

TEST_F(FolderScanTest, AFailedCommitAnswersItsErrorAndKeepsOtherWriters) {
  // A deferred foreign key fails the commit, not the statement.
  exec("PRAGMA foreign_keys = ON");
  exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  exec("CREATE TABLE child (parent_id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
  // Each local track adds a child row that points at a parent that does not exist. The inserts
  // pass, and the check put off until the commit fails. The condition limits this to the source
  // that scanned tracks carry.
  exec("CREATE TRIGGER orphan AFTER INSERT ON tracks WHEN NEW.source = 'local' "
       "BEGIN INSERT INTO child VALUES (1); END");

  // Another user of the database writes all through the scan; what it was told is stored must stay.
  std::atomic<bool> scanning{true};
  std::atomic<int> writes{0};
  // Only the writer touches this list while it runs; the test reads it after the join, so it needs
  // no lock.
  std::vector<std::string> written;
  std::thread writer([&] {
    while (scanning) {
      Track t = testing::make_track("w" + std::to_string(written.size()));
      // An id is noted only when the write reported success. After a failed write the size is
      // unchanged, so the same id is tried again.
      if (db_->upsert_track(t)) written.push_back(t.id);
      ++writes;
    }
  });
  // Makes sure that the writer is at work before the scan starts, without waiting for ever if it
  // never gets going.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (writes == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  auto answer = scan_local_music(*db_, root());
  // The thread has to be stopped and joined before the first assertion, because leaving the test
  // with it still running would end the process.
  scanning = false;
  writer.join();

  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "FOREIGN KEY constraint failed");
  // The count must match exactly: a higher one means that scanned rows outlived the failed commit,
  // a lower one that the rollback took the writer's rows with it.
  EXPECT_EQ(stored_rows(), static_cast<std::int64_t>(written.size()));
  for (const std::string& id : written) EXPECT_TRUE(db_->get_track_by_id(id).value().has_value()) << id;
}

TEST_F(FolderScanTest, TheBatchReachesTheDatabaseFileAfterTheAnswer) {
  const auto tracks = scan(root());
  // Copying the log into the database file may still be going on when the scan has answered.
  db_->wait_for_checkpoint();
  // The file alone, without its log, holds every stored row.
  const fs::path copy = dir_.path() / "copy.db";
  fs::copy_file(dir_.path() / "morvanta.db", copy);
  auto conn = sql::Connection::open(copy.string());
  ASSERT_TRUE(conn) << conn.error();
  auto rows = conn->query("SELECT COUNT(*) FROM tracks", {}, [](sql::Statement& s) { return *s.column_int(0); });
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows->front(), static_cast<std::int64_t>(tracks.size()));
  // Later commits copy the log at commit again.
  auto pages = db_->lock()->query("PRAGMA wal_autocheckpoint", {}, [](sql::Statement& s) { return *s.column_int(0); });
  // This is SQLite's default in pages; a scan that turns the automatic copying off for its batch
  // has to put it back.
  EXPECT_EQ(pages.value().front(), 1000);
}

TEST_F(FolderScanTest, AFolderWithoutMusicNeverWaitsForTheDatabase) {
  const fs::path folder = dir_.path() / "papers";
  fs::create_directories(folder);
  write_bytes(folder / "notes.txt", "not audio");
  // Has an audio extension but no audio, so the scan has to open it and still find nothing to
  // store.
  write_bytes(folder / "cut.flac", "fLaC");
  std::mutex mutex;
  std::condition_variable changed;
  // The mutex guards all three flags: the lock on the database is held, the scan is over, the
  // holder is about to let go.
  bool holding = false, scanned = false, released = false;
  std::thread holder([&] {
    auto conn = db_->lock();
    std::unique_lock lock(mutex);
    holding = true;
    changed.notify_all();
    // Waiting gives up the mutex but not the database. The time limit lets a scan that does wait
    // for the database finish, so the test fails instead of hanging.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return scanned; });
    released = true;
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return holding; }));
  }
  auto tracks = scan_local_music(*db_, folder.string());
  bool waited;
  {
    std::lock_guard lock(mutex);
    // Read before the holder is told to go on and under the same lock, so true can only mean that
    // the holder timed out while the scan was still waiting.
    waited = released;
    scanned = true;
  }
  changed.notify_all();
  holder.join();
  EXPECT_FALSE(waited);
  ASSERT_TRUE(tracks) << tracks.error();
  EXPECT_TRUE(tracks->empty());
}

TEST_F(FolderScanTest, TrailingSeparatorIsNotDoubled) {
  auto tracks = scan(root() + "/sub/");
  ASSERT_EQ(tracks.size(), 1u);
  // A doubled slash would matter beyond its looks: the id is made from the path, so the same file
  // would become a second track.
  EXPECT_EQ(tracks[0].localPath, root() + "/sub/deeper/inner.opus");
}

TEST_F(FolderScanTest, SingleFileIsAWalkOfOne) {
  auto tracks = scan(root() + "/tagged.flac");
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].title, "Tagged");
  // A single unreadable file and an empty folder with an audio name are no errors; they just give
  // no tracks.
  EXPECT_EQ(scan(root() + "/broken.flac").size(), 0u);
  EXPECT_EQ(scan(root() + "/folder.flac").size(), 0u);
  EXPECT_EQ(stored_rows(), 1);
}

TEST_F(FolderScanTest, MissingFolderIsAnError) {
  // The last path holds a null byte, kept by giving the length. Cut off at that byte it would name
  // the library itself, which exists, so the check has to look at the whole string.
  for (std::string path : {root() + "/nothing", std::string(""), root() + std::string("\0x", 2)}) {
    auto r = scan_local_music(*db_, path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Folder not found: " + path);
  }
  EXPECT_EQ(stored_rows(), 0);
}

TEST(LocalTrackId, IsFnv1a64InLowerCaseHex) {
  // Rows are found again by these ids, so another hash would make a rescan add every file anew and
  // lose its likes. The fixed results pin the function down.
  EXPECT_EQ(local_track_id(""), "local_cbf29ce484222325");
  EXPECT_EQ(local_track_id("a"), "local_af63dc4c8601ec8c");
  EXPECT_EQ(local_track_id("foobar"), "local_85944171f73967e8");
}

TEST(CoverDataUrl, KeepsImageTypesAndSendsOthersAsJpeg) {
  // The comparison ignores case and answers in lower case. Types outside the list, SVG among them,
  // are sent as JPEG and never passed on.
  const std::pair<const char*, const char*> cases[] = {
      {"image/png", "image/png"},   {"image/gif", "image/gif"},   {"image/webp", "image/webp"},
      {"image/bmp", "image/bmp"},   {"image/jpeg", "image/jpeg"}, {"IMAGE/PNG", "image/png"},
      {"", "image/jpeg"},           {"image/svg+xml", "image/jpeg"}, {"text/html;x", "image/jpeg"}};
  for (auto [mime, sent] : cases) EXPECT_EQ(cover_data_url(mime, "ab"), std::string("data:") + sent + ";base64,YWI=") << mime;
}

TEST(CoverDataUrl, ThePictureIsStandardBase64WithPadding) {
  std::string every_byte;
  // Uses each byte value once, so the whole alphabet with + and / appears and bytes above 127 are
  // covered. 256 is 85 groups of three and one byte over, hence the two padding signs at the end.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {every_byte,
       "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9Q"
       "UVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6Ch"
       "oqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy"
       "8/T19vf4+fr7/P3+/w=="},
  };
  for (const auto& [data, encoded] : cases)
    EXPECT_EQ(cover_data_url("image/png", data), "data:image/png;base64," + encoded) << data.size() << " bytes";
}

}  // namespace
}  // namespace morvanta
