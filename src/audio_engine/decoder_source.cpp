#include "audio_engine/decoder_source.h"
#include "audio_engine/declared_length.h"
#include "audio_engine/ffmpeg_on_demand.h"
#include "eq/sample_loops.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace morvanta {

// Appends the number to the system's text, as in "No such file or directory (os error 2)".
std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

namespace {

constexpr int kStreamBufferBytes = 64 * 1024;
constexpr std::uint32_t kMinSampleRate = 8000;
// Beyond what any device or format has: a header claiming more is damaged or hostile,
// and converting from it would take minutes and gigabytes.
constexpr std::int64_t kMaxSampleRate = 768000;
constexpr int kMaxChannels = 32;
// No single FFmpeg allocation may be larger: a header's declared sizes then cannot make the
// demuxer reserve and zero gigabytes. Covers and packets stay far below it.
constexpr std::size_t kMaxFfmpegAllocation = 256u << 20;

// Why a block of this form cannot be played; none when it can.
std::optional<std::string> unplayable_form(std::int64_t rate, int channels) {
  // Just the upper limits are checked here; a rate or channel count of 0, which a header may leave
  // unset, passes. The check runs on the header in open_stream and again on each decoded frame,
  // since a stream can change its form midway.
  if (rate > kMaxSampleRate)
    return "Unsupported sample rate: " + std::to_string(rate) + " Hz (at most " + std::to_string(kMaxSampleRate) +
           " Hz)";
  if (channels > kMaxChannels)
    return "Unsupported channel count: " + std::to_string(channels) + " (at most " + std::to_string(kMaxChannels) +
           ")";
  return std::nullopt;
}

std::string av_error_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct IoContextFree {
  void operator()(AVIOContext* io) const {
    // The buffer is freed through the context and not through the pointer first handed over,
    // because FFmpeg may have replaced it; avio_context_free leaves the buffer to its caller.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
// FFmpeg's closing and freeing functions take the address of a pointer and null it; in these
// deleters that is the parameter, the deleter's own copy.
struct FormatClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};

using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens only a regular file, and never waits in the open: a named pipe without a writer
// or a device node would hold the engine there.
tl::expected<OwnedFile, std::string> open_regular_file(const std::filesystem::path& path) {
  auto failed = [](int error) { return tl::unexpected("Failed to open audio file: " + os_error_text(error)); };
  const auto not_regular = tl::unexpected(std::string("Failed to open audio file: not a regular file"));
  // Opening a device node may act on the device, so what is no regular file is not opened;
  // the descriptor's own check catches a path swapped in between.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return not_regular;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  OwnedFile file(fdopen(fd, "rb"));
  if (!file) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  if (fstat(fd, &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return not_regular;
  if (const int flags = fcntl(fd, F_GETFL); flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return failed(errno);
  return file;
}

int read_file(void* opaque, std::uint8_t* buf, int size) {
  auto* file = static_cast<std::FILE*>(opaque);
  std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(size), file);
  // FFmpeg expects an error code at the end of the data, not a count of 0. A short read that still
  // brought bytes counts as a success, and the next call reports the end or the error.
  if (n == 0) return std::ferror(file) ? AVERROR(EIO) : AVERROR_EOF;
  return static_cast<int>(n);
}

std::int64_t seek_file(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(opaque);
  // FFmpeg asks for the stream's size through this flag and does not expect the position to move,
  // so the old position is restored after measuring.
  if (whence & AVSEEK_SIZE) {
    off_t here = ftello(file);
    if (fseeko(file, 0, SEEK_END) != 0) return AVERROR(errno);
    off_t size = ftello(file);
    fseeko(file, here, SEEK_SET);
    return size;
  }
  // AVSEEK_FORCE is FFmpeg's own bit and means nothing to fseeko, so it is masked off.
  if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ftello(file);
}

// A file's bytes held in memory, read through the same stream as a file.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int read_memory(void* opaque, std::uint8_t* buf, int size) {
  auto* memory = static_cast<MemoryFile*>(opaque);
  // The subtraction cannot wrap, because seek_memory keeps the position at or below the size.
  std::size_t n = std::min(static_cast<std::size_t>(size), memory->bytes.size() - memory->position);
  if (n == 0) return AVERROR_EOF;
  std::copy_n(memory->bytes.data() + memory->position, n, buf);
  memory->position += n;
  return static_cast<int>(n);
}

std::int64_t seek_memory(void* opaque, std::int64_t offset, int whence) {
  auto* memory = static_cast<MemoryFile*>(opaque);
  const auto size = static_cast<std::int64_t>(memory->bytes.size());
  if (whence & AVSEEK_SIZE) return size;
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: base = static_cast<std::int64_t>(memory->position); break;
    case SEEK_END: base = size; break;
    default: return AVERROR(EINVAL);
  }
  // Comparing against the room on either side avoids adding first, which could overflow for an
  // extreme offset. With 1000 bytes and the position at 900, a move of +200 is refused since 200 >
  // 100; landing exactly on the end is allowed.
  if (offset < -base || offset > size - base) return AVERROR(EINVAL);
  memory->position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

// The file's start, read through the stream's own functions before FFmpeg takes it:
// enough for an MP3's first frame behind an ID3v2 tag of any size.
std::vector<std::uint8_t> read_head(void* opaque, int (*read)(void*, std::uint8_t*, int),
                                    std::int64_t (*seek)(void*, std::int64_t, int)) {
  constexpr int kFrameRoom = 4096;
  std::vector<std::uint8_t> head(10);
  // A file shorter than 10 bytes leaves the head empty; both branches below are then skipped and
  // no declared length is found.
  if (read(opaque, head.data(), 10) != 10) head.clear();
  const std::uint64_t tag = id3v2_size(head);
  // With a tag, the head becomes 10 zero bytes followed by what comes after the tag, so even a tag
  // with megabytes of cover art costs one small read. The zeros make mp3_declared_length see no
  // tag and scan on to the frame at index 10.
  if (tag > 0 && seek(opaque, static_cast<std::int64_t>(tag), SEEK_SET) >= 0) {
    head.assign(10, 0);  // a zeroed stand-in for the tag: no ID3 header, no frame sync
    head.resize(10 + kFrameRoom);
    const int n = read(opaque, head.data() + 10, kFrameRoom);
    head.resize(10 + static_cast<std::size_t>(std::max(0, n)));
  } else if (!head.empty()) {
    head.resize(10 + kFrameRoom);
    const int n = read(opaque, head.data() + 10, kFrameRoom);
    head.resize(10 + static_cast<std::size_t>(std::max(0, n)));
  }
  // The container probe reads through the same callbacks and must begin at the first byte.
  seek(opaque, 0, SEEK_SET);
  return head;
}

// A decoder error that no later packet gets past. Any other costs only its packet, as in
// FFmpeg's own tools: a damaged frame is skipped and the track plays on.
bool stops_decoding(int error) { return error == AVERROR(ENOMEM); }

// Whether a container detected with a low score (a damaged start, a second ID3v2 tag) is
// the one the file's own bytes point to and its name's extension names, as FFmpeg's tools
// accept it. A guess from the name alone, or bytes that look like another container, are
// no container.
bool content_agrees_with_name(AVIOContext* io, const AVInputFormat* container, const char* name) {
  if (!container->extensions || !av_match_ext(name, container->extensions)) return false;
  const AVInputFormat* fromContent = nullptr;
  return av_probe_input_buffer2(io, &fromContent, nullptr, nullptr, 0, 0) >= 0 && fromContent == container;
}

}  // namespace

struct DecoderSource::Ffmpeg {
  OwnedFile file;
  MemoryFile memory;
  std::unique_ptr<AVIOContext, IoContextFree> io;
  std::unique_ptr<AVFormatContext, FormatClose> format;
  std::unique_ptr<AVCodecContext, CodecFree> codec;
  std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
  std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
  int streamIndex = -1;
  bool flushed = false;  // the end-of-stream flush has been sent to the decoder
  bool demuxerSkipped = false;  // a packet told the decoder to drop priming samples

  // Converts any decoded frame to interleaved floats; rebuilt when the frame's form changes.
  std::unique_ptr<SwrContext, SwrFree> convert;
  AVChannelLayout convertLayout{};
  int convertFormat = -1;
  int convertRate = 0;

  ~Ffmpeg() { av_channel_layout_uninit(&convertLayout); }

  // The decoded block: read straight from the frame for the common sample formats,
  // from `converted` for the rest.
  std::size_t blockChannels = 1;
  bool fromFrame = false;
  std::vector<float> converted;

  // Takes the frame as the current block; false when it cannot be converted.
  bool take_frame(AVChannelLayout& layout) {
    blockChannels = static_cast<std::size_t>(layout.nb_channels);
    switch (frame->format) {
      case AV_SAMPLE_FMT_FLT: case AV_SAMPLE_FMT_FLTP: case AV_SAMPLE_FMT_S16:
      case AV_SAMPLE_FMT_S16P: case AV_SAMPLE_FMT_S32: case AV_SAMPLE_FMT_S32P:
        // The block stays in the frame and is converted while being copied out, which saves a pass
        // through `converted`. It is therefore valid just until decode_next_buffer releases the
        // frame for the next one.
        fromFrame = true;
        return true;
      default:
        fromFrame = false;
        return resample(converted, layout);
    }
  }

  std::size_t block_samples() const {
    return fromFrame ? static_cast<std::size_t>(frame->nb_samples) * blockChannels : converted.size();
  }

  // Interleaved floats of the block's samples [start, start + count), whole frames,
  // with the scale factors of FFmpeg's own conversion.
  void copy_out(float* dst, std::size_t start, std::size_t count) const {
    if (!fromFrame) {
      std::copy_n(converted.data() + start, count, dst);
      return;
    }
    switch (frame->format) {
      case AV_SAMPLE_FMT_FLT: return interleave<float>(dst, start, count, false, 1.0f);
      case AV_SAMPLE_FMT_FLTP: return interleave<float>(dst, start, count, true, 1.0f);
      // Dividing by 2^15 maps the 16-bit range to [-1, 1): -32768 becomes -1.0 and 16384 becomes
      // 0.5. The 32-bit formats do the same with 2^31.
      case AV_SAMPLE_FMT_S16: return interleave<std::int16_t>(dst, start, count, false, 1.0f / (1 << 15));
      case AV_SAMPLE_FMT_S16P: return interleave<std::int16_t>(dst, start, count, true, 1.0f / (1 << 15));
      case AV_SAMPLE_FMT_S32: return interleave<std::int32_t>(dst, start, count, false, 1.0f / (1U << 31));
      default: return interleave<std::int32_t>(dst, start, count, true, 1.0f / (1U << 31));
    }
  }

  template <class Sample>
  void interleave(float* dst, std::size_t start, std::size_t count, bool planar, float scale) const {
    if (!planar) {
      samples_to_float(reinterpret_cast<const Sample*>(frame->extended_data[0]) + start, dst, count, scale);
      return;
    }
    const std::size_t channels = blockChannels;
    // Each channel has its own plane, so sample positions turn into frame positions. For stereo
    // with start 6 and count 4, frames 3 and 4 are taken from both planes and written as left 3,
    // right 3, left 4, right 4.
    const std::size_t first = start / channels, frames = count / channels;
    for (std::size_t c = 0; c < channels; ++c) {
      const auto* plane = reinterpret_cast<const Sample*>(frame->extended_data[c]) + first;
      for (std::size_t i = 0; i < frames; ++i) dst[i * channels + c] = static_cast<float>(plane[i]) * scale;
    }
  }

  bool resample(std::vector<float>& out, AVChannelLayout& layout) {
    const AVFrame& f = *frame;
    // The converter is kept from frame to frame and built anew when format, rate or layout differ
    // from those it was made for; feeding it another form would misread the planes.
    if (!convert || f.format != convertFormat || f.sample_rate != convertRate ||
        av_channel_layout_compare(&layout, &convertLayout) != 0) {
      SwrContext* s = nullptr;
      // Input and output share rate and layout, so just the sample format changes. With no rate
      // conversion there is no filter delay, and a frame yields as many samples as it holds.
      if (swr_alloc_set_opts2(&s, &layout, AV_SAMPLE_FMT_FLT, f.sample_rate, &layout,
                              static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr) < 0)
        return false;
      convert.reset(s);
      if (swr_init(s) < 0) {
        // Dropping the half-made converter makes the next frame try again instead of using one
        // that was not initialised.
        convert.reset();
        return false;
      }
      av_channel_layout_uninit(&convertLayout);
      av_channel_layout_copy(&convertLayout, &layout);
      convertFormat = f.format;
      convertRate = f.sample_rate;
    }
    out.resize(static_cast<std::size_t>(f.nb_samples) * layout.nb_channels);
    std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out.data());
    int got = swr_convert(convert.get(), &dst, f.nb_samples, const_cast<const std::uint8_t**>(f.extended_data),
                          f.nb_samples);
    if (got < 0) return false;
    // block_samples() takes the size of this vector as the block's length, so it must shrink to
    // what was really converted.
    out.resize(static_cast<std::size_t>(got) * layout.nb_channels);
    return true;
  }
};

DecoderSource::DecoderSource(std::unique_ptr<Ffmpeg> ffmpeg) : ffmpeg_(std::move(ffmpeg)) {}
DecoderSource::~DecoderSource() = default;

tl::expected<std::unique_ptr<DecoderSource>, std::string> DecoderSource::open(const std::filesystem::path& path) {
  auto opened = open_regular_file(path);
  if (!opened) return tl::unexpected(std::move(opened.error()));
  if (auto loaded = load_ffmpeg(); !loaded) return tl::unexpected(std::move(loaded.error()));
  auto ff = std::make_unique<Ffmpeg>();
  ff->file = std::move(*opened);
  std::FILE* file = ff->file.get();
  return open_stream(std::move(ff), file, read_file, seek_file, path.c_str());
}

tl::expected<std::unique_ptr<DecoderSource>, std::string> DecoderSource::open_bytes(
    std::span<const std::uint8_t> bytes, const std::string& name_hint) {
  if (auto loaded = load_ffmpeg(); !loaded) return tl::unexpected(std::move(loaded.error()));
  auto ff = std::make_unique<Ffmpeg>();
  ff->memory.bytes = bytes;
  MemoryFile* memory = &ff->memory;
  return open_stream(std::move(ff), memory, read_memory, seek_memory, name_hint.c_str());
}

tl::expected<std::unique_ptr<DecoderSource>, std::string> DecoderSource::open_stream(
    std::unique_ptr<Ffmpeg> ff, void* opaque, ReadPacket read, SeekStream seek, const char* name_hint) {
  // FFmpeg's own log lines would go to standard error; its errors reach us as values.
  static std::once_flag setup;
  std::call_once(setup, [] {
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(kMaxFfmpegAllocation);
  });
  const std::vector<std::uint8_t> head = read_head(opaque, read, seek);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kStreamBufferBytes));
  if (!buffer) return tl::unexpected(std::string("Unsupported audio container: out of memory"));
  ff->io.reset(avio_alloc_context(buffer, kStreamBufferBytes, 0, opaque, read, nullptr, seek));
  if (!ff->io) {
    av_free(buffer);
    return tl::unexpected(std::string("Unsupported audio container: out of memory"));
  }

  // The name goes along only as the probe's hint; the reads go through our stream.
  const AVInputFormat* container = nullptr;
  int score = av_probe_input_buffer2(ff->io.get(), &container, name_hint, nullptr, 0, 0);
  if (score < 0) return tl::unexpected("Unsupported audio container: " + av_error_text(score));
  if (score <= AVPROBE_SCORE_RETRY && !content_agrees_with_name(ff->io.get(), container, name_hint))
    return tl::unexpected("Unsupported audio container: " + av_error_text(AVERROR_INVALIDDATA));
  AVFormatContext* format = avformat_alloc_context();
  if (!format) return tl::unexpected(std::string("Unsupported audio container: out of memory"));
  format->pb = ff->io.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (int r = avformat_open_input(&format, name_hint, container, nullptr); r < 0)
    return tl::unexpected("Unsupported audio container: " + av_error_text(r));
  ff->format.reset(format);
  if (int r = avformat_find_stream_info(format, nullptr); r < 0)
    return tl::unexpected("Unsupported audio container: " + av_error_text(r));

  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* p = format->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE) {
      ff->streamIndex = static_cast<int>(i);
      break;
    }
  }
  if (ff->streamIndex < 0) return tl::unexpected(std::string("No playable audio track found"));
  AVStream* stream = format->streams[ff->streamIndex];
  if (auto refused = unplayable_form(stream->codecpar->sample_rate, stream->codecpar->ch_layout.nb_channels))
    return tl::unexpected(std::move(*refused));

  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec)
    return tl::unexpected("Unsupported audio codec: no decoder for " +
                          std::string(avcodec_get_name(stream->codecpar->codec_id)));
  ff->codec.reset(avcodec_alloc_context3(codec));
  if (!ff->codec) return tl::unexpected(std::string("Unsupported audio codec: out of memory"));
  if (int r = avcodec_parameters_to_context(ff->codec.get(), stream->codecpar); r < 0)
    return tl::unexpected("Unsupported audio codec: " + av_error_text(r));
  ff->codec->pkt_timebase = stream->time_base;
  if (int r = avcodec_open2(ff->codec.get(), codec, nullptr); r < 0)
    return tl::unexpected("Unsupported audio codec: " + av_error_text(r));

  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (static_cast<int>(i) != ff->streamIndex) format->streams[i]->discard = AVDISCARD_ALL;

  std::optional<std::chrono::nanoseconds> total;
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0) {
    total = std::chrono::nanoseconds(av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000000}));
  } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
    total = std::chrono::nanoseconds(av_rescale(format->duration, 1000000000, AV_TIME_BASE));
  }
  const int rate = stream->codecpar->sample_rate;
  std::optional<Trim> trim;
  if (rate > 0) {
    const std::string_view demuxer = format->iformat->name;
    std::optional<DeclaredLength> declared;
    if (demuxer == "mp3") {
      // FFmpeg drops the priming and padding itself; the length is what it lacks.
      if ((declared = mp3_declared_length(head))) declared->priming = 0;
    } else if (demuxer.find("mp4") != std::string_view::npos && stream->duration != AV_NOPTS_VALUE &&
               stream->duration > 0) {
      // The frames the demuxer counts: the edit list's length (it drops the priming but keeps
      // the padding), or every frame when there is no edit list.
      const std::int64_t frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
      const AVDictionaryEntry* smpb = av_dict_get(format->metadata, "iTunSMPB", nullptr, 0);
      if (!smpb) smpb = av_dict_get(stream->metadata, "iTunSMPB", nullptr, 0);
      if (frames > 0) {
        const auto counted = static_cast<std::uint64_t>(frames);
        declared = smpb ? itunsmpb_declared_length(smpb->value, counted) : std::nullopt;
        if (!declared) declared = DeclaredLength{counted, 0};
      }
    }
    if (declared) {
      trim = Trim{declared->priming, declared->priming + declared->frames};
      total = std::chrono::nanoseconds(av_rescale(static_cast<std::int64_t>(declared->frames), 1000000000, rate));
    }
  }

  std::unique_ptr<DecoderSource> source(new DecoderSource(std::move(ff)));
  source->totalDuration_ = total;
  source->trim_ = trim;
  auto first = source->decode_next_buffer();
  if (!first) return tl::unexpected(std::move(first.error()));
  if (*first == Refill::End) return tl::unexpected(std::string("Audio file contains no decodable frames"));
  return source;
}

