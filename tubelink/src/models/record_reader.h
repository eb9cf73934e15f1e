#pragma once
// Building blocks of the answer readers: records looked up by key in one pass
// (with accepted alternative keys, duplicate detection and the positional array
// form), the list kinds (strict, lenient, contents list, good-or-error) and
// single-key unions. Errors are values; a failed attempt costs one string.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/item_list.h"

// Assigns a read value to `target`, or returns the read error from the caller.
#define TUBELINK_TAKE(target, expr)                                \
  do {                                                             \
    auto taken_ = (expr);                                          \
    if (!taken_) return tl::unexpected(std::move(taken_.error())); \
    target = std::move(*taken_);                                   \
  } while (false)

namespace tubelink::models {

namespace json = morvanta::json;
template <class T>
using Read = json::ReadResult<T>;

// One field of a record: its key and up to two keys accepted in its place.
struct Key {
  std::string_view name;
  std::string_view alias = {};
  std::string_view alias2 = {};
  bool matches(std::string_view k) const {
    return k == name || (!alias.empty() && k == alias) || (!alias2.empty() && k == alias2);
  }
};

template <class R>
using ReadValue = typename decltype(std::declval<R>()(std::declval<const json::Value&>()))::value_type;

// "invalid length 1, expected struct X with 2 elements"
std::string struct_expectation(std::string_view record, std::size_t fields);
// "unknown variant `x`, expected `a` or `b`"
std::string unknown_variant(std::string_view found, std::initializer_list<std::string_view> expected);

// The fields of one record, found in one pass over an object's members, or taken
// by position from an array (a record written as its fields in order).
template <std::size_t N>
class Record {
 public:
  static Read<Record> open(const json::Value& v, std::string_view name, const std::array<Key, N>& keys) {
    Record r(name, keys);
    if (v.is_object()) {
      for (const auto& [k, value] : v.as_object()) {
        for (std::size_t i = 0; i < N; ++i) {
          if (!keys[i].matches(k)) continue;
          if (r.at_[i]) return tl::unexpected(json::duplicate_field(keys[i].name));
          r.at_[i] = &value;
          break;
        }
      }
      return r;
    }
    if (v.is_array()) {
      const auto& items = v.as_array();
      if (items.size() > N) return tl::unexpected(json::invalid_length(items.size(), "fewer elements in array"));
      r.positional_ = true;
      r.length_ = items.size();
      for (std::size_t i = 0; i < items.size(); ++i) r.at_[i] = &items[i];
      return r;
    }
    return tl::unexpected(json::invalid_type(v, "struct " + std::string(name)));
  }

  const json::Value* get(std::size_t i) const { return at_[i]; }

  template <class Reader>
  Read<ReadValue<Reader>> required(std::size_t i, Reader read) const {
    if (!at_[i]) return tl::unexpected(absent(i));
    return read(*at_[i]);
  }

  // Absent or null reads as none; a value that does not read fails the record. The
  // positional form has no absent values: a short array fails.
  template <class Reader>
  Read<std::optional<ReadValue<Reader>>> optional(std::size_t i, Reader read) const {
    if (!at_[i] && positional_) return tl::unexpected(absent(i));
    if (!at_[i] || at_[i]->is_null()) return std::optional<ReadValue<Reader>>{};
    auto r = read(*at_[i]);
    if (!r) return tl::unexpected(std::move(r.error()));
    return std::optional<ReadValue<Reader>>{std::move(*r)};
  }

  // Absent, null or unreadable all read as none.
  template <class Reader>
  std::optional<ReadValue<Reader>> lenient(std::size_t i, Reader read) const {
    if (!at_[i] || at_[i]->is_null()) return std::nullopt;
    auto r = read(*at_[i]);
    if (!r) return std::nullopt;
    return std::move(*r);
  }

  // Absent reads as the fallback; null is a value like any other.
  template <class Reader, class T>
  Read<ReadValue<Reader>> defaulted(std::size_t i, Reader read, T fallback) const {
    if (!at_[i]) return ReadValue<Reader>(std::move(fallback));
    return read(*at_[i]);
  }

 private:
  Record(std::string_view name, const std::array<Key, N>& keys) : name_(name), keys_(&keys) {}

  std::string absent(std::size_t i) const {
    if (positional_) return json::invalid_length(length_, struct_expectation(name_, N));
    return json::missing_field((*keys_)[i].name);
  }

  std::string_view name_;
  const std::array<Key, N>* keys_;
  std::array<const json::Value*, N> at_{};
  bool positional_ = false;
  std::size_t length_ = 0;
};

// A record of one required field, read as that field's value.
template <class Reader>
Read<ReadValue<Reader>> read_single_field(const json::Value& v, std::string_view record, const std::array<Key, 1>& keys,
                                          Reader read) {
  auto r = Record<1>::open(v, record, keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return r->required(0, read);
}

// An array whose unreadable elements are dropped silently.
template <class Reader>
Read<std::vector<ReadValue<Reader>>> read_lenient_list(const json::Value& v, Reader read) {
  if (!v.is_array()) return tl::unexpected(json::invalid_type(v, "a sequence"));
  std::vector<ReadValue<Reader>> out;
  out.reserve(v.as_array().size());
  for (const json::Value& item : v.as_array()) {
    auto r = read(item);
    if (r) out.push_back(std::move(*r));
  }
  return out;
}

// A record holding one lenient list under "contents", "items" or "tabs"; when more
// than one is given the last one counts.
template <class Reader>
Read<std::vector<ReadValue<Reader>>> read_contents_list(const json::Value& v, Reader read) {
  if (!v.is_object()) return tl::unexpected(json::invalid_type(v, "struct ContentsList"));
  const json::Value* list = nullptr;
  for (const auto& [k, value] : v.as_object()) {
    if (k != "contents" && k != "items" && k != "tabs") continue;
    if (!value.is_array()) return tl::unexpected(json::invalid_type(value, "a sequence"));
    list = &value;
  }
  if (!list) return tl::unexpected(json::missing_field("contents"));
  return read_lenient_list(*list, read);
}

// Compact JSON with object keys in ascending byte order, a repeated key keeping its
// last value: the form an unreadable element takes in its warning.
std::string canonical_json(const json::Value& v);

// An array whose unreadable elements each leave the warning
// "error deserializing item: {}" with the element's canonical JSON.
template <class Reader>
Read<ItemList<ReadValue<Reader>>> read_good_or_error(const json::Value& v, Reader read) {
  if (!v.is_array()) return tl::unexpected(json::invalid_type(v, "a sequence"));
  ItemList<ReadValue<Reader>> out;
  out.items.reserve(v.as_array().size());
  for (const json::Value& item : v.as_array()) {
    auto r = read(item);
    if (r)
      out.items.push_back(std::move(*r));
    else
      out.warnings.push_back("error deserializing item: " + canonical_json(item));
  }
  return out;
}

// The one member of a single-key union object.
Read<const json::Member*> single_key(const json::Value& v);

}  // namespace tubelink::models
