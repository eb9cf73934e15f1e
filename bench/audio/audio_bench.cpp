// Decode + equaliser + volume through the player against a bare FFmpeg decode loop
// of the same 10-minute file, timed in one run; and the equaliser alone.
//   build/bench/audio/audio_bench

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "audio_engine/decoder_source.h"
#include "audio_engine/player.h"
#include "audio_engine/sample_ring.h"
#include "eq/equaliser.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall and CPU seconds of one timed part; the CPU time is the calling thread's, so
// that the two parts measured in one iteration are told apart.
struct Seconds {
  double wall = 0, cpu = 0;
};

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Stopwatch {
 public:
  Seconds elapsed() const {
    return {std::chrono::duration<double>(Clock::now() - wallStart_).count(), thread_cpu_seconds() - cpuStart_};
  }

 private:
  Clock::time_point wallStart_ = Clock::now();
  double cpuStart_ = thread_cpu_seconds();
};

// Ten minutes of pink noise, so that FLAC has real work to do.
class TenMinuteFlacs {
 public:
  TenMinuteFlacs() : dir_(fs::temp_directory_path() / ("morvanta-audio-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
  }
  ~TenMinuteFlacs() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& get(int rate, int bits) {
    auto& slot = bits == 24 ? hires_ : cd_;
    if (slot.empty()) {
      slot = dir_ / (std::to_string(bits) + "_" + std::to_string(rate) + ".flac");
      const std::string command =
          "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'anoisesrc=color=pink:amplitude=0.3:sample_rate=" +
          std::to_string(rate) + ":duration=600' -ac 2 -c:a flac -sample_fmt " + (bits == 24 ? "s32" : "s16") +
          (bits == 24 ? " -bits_per_raw_sample 24 '" : " '") + slot.string() + "'";
      if (std::system(command.c_str()) != 0) slot.clear();
    }
    return slot;
  }

 private:
  fs::path dir_, hires_, cd_;
};

TenMinuteFlacs& flacs() {
  static TenMinuteFlacs files;
  return files;
}

// What FFmpeg alone costs: demux and decode every frame, nothing more.
Seconds bare_decode_seconds(const fs::path& file) {
  const Stopwatch watch;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return {};
  avformat_find_stream_info(format, nullptr);
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::int64_t samples = 0;
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(ctx, packet) == 0)
      while (avcodec_receive_frame(ctx, frame) == 0) samples += frame->nb_samples;
    av_packet_unref(packet);
  }
  benchmark::DoNotOptimize(samples);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
  return watch.elapsed();
}

// The playing path: decoder, equaliser, conversion and volume, rendered into the
// output's ring and pulled out of it as the device would.
// The curves measured: none, one that leaves two bands flat (as most do), one that
// works all ten bands.
EqGains curve_for(std::int64_t eq) {
  if (eq == 1) return {3, 2, 1, 0, -1, -2, 0, 1, 2, 3};
  if (eq == 2) return {3, 2, 1, 0.5f, -1, -2, 0.5f, 1, 2, 3};
  return {};
}

Seconds pipeline_seconds(const fs::path& file, const EqGains& curve, std::uint32_t rate) {
  const Stopwatch watch;
  EqSettings eq;
  eq.store_gains(curve);
  auto decoder = DecoderSource::open(file);
  if (!decoder) return {};
  Equaliser equaliser((*decoder)->channels(), (*decoder)->sample_rate(), eq);
  Player player(std::move(*decoder), std::move(equaliser), OutputFormat{rate, 2});
  player.set_volume(0.85f);
  SampleRing ring(1 << 16);
  std::vector<float> pulled(1024 * 2);
  double sink = 0;
  for (std::size_t n; (n = player.render(ring, pulled.size())) > 0;) {
    ring.pull(std::span<float>(pulled.data(), n));
    sink += pulled[0];
  }
  benchmark::DoNotOptimize(sink);
  return watch.elapsed();
}

void BM_PlayingPathVsBareDecode(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const int bits = static_cast<int>(state.range(1));
  const EqGains curve = curve_for(state.range(2));
  // The device's rate: the file's, or another that the player resamples to.
  const auto device = static_cast<std::uint32_t>(state.range(3) != 0 ? state.range(3) : rate);
  const fs::path& file = flacs().get(rate, bits);
  if (file.empty()) return state.SkipWithError("ffmpeg could not make the file");
  // Each iteration times both, one after the other; the fastest of each counts, the
  // one least disturbed by the rest of the machine.
  Seconds bare{1e9, 1e9}, playing{1e9, 1e9};
  for (auto _ : state) {
    const Seconds bareNow = bare_decode_seconds(file);
    const Seconds playingNow = pipeline_seconds(file, curve, device);
    bare = {std::min(bare.wall, bareNow.wall), std::min(bare.cpu, bareNow.cpu)};
    playing = {std::min(playing.wall, playingNow.wall), std::min(playing.cpu, playingNow.cpu)};
    state.SetIterationTime(playingNow.wall);
  }
  // The benchmark's own CPU column covers both parts of the iteration.
  state.counters["bare_s"] = bare.wall;
  state.counters["playing_s"] = playing.wall;
  state.counters["bare_cpu_s"] = bare.cpu;
  state.counters["playing_cpu_s"] = playing.cpu;
  // Goal with a curve: at least 0.75, the playing path costing at most 1/0.75 of a bare
  // decode. The CPU ratio is the one a busy machine disturbs least.
  state.counters["ratio"] = playing.wall > 0 ? bare.wall / playing.wall : 0;
  state.counters["cpu_ratio"] = playing.cpu > 0 ? bare.cpu / playing.cpu : 0;
}
BENCHMARK(BM_PlayingPathVsBareDecode)
    ->ArgNames({"rate", "bits", "eq", "device"})
    ->Args({96000, 24, 0, 0})
    ->Args({96000, 24, 1, 0})
    ->Args({96000, 24, 2, 0})
    ->Args({96000, 24, 1, 48000})
    ->Args({44100, 16, 0, 0})
    ->Args({44100, 16, 1, 0})
    ->Args({44100, 16, 2, 0})
    ->Args({44100, 16, 1, 48000})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_EqualiserPerStereoFrame(benchmark::State& state) {
  constexpr std::size_t kFrames = 1024;
  std::vector<float> samples(kFrames * 2);
  std::mt19937 random(1);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (float& s : samples) s = noise(random);
  EqSettings eq;
  eq.store_gains(curve_for(state.range(0)));
  Equaliser equaliser(2, 48000, eq);
  std::vector<float> out(samples.size());
  for (auto _ : state) {
    equaliser.process(samples, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds per stereo frame, printed with its prefix (n for nanoseconds).
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kFrames),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EqualiserPerStereoFrame)->ArgName("eq")->Arg(0)->Arg(1)->Arg(2);

// The same after the music stops: the filters ring out in silence.
void BM_EqualiserInSilencePerStereoFrame(benchmark::State& state) {
  constexpr std::size_t kFrames = 1024;
  std::vector<float> samples(kFrames * 2);
  std::mt19937 random(1);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  EqSettings eq;
  eq.store_gains(curve_for(2));
  Equaliser equaliser(2, 48000, eq);
  for (int i = 0; i < 100; ++i) {
    for (float& s : samples) s = noise(random);
    equaliser.process(samples);
  }
  const std::vector<float> silence(samples.size(), 0.0f);
  for (auto _ : state) {
    equaliser.process(silence, samples);
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kFrames),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EqualiserInSilencePerStereoFrame);

}  // namespace
}  // namespace morvanta

BENCHMARK_MAIN();
