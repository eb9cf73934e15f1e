/*
 * Defines FFmpeg's functions under their own names as small forwarders, each calling through a
 * table of pointers that is filled from the shared libraries at first use. One macro list is
 * expanded three times: into the table's members, into the lookups that fill them and into the
 * forwarders. The table is built once and kept with its outcome, success or error. Code that wants
 * to report a failure calls the loading function before its first FFmpeg call, since a forwarder
 * has no way to hand the error back.
 */
#include "audio_engine/ffmpeg_on_demand.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>

// Hidden: the forwarders serve this program's own calls only. Exported, they would take the
// place of FFmpeg's functions for the FFmpeg libraries' calls among themselves.
#pragma GCC visibility push(hidden)
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

// Every FFmpeg function the engine calls: result, name, parameters, arguments.
#define MORVANTA_FFMPEG_FUNCTIONS(X)                                                                                   \
  X(int, av_channel_layout_compare, (const AVChannelLayout* a, const AVChannelLayout* b), (a, b))                      \
  X(int, av_channel_layout_copy, (AVChannelLayout * dst, const AVChannelLayout* src), (dst, src))                      \
  X(void, av_channel_layout_default, (AVChannelLayout * layout, int channels), (layout, channels))                     \
  X(void, av_channel_layout_uninit, (AVChannelLayout * layout), (layout))                                              \
  X(AVDictionaryEntry*, av_dict_get,                                                                                   \
    (const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags), (m, key, prev, flags))         \
  X(AVFrame*, av_frame_alloc, (void), ())                                                                              \
  X(void, av_frame_free, (AVFrame * *frame), (frame))                                                                  \
  X(void, av_frame_unref, (AVFrame * frame), (frame))                                                                  \
  X(void, av_free, (void* p), (p))                                                                                     \
  X(void, av_freep, (void* p), (p))                                                                                    \
  X(void, av_log_set_level, (int level), (level))                                                                      \
  X(void*, av_malloc, (size_t size), (size))                                                                           \
  X(int, av_match_ext, (const char* filename, const char* extensions), (filename, extensions))                         \
  X(void, av_max_alloc, (size_t max), (max))                                                                           \
  X(AVPacket*, av_packet_alloc, (void), ())                                                                            \
  X(void, av_packet_free, (AVPacket * *packet), (packet))                                                              \
  X(uint8_t*, av_packet_get_side_data, (const AVPacket* packet, enum AVPacketSideDataType type, size_t* size),         \
    (packet, type, size))                                                                                              \
  X(void, av_packet_unref, (AVPacket * packet), (packet))                                                              \
  X(int, av_probe_input_buffer2,                                                                                       \
    (AVIOContext * pb, const AVInputFormat** fmt, const char* url, void* logctx, unsigned int offset,                 \
     unsigned int max_probe_size),                                                                                     \
    (pb, fmt, url, logctx, offset, max_probe_size))                                                                    \
  X(int, av_read_frame, (AVFormatContext * s, AVPacket* packet), (s, packet))                                          \
  X(int64_t, av_rescale, (int64_t a, int64_t b, int64_t c), (a, b, c))                                                 \
  X(int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))                                     \
  X(int, av_seek_frame, (AVFormatContext * s, int stream, int64_t timestamp, int flags), (s, stream, timestamp, flags)) \
  X(int, av_strerror, (int code, char* text, size_t size), (code, text, size))                                         \
  X(AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))                                          \
  X(const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))                                                   \
  X(void, avcodec_flush_buffers, (AVCodecContext * codec), (codec))                                                    \
  X(void, avcodec_free_context, (AVCodecContext * *codec), (codec))                                                    \
  X(const char*, avcodec_get_name, (enum AVCodecID id), (id))                                                          \
  X(int, avcodec_open2, (AVCodecContext * codec, const AVCodec* decoder, AVDictionary** options),                      \
    (codec, decoder, options))                                                                                         \
  X(int, avcodec_parameters_to_context, (AVCodecContext * codec, const AVCodecParameters* par), (codec, par))          \
  X(int, avcodec_receive_frame, (AVCodecContext * codec, AVFrame* frame), (codec, frame))                              \
  X(int, avcodec_send_packet, (AVCodecContext * codec, const AVPacket* packet), (codec, packet))                       \
  X(AVFormatContext*, avformat_alloc_context, (void), ())                                                              \
  X(void, avformat_close_input, (AVFormatContext * *s), (s))                                                           \
  X(int, avformat_find_stream_info, (AVFormatContext * s, AVDictionary** options), (s, options))                       \
  X(int, avformat_open_input, (AVFormatContext * *s, const char* url, const AVInputFormat* fmt, AVDictionary** options), \
    (s, url, fmt, options))                                                                                            \
  X(AVIOContext*, avio_alloc_context,                                                                                  \
    (unsigned char* buffer, int size, int write_flag, void* opaque, int (*read)(void*, uint8_t*, int),                \
     int (*write)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int)),                                       \
    (buffer, size, write_flag, opaque, read, write, seek))                                                             \
  X(void, avio_context_free, (AVIOContext * *s), (s))                                                                  \
  X(int, swr_alloc_set_opts2,                                                                                          \
    (SwrContext * *s, AVChannelLayout* out_layout, enum AVSampleFormat out_format, int out_rate,                        \
     AVChannelLayout* in_layout, enum AVSampleFormat in_format, int in_rate, int log_offset, void* log_ctx),           \
    (s, out_layout, out_format, out_rate, in_layout, in_format, in_rate, log_offset, log_ctx))                         \
  X(int, swr_convert, (SwrContext * s, uint8_t** out, int out_count, const uint8_t** in, int in_count),                \
    (s, out, out_count, in, in_count))                                                                                 \
  X(void, swr_free, (SwrContext * *s), (s))                                                                            \
  X(int, swr_get_out_samples, (SwrContext * s, int in_samples), (s, in_samples))                                       \
  X(int, swr_init, (SwrContext * s), (s))

