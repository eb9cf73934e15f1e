#include "audio_engine/portaudio_output.h"

#include <algorithm>

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

namespace morvanta {

namespace {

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
      : session_(std::move(session)), format_(format), mixer_(format) {}

  ~PortAudioOutput() override {
    if (stream_) {
      Pa_StopStream(stream_);
      Pa_CloseStream(stream_);
    }
  }

  // Opens and starts the stream on the device; the error is PortAudio's text.
  tl::expected<void, std::string> start(PaDeviceIndex device) {
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = format_.channels;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency;
    PaError e = Pa_OpenStream(&stream_, nullptr, &params, format_.sampleRate, paFramesPerBufferUnspecified,
                              paNoFlag, &PortAudioOutput::callback, this);
    if (e != paNoError) {
      stream_ = nullptr;
      return tl::unexpected(std::string(Pa_GetErrorText(e)));
    }
    if (e = Pa_StartStream(stream_); e != paNoError) {
      Pa_CloseStream(stream_);
      stream_ = nullptr;
      return tl::unexpected(std::string(Pa_GetErrorText(e)));
    }
    return {};
  }

  OutputFormat format() const override { return format_; }

  tl::expected<std::shared_ptr<Player>, std::string> make_player() override {
    if (Pa_IsStreamActive(stream_) != 1) return tl::unexpected(std::string("the output stream has stopped"));
    return mixer_.make_player();
  }

 private:
  static int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
    auto* out = static_cast<PortAudioOutput*>(self);
    out->mixer_.mix(std::span<float>(static_cast<float*>(output), frames * out->format_.channels));
    return paContinue;
  }

  std::shared_ptr<PortAudioSession> session_;
  OutputFormat format_;
  PlayerMixer mixer_;
  PaStream* stream_ = nullptr;
};

tl::expected<std::unique_ptr<AudioOutput>, std::string> open_device(const std::shared_ptr<PortAudioSession>& session,
                                                                    PaDeviceIndex device) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  if (!info || info->maxOutputChannels < 1) return tl::unexpected(std::string("not an output device"));
  OutputFormat format{static_cast<std::uint32_t>(info->defaultSampleRate),
                      static_cast<std::uint16_t>(std::min(info->maxOutputChannels, 2))};
  auto output = std::make_unique<PortAudioOutput>(session, format);
  if (auto r = output->start(device); !r) return tl::unexpected(std::move(r.error()));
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
