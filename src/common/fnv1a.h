#pragma once
// The 64-bit FNV-1a hash of a run of bytes; constexpr, so tables can be built with it.

#include <cstdint>
#include <string_view>

namespace morvanta {

constexpr std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace morvanta
