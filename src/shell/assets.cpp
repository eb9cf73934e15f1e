/*
 * Finds a page file by exact path in the embedded table and unpacks it with Brotli's streaming
 * decoder, anew on each call.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include "shell/embedded_asset.h"

namespace morvanta {

std::optional<Asset> load_asset(std::string_view request_path) {
  // The query or fragment goes first: /app.js?v=2 looks up /app.js, while ?x alone becomes empty
  // and then /index.html.
  if (auto q = request_path.find_first_of("?#"); q != std::string_view::npos) request_path = request_path.substr(0, q);
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const EmbeddedAsset& a : embedded_assets()) {
    if (request_path != a.path) continue;
    std::string body;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::size_t in_left = a.compressed_size;
    const std::uint8_t* in = a.compressed;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    std::uint8_t buf[65536];
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      std::size_t out_left = sizeof buf;
      std::uint8_t* out = buf;
      result = BrotliDecoderDecompressStream(state, &in_left, &in, &out_left, &out, nullptr);
      body.append(reinterpret_cast<const char*>(buf), sizeof buf - out_left);
    }
    BrotliDecoderDestroyInstance(state);
    // Data that ends too early leaves the loop with a request for more input and counts as a
    // failure, so no partial body is returned.
    if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return Asset{a.mime_type, std::move(body)};
  }
  return std::nullopt;
}

}  // namespace morvanta
