#pragma once
// Typed readers over json::Value with the reader messages the system answers:
//   invalid type: string "x", expected u64
//   invalid value: integer `-1`, expected u64
//   missing field `id`      duplicate field `id`

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "common/json_value.h"

namespace morvanta::json {

template <class T>
using ReadResult = tl::expected<T, std::string>;

std::string invalid_type(const Value& found, std::string_view expected);
std::string invalid_value(const Value& found, std::string_view expected);
std::string invalid_length(std::size_t found, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);

ReadResult<std::string> read_string(const Value& v);
ReadResult<bool> read_bool(const Value& v);
ReadResult<std::uint64_t> read_u64(const Value& v);
ReadResult<std::uint32_t> read_u32(const Value& v);
ReadResult<std::uint16_t> read_u16(const Value& v);
ReadResult<std::uint8_t> read_u8(const Value& v);
ReadResult<std::int64_t> read_i64(const Value& v);
ReadResult<std::int32_t> read_i32(const Value& v);
ReadResult<double> read_f64(const Value& v);
ReadResult<float> read_f32(const Value& v);

// null reads as absent; anything else goes through `read`.
template <class Reader>
auto read_optional(const Value& v, Reader read)
    -> ReadResult<std::optional<typename decltype(read(v))::value_type>> {
  using T = typename decltype(read(v))::value_type;
  if (v.is_null()) return std::optional<T>{};
  auto r = read(v);
  if (!r) return tl::unexpected(std::move(r.error()));
  return std::optional<T>{std::move(*r)};
}

// A JSON array whose every element must read.
template <class Reader>
auto read_array(const Value& v, Reader read) -> ReadResult<std::vector<typename decltype(read(v))::value_type>> {
  using T = typename decltype(read(v))::value_type;
  if (!v.is_array()) return tl::unexpected(invalid_type(v, "a sequence"));
  std::vector<T> out;
  out.reserve(v.as_array().size());
  for (const Value& item : v.as_array()) {
    auto r = read(item);
    if (!r) return tl::unexpected(std::move(r.error()));
    out.push_back(std::move(*r));
  }
  return out;
}

}  // namespace morvanta::json