tl::expected<DecoderSource::Refill, std::string> DecoderSource::decode_next_buffer() {
  Ffmpeg& ff = *ffmpeg_;
  AVCodecContext* codec = ff.codec.get();
  for (;;) {
    // Frames the decoder already holds come first.
    av_frame_unref(ff.frame.get());
    int r = avcodec_receive_frame(codec, ff.frame.get());
    if (r == 0) {
      AVChannelLayout layout{};
      if (ff.frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || ff.frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&layout, std::max(1, ff.frame->ch_layout.nb_channels));
      else
        av_channel_layout_copy(&layout, &ff.frame->ch_layout);
      const int rate = ff.frame->sample_rate;
      // A block in a form no device has comes from a damaged frame, which costs only itself.
      const bool taken =
          !unplayable_form(rate, layout.nb_channels) && ff.frame->nb_samples > 0 && ff.take_frame(layout);
      const int channels = layout.nb_channels;
      av_channel_layout_uninit(&layout);
      if (!taken || ff.block_samples() == 0) continue;  // empty blocks are skipped
      blockLength_ = ff.block_samples();
      position_ = 0;
      if (trim_ && !keep_declared_part(channels, rate)) {
        if (ended_by_trim_) return Refill::End;
        continue;
      }
      channels_ = static_cast<std::uint16_t>(std::max(1, channels));
      sampleRate_ = rate > static_cast<int>(kMinSampleRate) ? static_cast<std::uint32_t>(rate) : kMinSampleRate;
      return Refill::Block;
    }
    if (r == AVERROR_EOF || r == AVERROR(EIO)) return Refill::End;
    if (stops_decoding(r)) return tl::unexpected("Decode error: " + av_error_text(r));
    if (ff.flushed) return Refill::End;   // drained, or failed while draining
    if (r != AVERROR(EAGAIN)) continue;  // the damaged packet is dropped

    // The decoder wants input: the next packet of our track, or the end-of-stream flush.
    r = av_read_frame(ff.format.get(), ff.packet.get());
    if (r < 0) {
      ff.flushed = true;
      avcodec_send_packet(codec, nullptr);
      continue;
    }
    if (ff.packet->stream_index != ff.streamIndex) {
      av_packet_unref(ff.packet.get());
      continue;
    }
    std::size_t sideSize = 0;
    const std::uint8_t* skip = av_packet_get_side_data(ff.packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
    if (skip && sideSize >= 4 && AV_RL32(skip) > 0) ff.demuxerSkipped = true;
    r = avcodec_send_packet(codec, ff.packet.get());
    av_packet_unref(ff.packet.get());
    if (r == AVERROR(EIO)) return Refill::End;
    if (stops_decoding(r)) return tl::unexpected("Decode error: " + av_error_text(r));
  }
}

bool DecoderSource::keep_declared_part(int channels, int rate) {
  Ffmpeg& ff = *ffmpeg_;
  const AVStream* stream = ff.format->streams[ff.streamIndex];
  const std::int64_t pts = ff.frame->best_effort_timestamp;
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  // A block whose time is unknown, or too far from the start to count, is kept whole.
  std::int64_t sinceStart = 0;
  if (pts == AV_NOPTS_VALUE || __builtin_sub_overflow(pts, start, &sinceStart) || rate <= 0 || channels <= 0)
    return true;
  // Wide enough that no sum or difference of the 64-bit frame counts below overflows.
  using Frames = __int128;
  const Frames first = av_rescale_q(sinceStart, stream->time_base, AVRational{1, rate});
  // Priming that the demuxer already dropped is not in the stream's times.
  const Frames priming = ff.demuxerSkipped ? 0 : Frames{trim_->begin};
  const Frames end = Frames{trim_->end} - Frames{trim_->begin} + priming;
  const Frames frames = blockLength_ / static_cast<std::size_t>(channels);
  const Frames from = std::clamp<Frames>(priming - first, 0, frames);
  const Frames to = std::clamp<Frames>(end - first, 0, frames);
  if (first >= end) ended_by_trim_ = true;
  if (to <= from) return false;
  position_ = static_cast<std::size_t>(from) * static_cast<std::size_t>(channels);
  blockLength_ = static_cast<std::size_t>(to) * static_cast<std::size_t>(channels);
  return true;
}

// Gives at most the rest of the current block, so a count smaller than the span does not mean the
// end. A return of 0 after a refill attempt means the end or an error, and failure_ holds the text
// in the second case. ended_ then keeps later calls from decoding again until a seek clears it.
std::size_t DecoderSource::read(std::span<float> out) {
  if (position_ >= blockLength_) {
    if (ended_) return 0;
    auto refill = decode_next_buffer();
    if (!refill || *refill == Refill::End) {
      if (!refill) failure_ = std::move(refill.error());
      ended_ = true;
      blockLength_ = position_ = 0;
      return 0;
    }
  }
  std::size_t n = std::min(out.size(), blockLength_ - position_);
  // For stereo, room for 5 samples yields 4, so the next read starts on the first channel again.
  if (n >= channels_) n -= n % channels_;  // whole frames
  ffmpeg_->copy_out(out.data(), position_, n);
  position_ += n;
  return n;
}

tl::expected<void, std::string> DecoderSource::seek(std::chrono::milliseconds position) {
  Ffmpeg& ff = *ffmpeg_;
  AVStream* stream = ff.format->streams[ff.streamIndex];
  // Milliseconds become ticks of the stream: 1500 ms is 66150 at a time base of 1/44100. The start
  // time is added because a stream's timestamps need not begin at 0.
  std::int64_t ts = av_rescale_q(position.count(), AVRational{1, 1000}, stream->time_base);
  if (stream->start_time != AV_NOPTS_VALUE) ts += stream->start_time;
  // The flag asks for a point at or before the target, so decoding can resume somewhat early. On
  // failure the function returns before the decoder and the current block are touched.
  if (av_seek_frame(ff.format.get(), ff.streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0)
    return tl::unexpected(std::string("Seeking is not supported by source: DecoderSource"));
  // Frames from the old position would otherwise come out first. Flushing also takes the decoder
  // out of draining, so a track that had reached its end can play again; `flushed` has to be
  // cleared along with it.
  avcodec_flush_buffers(ff.codec.get());
  ff.flushed = false;
  ended_ = false;
  ended_by_trim_ = false;
  failure_.reset();
  // An empty block makes the next read() decode at the new position instead of playing out old
  // samples.
  blockLength_ = position_ = 0;
  return {};
}

}  // namespace morvanta
