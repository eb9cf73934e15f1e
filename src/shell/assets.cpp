/*
 * Turns a request path into a page file's bytes by matching it against the embedded table and
 * running the match through the Brotli decoder. `load_asset` decompresses afresh on each call and
 * hands over its own copy. `UnpackedAssets` stores the first result under the table entry's
 * address and gives out views of it.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

namespace morvanta {
namespace {

std::optional<std::string> unpack(const EmbeddedAsset& a) {
  std::string body;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::size_t in_left = a.compressed_size;
  const std::uint8_t* in = a.compressed;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::uint8_t buf[65536];
  // All input is supplied at once, so a truncated stream ends the loop asking for more input and
  // fails the check below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t out_left = sizeof buf;
    std::uint8_t* out = buf;
    result = BrotliDecoderDecompressStream(state, &in_left, &in, &out_left, &out, nullptr);
    body.append(reinterpret_cast<const char*>(buf), sizeof buf - out_left);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return body;
}

}  // namespace

const EmbeddedAsset* find_asset(std::string_view request_path) {
  // Cut before the root test, so that "/?x=1" becomes "/" and then "/index.html".
  if (auto q = request_path.find_first_of("?#"); q != std::string_view::npos) request_path = request_path.substr(0, q);
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const EmbeddedAsset& a : embedded_assets())
    if (request_path == a.path) return &a;
  return nullptr;
}

std::optional<Asset> load_asset(std::string_view request_path) {
  const EmbeddedAsset* found = find_asset(request_path);
  if (!found) return std::nullopt;
  auto body = unpack(*found);
  if (!body) return std::nullopt;
  return Asset{found->mime_type, std::move(*body)};
}

std::optional<std::string_view> UnpackedAssets::get(const EmbeddedAsset& asset) {
  std::lock_guard lock(mutex_);
  auto kept = unpacked_.find(&asset);
  if (kept == unpacked_.end()) {
    auto body = unpack(asset);
    if (!body) return std::nullopt;
    // Map nodes never move, so views given out earlier survive later inserts. A failed unpack
    // stores nothing and is tried again next time.
    kept = unpacked_.emplace(&asset, std::move(*body)).first;
  }
  return kept->second;
}

}  // namespace morvanta
