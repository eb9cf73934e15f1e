/*
 * Parses an audio file or a block of bytes with the TagLib reader of the format the caller names;
 * the content decides nothing but the codec inside an .ogg. Both public functions wrap their input
 * in a stream for read_stream, which picks one reader. That reader rejects input without usable
 * stream properties, chooses one tag by a fixed preference and turns it into TagFields, and
 * with_properties joins these with the stream's numbers. Tags are not merged: a field missing from
 * the chosen tag stays absent even when another tag has it.
 */
#include "db/tag_reader.h"

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include "db/file_read_stream.h"
#include "db/vorbis_comment.h"

namespace morvanta {

namespace {

std::string utf8(const TagLib::String& s) { return s.to8Bit(true); }

EmbeddedPicture picture_of(const TagLib::String& mime, const TagLib::ByteVector& data) {
  return {utf8(mime), std::string(data.data(), data.size())};
}

// The fields of one tag, by its own item keys.
struct TagFields {
  std::optional<std::string> title, artist, album;
  std::optional<EmbeddedPicture> picture;
};

// Takes the first frame of each id and joins its fields with a slash, so a TPE1 holding "A" and
// "B" gives "A/B". A frame with empty text gives "", a missing one gives nothing.
TagFields read_id3v2(TagLib::ID3v2::Tag& tag) {
  const auto& frames = tag.frameListMap();
  auto text = [&](const char* id) -> std::optional<std::string> {
    auto it = frames.find(id);
    if (it == frames.end() || it->second.isEmpty()) return std::nullopt;
    auto* frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(it->second.front());
    if (!frame) return std::nullopt;
    return utf8(frame->fieldList().toString("/"));
  };
  TagFields f{text("TIT2"), text("TPE1"), text("TALB"), std::nullopt};
  // The first picture wins whatever its type, front cover or not.
  if (auto it = frames.find("APIC"); it != frames.end() && !it->second.isEmpty())
    if (auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(it->second.front()))
      f.picture = picture_of(apic->mimeType(), apic->picture());
  return f;
}

// ID3v1's fixed fields cannot tell empty from absent.
TagFields read_id3v1(TagLib::ID3v1::Tag& tag) {
  auto text = [](const TagLib::String& s) -> std::optional<std::string> {
    if (s.isEmpty()) return std::nullopt;
    return utf8(s);
  };
  return {text(tag.title()), text(tag.artist()), text(tag.album()), std::nullopt};
}

// A binary item under a text key counts as absent. TagLib keeps these keys in upper case, so the
// lookups must use it too. No picture is taken from an APE tag.
TagFields read_ape(TagLib::APE::Tag& tag) {
  const auto& items = tag.itemListMap();
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = items.find(key);
    if (it == items.end() || it->second.type() != TagLib::APE::Item::Text) return std::nullopt;
    return utf8(it->second.values().toString("/"));
  };
  return {text("TITLE"), text("ARTIST"), text("ALBUM"), std::nullopt};
}

// Only a view: the vector must stay alive and unchanged while it is used.
std::string_view bytes_of(const TagLib::ByteVector& v) { return {v.data(), v.size()}; }

// Vorbis comments, read from the raw comment (TagLib's own view has lost its empty items);
// FLAC keeps its pictures in metadata blocks of the file, Ogg in the comment.
TagFields read_xiph(const TagLib::ByteVector& raw_comment, TagLib::Ogg::XiphComment& tag,
                    TagLib::List<TagLib::FLAC::Picture*> pictures) {
  VorbisTexts texts = read_vorbis_texts(bytes_of(raw_comment));
  TagFields f{std::move(texts.title), std::move(texts.artist), std::move(texts.album), std::nullopt};
  // Ogg callers pass an empty list and so reach the comment's pictures; a FLAC file without
  // picture blocks falls back to them too.
  if (pictures.isEmpty()) pictures = tag.pictureList();
  if (!pictures.isEmpty()) f.picture = picture_of(pictures.front()->mimeType(), pictures.front()->data());
  return f;
}

constexpr unsigned char kVorbisCommentBlock = 4;

// A native FLAC file's VORBIS_COMMENT metadata block.
TagLib::ByteVector flac_comment_block(TagLib::FLAC::File& file) {
  // An ID3v2 tag may precede the stream, and its own bytes, such as a picture, could contain the
  // marker, so the search starts behind the whole tag.
  long offset = file.hasID3v2Tag() ? static_cast<long>(file.ID3v2Tag()->header()->completeTagSize()) : 0;
  offset = file.find("fLaC", offset);
  if (offset < 0) return {};
  file.seek(offset + 4);
  for (;;) {
    // A block header is one type byte, whose top bit marks the last block, and a three-byte
    // big-endian length. For 84 00 00 28 the type is 0x84 & 0x7f = 4 and the length 40, so the
    // next 40 bytes are returned. The type is tested before the top bit, or a comment in the last
    // block would be missed.
    TagLib::ByteVector header = file.readBlock(4);
    if (header.size() < 4) return {};
    unsigned length = header.toUInt(1, 3, true);
    if ((header[0] & 0x7f) == kVorbisCommentBlock) return file.readBlock(length);
    if (header[0] & 0x80) return {};  // the last block
    file.seek(length, TagLib::File::Current);
  }
}

// The comment packet of an Ogg Vorbis or Opus stream, after its magic.
TagLib::ByteVector ogg_comment_packet(TagLib::Ogg::File& file, const TagLib::ByteVector& magic) {
  // Packet 0 is the identification header, so the comment is packet 1. A different magic gives an
  // empty result; otherwise the comment starts at byte 7 for Vorbis and byte 8 for Opus.
  TagLib::ByteVector packet = file.packet(1);
  if (!packet.startsWith(magic)) return {};
  return packet.mid(magic.size());
}

// In Ogg FLAC each packet after the first holds one metadata block.
TagLib::ByteVector ogg_flac_comment_block(TagLib::Ogg::FLAC::File& file) {
  // Packet 0 carries the stream info, so the search starts at 1. A packet under 4 bytes, such as
  // the empty one past the end, stops the loop.
  for (unsigned i = 1;; ++i) {
    TagLib::ByteVector packet = file.packet(i);
    if (packet.size() < 4) return {};
    if ((packet[0] & 0x7f) == kVorbisCommentBlock) return packet.mid(4);
    if (packet[0] & 0x80) return {};
  }
}

TagFields read_riff_info(TagLib::RIFF::Info::Tag& tag) {
  const auto fields = tag.fieldListMap();
  auto text = [&](const char* id) -> std::optional<std::string> {
    auto it = fields.find(id);
    if (it == fields.end()) return std::nullopt;
    return utf8(it->second);
  };
  return {text("INAM"), text("IART"), text("IPRD"), std::nullopt};
}

const char* cover_art_mime(TagLib::MP4::CoverArt::Format format) {
  switch (format) {
    case TagLib::MP4::CoverArt::JPEG: return "image/jpeg";
    case TagLib::MP4::CoverArt::PNG: return "image/png";
    case TagLib::MP4::CoverArt::GIF: return "image/gif";
    case TagLib::MP4::CoverArt::BMP: return "image/bmp";
    default: return "";
  }
}

TagFields read_mp4(TagLib::MP4::Tag& tag) {
  auto text = [&](const char* key) -> std::optional<std::string> {
    if (!tag.contains(key)) return std::nullopt;
    // Takes the first value alone, where the ID3v2 and APE readers join them: "A" and "B" give
    // "A".
    auto values = tag.item(key).toStringList();
    if (values.isEmpty()) return std::nullopt;
    return utf8(values.front());
  };
  // An octal escape ends after three digits, so the letters stay letters; a hex escape would
  // swallow the A of ART.
  TagFields f{text("\251nam"), text("\251ART"), text("\251alb"), std::nullopt};
  if (tag.contains("covr")) {
    auto covers = tag.item("covr").toCoverArtList();
    if (!covers.isEmpty())
      f.picture = picture_of(cover_art_mime(covers.front().format()), covers.front().data());
  }
  return f;
}

// TagLib reports an unknown number as 0. Negative values go the same way, as the cast would turn
// -1 into 4294967295.
std::optional<std::uint32_t> known(int value) {
  if (value <= 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The sample size is its own argument because the AudioProperties base class has none; callers
// pass 0 for MPEG, Vorbis and Opus, which known turns into absent. A negative duration becomes 0,
// since durationMs is unsigned.
AudioFileInfo with_properties(TagFields tags, const TagLib::AudioProperties& props, int bits_per_sample) {
  AudioFileInfo info;
  info.title = std::move(tags.title);
  info.artist = std::move(tags.artist);
  info.album = std::move(tags.album);
  info.picture = std::move(tags.picture);
  info.durationMs = static_cast<std::uint64_t>(std::max(props.lengthInMilliseconds(), 0));
  info.sampleRate = known(props.sampleRate());
  info.bitsPerSample = known(bits_per_sample);
  info.bitrateKbps = known(props.bitrate());
  return info;
}

// Must pass before a reader uses audioProperties, a pointer that is later dereferenced without
// another check.
template <class File>
bool readable(File& file) {
  return file.isValid() && file.audioProperties();
}

// The MPEG, WAV and AIFF readers accept a file without a single frame or format chunk
// (an empty, zeroed or random file), or with a header no device or format has (the
// player refuses above 768 kHz or 32 channels): that is no audio.
template <class File>
bool holds_audio(File& file) {
  if (!readable(file)) return false;
  const int rate = file.audioProperties()->sampleRate(), channels = file.audioProperties()->channels();
  return rate > 0 && rate <= 768000 && channels > 0 && channels <= 32;
}

// Prefers the native comment, then ID3v2, then ID3v1. The File borrows the stream and owns the
// tags and pictures, so everything returned is copied out before it ends.
std::optional<AudioFileInfo> read_flac(TagLib::IOStream* stream) {
  TagLib::FLAC::File file(stream, TagLib::ID3v2::FrameFactory::instance());
  if (!readable(file)) return std::nullopt;
  TagFields tags;
  if (file.hasXiphComment())
    tags = read_xiph(flac_comment_block(file), *file.xiphComment(), file.pictureList());
  else if (file.hasID3v2Tag())
    tags = read_id3v2(*file.ID3v2Tag());
  else if (file.hasID3v1Tag())
    tags = read_id3v1(*file.ID3v1Tag());
  return with_properties(std::move(tags), *file.audioProperties(), file.audioProperties()->bitsPerSample());
}

// ID3v2 wins over APE, and APE over ID3v1. An ID3v2 tag without a title gives no title, even when
// ID3v1 has one.
std::optional<AudioFileInfo> read_mpeg(TagLib::IOStream* stream) {
  TagLib::MPEG::File file(stream, TagLib::ID3v2::FrameFactory::instance());
  if (!holds_audio(file)) return std::nullopt;
  TagFields tags;
  if (file.hasID3v2Tag())
    tags = read_id3v2(*file.ID3v2Tag());
  else if (file.hasAPETag())
    tags = read_ape(*file.APETag());
  else if (file.hasID3v1Tag())
    tags = read_id3v1(*file.ID3v1Tag());
  return with_properties(std::move(tags), *file.audioProperties(), 0);
}

// The INFO chunk goes before ID3v2, so a WAV with both gives no picture.
std::optional<AudioFileInfo> read_wav(TagLib::IOStream* stream) {
  TagLib::RIFF::WAV::File file(stream);
  if (!holds_audio(file)) return std::nullopt;
  TagFields tags;
  if (file.hasInfoTag())
    tags = read_riff_info(*file.InfoTag());
  else if (file.hasID3v2Tag())
    tags = read_id3v2(*file.ID3v2Tag());
  return with_properties(std::move(tags), *file.audioProperties(), file.audioProperties()->bitsPerSample());
}

std::optional<AudioFileInfo> read_aiff(TagLib::IOStream* stream) {
  TagLib::RIFF::AIFF::File file(stream);
  if (!holds_audio(file)) return std::nullopt;
  TagFields tags;
  if (file.hasID3v2Tag()) tags = read_id3v2(*file.tag());
  return with_properties(std::move(tags), *file.audioProperties(), file.audioProperties()->bitsPerSample());
}

std::optional<AudioFileInfo> read_mp4(TagLib::IOStream* stream) {
  TagLib::MP4::File file(stream);
  if (!readable(file)) return std::nullopt;
  TagFields tags;
  if (file.hasMP4Tag()) tags = read_mp4(*file.tag());
  return with_properties(std::move(tags), *file.audioProperties(), file.audioProperties()->bitsPerSample());
}

const TagLib::ByteVector kVorbisMagic("\x03vorbis", 7);
const TagLib::ByteVector kOpusMagic("OpusTags", 8);

template <class File>
std::optional<AudioFileInfo> read_ogg_stream(TagLib::IOStream* stream, const TagLib::ByteVector& magic) {
  // An earlier attempt may have left the same stream at another position, so each one starts from
  // the beginning.
  stream->seek(0);
  File file(stream);
  if (!readable(file)) return std::nullopt;
  TagFields tags;
  if (file.tag()) tags = read_xiph(ogg_comment_packet(file, magic), *file.tag(), {});
  return with_properties(std::move(tags), *file.audioProperties(), 0);
}

// An .ogg file may carry Vorbis, Opus or FLAC.
std::optional<AudioFileInfo> read_ogg(TagLib::IOStream* stream) {
  // A reader finds a stream of another codec invalid and returns nothing, so the next is tried;
  // FLAC comes last and its failure is the final answer.
  if (auto info = read_ogg_stream<TagLib::Ogg::Vorbis::File>(stream, kVorbisMagic)) return info;
  if (auto info = read_ogg_stream<TagLib::Ogg::Opus::File>(stream, kOpusMagic)) return info;
  stream->seek(0);
  TagLib::Ogg::FLAC::File file(stream);
  if (!readable(file)) return std::nullopt;
  TagFields tags;
  if (file.hasXiphComment()) tags = read_xiph(ogg_flac_comment_block(file), *file.tag(), {});
  return with_properties(std::move(tags), *file.audioProperties(), file.audioProperties()->bitsPerSample());
}

std::optional<AudioFileInfo> read_stream(TagLib::IOStream* stream, AudioFormat format) {
  switch (format) {
    case AudioFormat::Flac: return read_flac(stream);
    case AudioFormat::Wav: return read_wav(stream);
    case AudioFormat::Aiff: return read_aiff(stream);
    case AudioFormat::Mp4: return read_mp4(stream);
    case AudioFormat::Mpeg: return read_mpeg(stream);
    case AudioFormat::Ogg: return read_ogg(stream);
    case AudioFormat::Opus: return read_ogg_stream<TagLib::Ogg::Opus::File>(stream, kOpusMagic);
  }
  return std::nullopt;
}

}  // namespace

std::optional<AudioFileInfo> read_audio_file(const std::string& path, AudioFormat format) {
  FileReadStream stream(path);
  if (!stream.isOpen()) return std::nullopt;
  return read_stream(&stream, format);
}

std::optional<AudioFileInfo> read_audio_bytes(std::string_view bytes, AudioFormat format) {
  TagLib::ByteVectorStream stream(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())));
  return read_stream(&stream, format);
}

}  // namespace morvanta
