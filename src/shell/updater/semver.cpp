/*
 * Turns version text into three numbers plus a list of pre-release identifiers, and orders two
 * such values. The parser rejects leading zeros in numeric parts, and the ordering relies on that
 * when it compares digit strings by length. A failed parse returns an error quoting the whole
 * input, not just the bad part.
 */
#include "shell/updater/semver.h"

#include <charconv>

namespace morvanta {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Rejects signs, blanks and empty text through the digit check, "01" through the zero check, and
// 18446744073709551616 because from_chars reports overflow. A lone "0" passes.
tl::expected<std::uint64_t, std::string> number(std::string_view part, std::string_view whole) {
  std::uint64_t n = 0;
  if (!all_digits(part) || (part.size() > 1 && part[0] == '0') ||
      std::from_chars(part.data(), part.data() + part.size(), n).ec != std::errc())
    return tl::unexpected("invalid version \"" + std::string(whole) + "\"");
  return n;
}

// Digit strings stay text, so an identifier too long for 64 bits still compares correctly: "9"
// precedes "10" by length.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below one with letters, so 1.0.0-1 precedes 1.0.0-alpha.
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering SemVer::operator<=>(const SemVer& o) const {
  if (auto c = major <=> o.major; c != 0) return c;
  if (auto c = minor <=> o.minor; c != 0) return c;
  if (auto c = patch <=> o.patch; c != 0) return c;
  if (prerelease.empty() || o.prerelease.empty()) {
    if (prerelease.empty() == o.prerelease.empty()) return std::strong_ordering::equal;
    return prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  for (std::size_t i = 0; i < prerelease.size() && i < o.prerelease.size(); ++i)
    if (auto c = compare_identifier(prerelease[i], o.prerelease[i]); c != 0) return c;
  // With equal shared identifiers the longer list is larger: alpha precedes alpha.1.
  return prerelease.size() <=> o.prerelease.size();
}

tl::expected<SemVer, std::string> parse_semver(std::string_view text) {
  std::string_view s = text;
  if (!s.empty() && s[0] == 'v') s.remove_prefix(1);
  // Build metadata goes first, so the hyphen in "1.0.0+a-b" is not taken for the start of a
  // pre-release.
  if (auto plus = s.find('+'); plus != std::string_view::npos) s = s.substr(0, plus);
  std::string_view pre;
  if (auto dash = s.find('-'); dash != std::string_view::npos) {
    pre = s.substr(dash + 1);
    s = s.substr(0, dash);
    if (pre.empty()) return tl::unexpected("invalid version \"" + std::string(text) + "\"");
  }
  SemVer v;
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = s.find('.');
    if ((i < 2) != (dot != std::string_view::npos)) return tl::unexpected("invalid version \"" + std::string(text) + "\"");
    auto n = number(s.substr(0, dot), text);
    if (!n) return tl::unexpected(n.error());
    *parts[i] = *n;
    s = i < 2 ? s.substr(dot + 1) : std::string_view();
  }
  while (!pre.empty()) {
    auto dot = pre.find('.');
    std::string_view id = pre.substr(0, dot);
    if (id.empty() || id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                          std::string_view::npos ||
        (all_digits(id) && id.size() > 1 && id[0] == '0'))
      return tl::unexpected("invalid version \"" + std::string(text) + "\"");
    v.prerelease.emplace_back(id);
    if (dot == std::string_view::npos) break;
    pre = pre.substr(dot + 1);
    // A trailing dot as in "1.0.0-rc." would otherwise end the loop unnoticed.
    if (pre.empty()) return tl::unexpected("invalid version \"" + std::string(text) + "\"");
  }
  return v;
}

}  // namespace morvanta
