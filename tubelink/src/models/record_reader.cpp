/*
 * Builds the error texts shared by the record readers and the canonical JSON that quotes an
 * unreadable element. canonical_json starts write_canonical on an empty string; that function
 * recurses through arrays and objects and appends to the one buffer, so the order of an object's
 * keys does not affect the text. single_key opens a union object by handing back its one member.
 */
#include "models/record_reader.h"

#include <algorithm>

#include "common/json_write.h"

namespace tubelink::models {

std::string struct_expectation(std::string_view record, std::size_t fields) {
  return "struct " + std::string(record) + " with " + std::to_string(fields) + (fields == 1 ? " element" : " elements");
}

std::string unknown_variant(std::string_view found, std::initializer_list<std::string_view> expected) {
  std::string out = "unknown variant `" + std::string(found) + "`, ";
  if (expected.size() == 0) return out + "there are no variants";
  auto quoted = [](std::string_view s) { return "`" + std::string(s) + "`"; };
  auto it = expected.begin();
  if (expected.size() == 1) return out + "expected " + quoted(*it);
  // An initializer_list has no index operator, so the names are reached through its begin pointer.
  if (expected.size() == 2) return out + "expected " + quoted(it[0]) + " or " + quoted(it[1]);
  out += "expected one of ";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i) out += ", ";
    out += quoted(it[i]);
  }
  return out;
}

namespace {

void write_canonical(std::string& out, const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Array: {
      out += '[';
      bool first = true;
      for (const json::Value& item : v.as_array()) {
        if (!first) out += ',';
        first = false;
        write_canonical(out, item);
      }
      out += ']';
      return;
    }
    case json::Kind::Object: {
      const auto& members = v.as_object();
      // Pointers are sorted instead of the members, which leaves the value untouched and copies
      // nothing.
      std::vector<const json::Member*> sorted;
      sorted.reserve(members.size());
      for (const auto& m : members) sorted.push_back(&m);
      // {"b":1,"a":2,"b":3} sorts to a=2, b=1, b=3, and the loop below writes {"a":2,"b":3}.
      std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
      out += '{';
      bool first = true;
      for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Of equal keys the stable sort leaves the last occurrence last: keep only it.
        if (i + 1 < sorted.size() && sorted[i + 1]->first == sorted[i]->first) continue;
        json::write_key(out, sorted[i]->first, first);
        // Cleared only once a key is written, not by index, because the first sorted member may be
        // a skipped duplicate.
        first = false;
        write_canonical(out, sorted[i]->second);
      }
      out += '}';
      return;
    }
    default:
      out += json::to_text(v);
  }
}

}  // namespace

std::string canonical_json(const json::Value& v) {
  std::string out;
  write_canonical(out, v);
  return out;
}

Read<const json::Member*> single_key(const json::Value& v) {
  if (!v.is_object()) return tl::unexpected(json::invalid_type(v, "map with a single key"));
  // An empty object fails here, and so does one with two members, even if both have the same key.
  if (v.as_object().size() != 1) return tl::unexpected(json::invalid_value(v, "map with a single key"));
  // Points into v, so the result is usable only while v lives unchanged.
  return &v.as_object().front();
}

}  // namespace tubelink::models
