/*
 * Turns decoded source samples into what the output ring takes. Each block is read into input_,
 * equalised and scaled in place, then either swapped into pending_ as it is or resampled into it.
 * render() drains pending_ into the ring and asks for another block when it is used up, so a block
 * can be spread over several calls. Once the source answers 0, the resampler's tail is the last
 * thing to come out.
 */
#include "audio_engine/player.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace morvanta {

namespace {

// Samples asked of the source at a time; sources answer whole frames.
constexpr std::size_t kReadSamples = 8192;

}  // namespace

Player::Player(std::unique_ptr<SampleSource> source, Equaliser equaliser, OutputFormat format)
    : format_(format), source_(std::move(source)), equaliser_(std::move(equaliser)) {}

Player::~Player() { swr_free(&convert_); }

// The source seeks first, so a failed seek leaves the pending samples, the resampler and the end
// state as they were. On success the resampler goes too, since it still holds samples from before
// the jump.
tl::expected<void, std::string> Player::seek(std::chrono::milliseconds position) {
  if (auto r = source_->seek(position); !r) return r;
  drop_pending();
  reset_conversion();
  ended_ = false;
  failure_.reset();
  return {};
}

void Player::drop_pending() {
  pendingPos_ = 0;
  pendingEnd_ = 0;
}

void Player::reset_conversion() {
  swr_free(&convert_);
  convertRate_ = 0;
  convertChannels_ = 0;
}

void Player::convert_block(std::span<const float> input, std::uint32_t rate, std::uint16_t channels) {
  drop_pending();
  if (!convert_ || rate != convertRate_ || channels != convertChannels_) {
    reset_conversion();
    AVChannelLayout in{}, out{};
    av_channel_layout_default(&in, channels);
    av_channel_layout_default(&out, format_.channels);
    int r = swr_alloc_set_opts2(&convert_, &out, AV_SAMPLE_FMT_FLT, static_cast<int>(format_.sampleRate), &in,
                                AV_SAMPLE_FMT_FLT, static_cast<int>(rate), 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(convert_) < 0) {
      swr_free(&convert_);
      return;
    }
    convertRate_ = rate;
    convertChannels_ = channels;
  }
  const int inFrames = static_cast<int>(input.size() / channels);
  // An upper bound that counts what the resampler already holds, so pending_ may be larger than
  // needed; pendingEnd_ is set from the frames really written. 4096 frames going from 44100 to
  // 48000 Hz need room for about 4459.
  const int outFrames = std::max(swr_get_out_samples(convert_, inFrames), 0);
  const std::size_t needed = static_cast<std::size_t>(outFrames) * format_.channels;
  if (pending_.size() < needed) pending_.resize(needed);
  auto* dst = reinterpret_cast<std::uint8_t*>(pending_.data());
  const auto* src = reinterpret_cast<const std::uint8_t*>(input.data());
  // A null input tells swresample to flush its delayed samples instead of taking new ones.
  int got = swr_convert(convert_, &dst, outFrames, input.empty() ? nullptr : &src, inFrames);
  pendingEnd_ = static_cast<std::size_t>(std::max(got, 0)) * format_.channels;
}

bool Player::fill_pending() {
  drop_pending();
  if (ended_) return false;
  // The swap below can leave input_ with the smaller or still empty pending_ buffer, so its size
  // is checked on each call.
  if (input_.size() < kReadSamples) input_.resize(kReadSamples);
  const std::size_t n = source_->read(std::span<float>(input_.data(), kReadSamples));
  if (n == 0) {
    // Drain what the resampler still holds, then the source is done.
    if (convert_) convert_block({}, convertRate_, convertChannels_);
    ended_ = true;
    failure_ = source_->failure();
    return pendingEnd_ > 0;
  }
  equaliser_.process(std::span<float>(input_.data(), n), volume_);
  const std::uint32_t rate = source_->sample_rate();
  const std::uint16_t channels = source_->channels();
  if (rate == format_.sampleRate && channels == format_.channels) {
    std::swap(input_, pending_);  // already in the output's format: no copy
    pendingEnd_ = n;
    return true;
  }
  // The resampler may keep a short block to itself and give nothing yet. The answer is still true,
  // and render() then comes back for the next block.
  convert_block(std::span<const float>(input_.data(), n), rate, channels);
  return true;
}

std::size_t Player::render(SampleRing& ring, std::size_t count) {
  std::size_t pushed = 0;
  while (pushed < count) {
    if (pendingPos_ >= pendingEnd_ && !fill_pending()) break;
    const std::size_t n = std::min(count - pushed, pendingEnd_ - pendingPos_);
    const std::size_t got = ring.push(std::span<const float>(pending_.data() + pendingPos_, n));
    pendingPos_ += got;
    pushed += got;
    // A short push means the ring is full; the rest stays pending for the next call. With 1000
    // asked and 600 pending, 600 go in, a new block is fetched and 400 of it follow.
    if (got < n) break;
  }
  return pushed;
}

}  // namespace morvanta