namespace morvanta {
namespace {

// One pointer for each listed function. A table reaches the forwarders only after every lookup has
// succeeded, so none of them calls through a null member.
struct FfmpegFunctions {
// The type comes from FFmpeg's own header: `av_rescale` becomes `decltype(&::av_rescale)
// av_rescale = nullptr;`. The leading `::` names the global function, not the member being
// declared. Inside `decltype` nothing is called or evaluated, so the headers' declaration is
// enough.
#define MORVANTA_FFMPEG_MEMBER(result, name, parameters, arguments) decltype(&::name) name = nullptr;
  MORVANTA_FFMPEG_FUNCTIONS(MORVANTA_FFMPEG_MEMBER)
#undef MORVANTA_FFMPEG_MEMBER
};

// The libraries of the FFmpeg the program was built with; the soname carries the major version.
constexpr std::array kLibraries = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// Tries the libraries in their listed order and takes the first match, since the macro list
// doesn't say which library holds a function. `av_rescale` is found in the first, libavutil, while
// `avformat_open_input` is found only after three misses, in libavformat. On false, `out` is left
// as it was.
template <class Function>
bool look_up(const std::array<void*, kLibraries.size()>& handles, const char* name, Function& out) {
  for (void* handle : handles)
    if (void* found = dlsym(handle, name)) {
      // `dlsym` gives an untyped address, and this cast checks nothing: the pointer is right only
      // because the library has the major version of the headers that gave the type. POSIX lets
      // such an address be turned into a function pointer.
      out = reinterpret_cast<Function>(found);
      return true;
    }
  return false;
}

// The libraries stay loaded for the rest of the run. Kept apart from the global scope, they
// change no symbol the rest of the program binds.
tl::expected<FfmpegFunctions, std::string> load() {
  std::array<void*, kLibraries.size()> handles{};
  for (std::size_t i = 0; i < kLibraries.size(); ++i) {
    // The order puts a library after those it depends on: libavutil first, libavformat, which
    // needs libavcodec, last. With `RTLD_NOW` a library whose own functions cannot all be resolved
    // fails here, where the error can still be reported, and not in the middle of a track.
    handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    // `dlerror` describes the latest failure and its text may be overwritten by a later call, so
    // it is read at once and copied into a string.
    if (!handles[i]) return tl::unexpected(std::string(dlerror()));
  }
  FfmpegFunctions functions;
// Expands to one check per function inside `load()`, so the first missing name ends the load:
// without `av_malloc` the error reads "no function av_malloc in FFmpeg". `#name` gives the text to
// look up and `functions.name` the member to fill, which keeps the two from drifting apart.
#define MORVANTA_FFMPEG_LOOK_UP(result, name, parameters, arguments) \
  if (!look_up(handles, #name, functions.name)) return tl::unexpected(std::string("no function " #name " in FFmpeg"));
  MORVANTA_FFMPEG_FUNCTIONS(MORVANTA_FFMPEG_LOOK_UP)
#undef MORVANTA_FFMPEG_LOOK_UP
  return functions;
}

// The static is initialised by the first caller; threads that arrive meanwhile wait for it, and
// all get the same table. A failure is kept as well: a library installed later is not noticed
// until the program is started again.
const tl::expected<FfmpegFunctions, std::string>& loaded() {
  static const tl::expected<FfmpegFunctions, std::string> functions = load();
  return functions;
}

// For the forwarders, whose signatures are fixed by FFmpeg. A function such as `av_frame_free`
// returns nothing, so a failed load could not be told to its caller, and going on would mean a
// call through no pointer at all. Inside the body the local `functions` hides the function's own
// name.
const FfmpegFunctions& functions() {
  const auto& functions = loaded();
  if (!functions) {
    std::fprintf(stderr, "Audio decoder unavailable: %s\n", functions.error().c_str());
    std::abort();
  }
  return *functions;
}

}  // namespace

// The first call bears the whole cost of loading, or waits for a load under way. The error carries
// the same prefix as the text printed before an abort.
tl::expected<void, std::string> load_ffmpeg() {
  if (const auto& functions = loaded(); !functions) return tl::unexpected("Audio decoder unavailable: " + functions.error());
  return {};
}

}  // namespace morvanta

extern "C" {
// `av_rescale` becomes `int64_t av_rescale(int64_t a, int64_t b, int64_t c)` returning
// `morvanta::functions().av_rescale(a, b, c)`. The same form serves void functions, as C++ allows
// returning a void expression. Arguments are passed on by name, so a function with a variable
// argument list cannot be listed this way.
#define MORVANTA_FFMPEG_FORWARDER(result, name, parameters, arguments) \
  result name parameters { return morvanta::functions().name arguments; }
// These definitions must stay before the visibility pop and inside `extern "C"`, where they match
// the headers' declarations; an entry whose parameters differ from the header's does not compile.
MORVANTA_FFMPEG_FUNCTIONS(MORVANTA_FFMPEG_FORWARDER)
#undef MORVANTA_FFMPEG_FORWARDER
}
#pragma GCC visibility pop
