#pragma once
// Whole numbers written in decimal, read strictly.

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvanta {

// An optional "+", then one or more ASCII digits, nothing else, fitting in 64 bits.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

}  // namespace morvanta
