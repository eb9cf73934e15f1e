#pragma once
// Constants generated at build time from config/ and icons/.

#include <span>
#include <string_view>

namespace morvanta {

std::span<const std::string_view> configured_update_endpoints();
std::string_view configured_update_pubkey();
std::span<const unsigned char> icon_png_32();
std::span<const unsigned char> icon_png_128();

}  // namespace morvanta
