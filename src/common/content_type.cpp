/*
 * Walks the value once with a single index: type, slash, subtype, then parameters that each start
 * with a semicolon. A syntax error at any point answers nothing, even when a charset was already
 * read.
 */
#include "common/content_type.h"

#include <cctype>

#include "common/ascii_text.h"
#include "common/http_header.h"

namespace morvanta::http {

std::optional<std::string> content_type_charset(std::string_view content_type) {
  if (!is_visible_ascii(content_type)) return std::nullopt;
  auto is_token = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  };
  auto skip_space = [&](std::size_t& i) {
    while (i < content_type.size() && (content_type[i] == ' ' || content_type[i] == '\t')) ++i;
  };
  std::size_t i = 0;
  skip_space(i);
  std::size_t start = i;
  while (i < content_type.size() && is_token(content_type[i])) ++i;
  if (i == start || i >= content_type.size() || content_type[i] != '/') return std::nullopt;
  start = ++i;
  while (i < content_type.size() && is_token(content_type[i])) ++i;
  if (i == start) return std::nullopt;
  std::optional<std::string> charset;
  while (true) {
    skip_space(i);
    if (i >= content_type.size()) break;
    if (content_type[i] != ';') return std::nullopt;
    ++i;
    skip_space(i);
    start = i;
    while (i < content_type.size() && is_token(content_type[i])) ++i;
    // A trailing semicolon fails here: "text/html;" leaves an empty name, so the whole value is
    // refused. Space around '=' is refused too.
    if (i == start || i >= content_type.size() || content_type[i] != '=') return std::nullopt;
    std::string name = ascii_lower(content_type.substr(start, i - start));
    ++i;
    std::string value;
    if (i < content_type.size() && content_type[i] == '"') {
      ++i;
      bool closed = false;
      while (i < content_type.size()) {
        char c = content_type[i++];
        // Inside quotes a backslash takes the next character literally, so \" adds a quote instead
        // of ending the value.
        if (c == '\\' && i < content_type.size()) {
          value += content_type[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          value += c;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      start = i;
      while (i < content_type.size() && is_token(content_type[i])) ++i;
      if (i == start) return std::nullopt;
      value = std::string(content_type.substr(start, i - start));
    }
    // The first charset wins, with its case kept, but later parameters must still parse:
    // "text/html; Charset=UTF-8; charset=x" gives "UTF-8".
    if (name == "charset" && !charset) charset = std::move(value);
  }
  return charset;
}

}  // namespace morvanta::http
