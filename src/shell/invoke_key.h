#pragma once
#include <string>
#include <string_view>

namespace morvanta {

// A fresh key for this run's command bridge: 16 random bytes as hex.
std::string new_invoke_key();
// Compares in constant time.
bool invoke_key_matches(std::string_view expected, std::string_view given);

}  // namespace morvanta
