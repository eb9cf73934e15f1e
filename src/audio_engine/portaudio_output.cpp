#include "audio_engine/portaudio_output.h"

#include <algorithm>
#include <atomic>

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <pa_linux_alsa.h>
#include <portaudio.h>

namespace morvanta {

namespace {

constexpr double kDeviceLatencySeconds = 0.1;
// Far more than any device buffers.
constexpr double kLongestPlayOutSeconds = 2.0;

// PortAudio is initialised once per open output and terminated with it.
class PortAudioSession {
 public:
  static tl::expected<std::shared_ptr<PortAudioSession>, std::string> start() {
    // ALSA and JACK report every device or server they cannot open on standard error
    // while PortAudio looks for outputs; the outcome reaches us through PortAudio.
    snd_lib_error_set_handler(&PortAudioSession::quiet_alsa);
    jack_set_error_function(&PortAudioSession::quiet_jack);
    jack_set_info_function(&PortAudioSession::quiet_jack);
    if (PaError e = Pa_Initialize(); e != paNoError) return tl::unexpected(std::string(Pa_GetErrorText(e)));
    return std::shared_ptr<PortAudioSession>(new PortAudioSession);
  }
  ~PortAudioSession() { Pa_Terminate(); }

 private:
  PortAudioSession() = default;
  static void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
  static void quiet_jack(const char*) {}
};

class PortAudioOutput final : public AudioOutput {
 public:
  PortAudioOutput(std::shared_ptr<PortAudioSession> session, OutputFormat format)
      : session_(std::move(session)), format_(format), ring_(default_ring_samples(format)) {}

  ~PortAudioOutput() override {
    if (stream_) {
      Pa_StopStream(stream_);
      Pa_CloseStream(stream_);
    }
  }

  // Opens the stream on the device and runs it once, so that a device that cannot play
  // fails here; the error is PortAudio's text.
  tl::expected<void, std::string> open(PaDeviceIndex device) {
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = format_.channels;
    params.sampleFormat = paFloat32;
    // A device buffer of this much rides out a busy machine; a pause still silences at
    // once, since the ring then gives silence.
    params.suggestedLatency = std::max(Pa_GetDeviceInfo(device)->defaultHighOutputLatency, kDeviceLatencySeconds);
    // The first buffers come from the ring, so a track starts without a lead-in of silence.
    PaError e = Pa_OpenStream(&stream_, nullptr, &params, format_.sampleRate, paFramesPerBufferUnspecified,
                              paPrimeOutputBuffersUsingStreamCallback, &PortAudioOutput::callback, this);
    if (e != paNoError) {
      stream_ = nullptr;
      return tl::unexpected(std::string(Pa_GetErrorText(e)));
    }
    // The callback only copies, so it may run at real-time priority where the system
    // allows it (PortAudio keeps the normal priority where it does not).
    if (Pa_GetHostApiInfo(Pa_GetDeviceInfo(device)->hostApi)->type == paALSA) PaAlsa_EnableRealtimeScheduling(stream_, 1);
    outputLatency_ = Pa_GetStreamInfo(stream_)->outputLatency;
    if (auto started = start(); !started) {
      Pa_CloseStream(stream_);
      stream_ = nullptr;
      return started;
    }
    stop();
    return {};
  }

  OutputFormat format() const override { return format_; }
  SampleRing& ring() override { return ring_; }

  tl::expected<void, std::string> start() override {
    if (started()) return {};
    if (PaError e = Pa_StartStream(stream_); e != paNoError) return tl::unexpected(std::string(Pa_GetErrorText(e)));
    return {};
  }
  void stop() override {
    if (Pa_IsStreamStopped(stream_) == 0) Pa_StopStream(stream_);
  }
  bool started() const override { return Pa_IsStreamStopped(stream_) == 0; }
  bool played_out() const override {
    if (!started()) return true;
    // A host that keeps no stream clock answers 0, and one whose times are off may promise
    // a time far ahead: nothing to wait for then, so that a track always ends.
    const PaTime now = Pa_GetStreamTime(stream_);
    const PaTime heardBy = heardBy_.load(std::memory_order_acquire);
    return now == 0 || now >= heardBy || heardBy - now > kLongestPlayOutSeconds;
  }
  std::uint64_t device_underflows() const override { return deviceUnderflows_.load(std::memory_order_relaxed); }

 private:
  // Only copies out of the ring: no lock, no allocation, no system call.
  static int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                      PaStreamCallbackFlags flags, void* self) {
    auto* out = static_cast<PortAudioOutput*>(self);
    if (flags & paOutputUnderflow) out->deviceUnderflows_.fetch_add(1, std::memory_order_relaxed);
    const std::size_t got = out->ring_.pull(std::span<float>(static_cast<float*>(output), frames * out->format_.channels));
    if (got > 0) {
      // When the last of these samples leaves the device, on the stream's clock.
      const PaTime first = time->outputBufferDacTime != 0 ? time->outputBufferDacTime : time->currentTime + out->outputLatency_;
      const double frameCount = static_cast<double>(got / out->format_.channels);
      out->heardBy_.store(first + frameCount / out->format_.sampleRate, std::memory_order_release);
    }
    return paContinue;
  }

  std::shared_ptr<PortAudioSession> session_;
  OutputFormat format_;
  SampleRing ring_;
  PaStream* stream_ = nullptr;
  std::atomic<std::uint64_t> deviceUnderflows_{0};
  PaTime outputLatency_ = 0;
  std::atomic<PaTime> heardBy_{0};
};

tl::expected<std::unique_ptr<AudioOutput>, std::string> open_device(const std::shared_ptr<PortAudioSession>& session,
                                                                    PaDeviceIndex device) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  if (!info || info->maxOutputChannels < 1) return tl::unexpected(std::string("not an output device"));
  OutputFormat format{static_cast<std::uint32_t>(info->defaultSampleRate),
                      static_cast<std::uint16_t>(std::min(info->maxOutputChannels, 2))};
  auto output = std::make_unique<PortAudioOutput>(session, format);
  if (auto r = output->open(device); !r) return tl::unexpected(std::move(r.error()));
  return output;
}

}  // namespace

tl::expected<std::unique_ptr<AudioOutput>, std::string> open_portaudio_output() {
  auto session = PortAudioSession::start();
  if (!session) return tl::unexpected(std::move(session.error()));

  const PaDeviceIndex preferred = Pa_GetDefaultOutputDevice();
  if (preferred == paNoDevice) return tl::unexpected(std::string("no default output device available"));
  auto first = open_device(*session, preferred);
  if (first) return first;
  for (PaDeviceIndex d = 0, n = Pa_GetDeviceCount(); d < n; ++d) {
    if (d == preferred) continue;
    if (auto other = open_device(*session, d)) return other;
  }
  return first;
}

}  // namespace morvanta
