/*
 * Turns display text in many languages into numbers, durations, album types, and artist or channel
 * references. Number parsing separates digits from words, splits the words with a TokenStream and
 * looks them up in the dictionary of the language. The helpers for LinkedText runs sit on top:
 * some read only the first run and pass its text to the parsers, others pick runs by the kind of
 * page they link to. Text that cannot be read mostly gives none, and parse_large_number also adds
 * a warning.
 */
#include "tubelink/text_parse.h"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <limits>

#include "common/utf8_reader.h"
#include "common/utf8_text.h"
#include "tubelink/album_ref.h"
#include "tubelink/artist_ref.h"
#include "tubelink/dictionary.h"
#include "tubelink/mapped_artists.h"
#include "tubelink/time_unit.h"
#include "tubelink/token_stream.h"

namespace tubelink {

using morvanta::is_white_space;
using morvanta::trim_white_space;

namespace {

// Indexed by TimeUnit, so the order must match the enum. The last two are fixed lengths of 30 and
// 365 days, not calendar months and years.
constexpr std::array<std::uint32_t, 7> kUnitSeconds = {1, 60, 3600, 86400, 604800, 2592000, 31536000};

// Zero-width space and direction marks. Left in, they would stick to a word and make its
// dictionary lookup miss.
bool is_invisible_mark(char32_t cp) {
  return cp == 0x200B || cp == 0x200E || cp == 0x200F || cp == 0x202B || cp == 0x202C || cp == 0x202E;
}

// ASCII skips ICU. The rest uses the root locale, so the result does not change with the locale of
// the machine. Each code point is lowered alone, so rules that depend on neighbouring letters do
// not apply.
void append_lower(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    char c = static_cast<char>(cp);
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return;
  }
  icu::UnicodeString one(static_cast<UChar32>(cp));
  one.toLower(icu::Locale::getRoot());
  one.toUTF8String(out);
}

// The largest power that fits is 19; from 20 on the result is none.
std::optional<std::uint64_t> pow10_checked(std::uint64_t power) {
  std::uint64_t result = 1;
  for (std::uint64_t i = 0; i < power; ++i) {
    if (result > std::numeric_limits<std::uint64_t>::max() / 10) return std::nullopt;
    result *= 10;
  }
  return result;
}

// Collects the digits without their separators and the other text as lower-case words, then scales
// the number by the powers of ten that the words stand for. With a decimal point, "1.2K" gives
// digits "12" and adjustment -1; "k" adds 3, so the power is 2 and the result 1200. With a decimal
// comma the dot is a mere separator, and "1.234" gives 1234.
std::optional<std::uint64_t> parse_number_words(std::string_view text, LanguageCode language) {
  if (language == LanguageCode::Gu && text == "જોવાયાની સંખ્યા") return 0;
  const LangDictionary& dict = language_dictionary(language);
  const char32_t decimal_mark = dict.comma_decimal ? U',' : U'.';

  std::string digits;
  std::string words;
  bool decimal = false;
  bool previous_was_digit = false;
  std::int64_t adjustment = 0;
  for (morvanta::Utf8Reader reader(text); auto cp = reader.next();) {
    if (*cp >= U'0' && *cp <= U'9') {
      digits += static_cast<char>(*cp);
      if (decimal) --adjustment;
      // One space stands for a run of digits, so the words on either side of a number do not fuse:
      // "a5b" becomes "a b".
      if (!previous_was_digit) words += ' ';
      previous_was_digit = true;
    } else if (*cp == decimal_mark && !digits.empty()) {
      // Reached only after a digit. An earlier mark, like the dot in "No. 5", is skipped as a
      // separator. A mark with no digits after it changes nothing, since `adjustment` counts
      // digits.
      decimal = true;
    } else if (*cp == U',' || *cp == U'.' || is_invisible_mark(*cp)) {
      // separators and direction marks carry no meaning here
    } else {
      append_lower(words, *cp);
      previous_was_digit = false;
    }
  }

  // Without digits the text may still name a number. The first token found in this table decides,
  // and its value is the result itself, not a power of ten.
  if (digits.empty()) {
    for (TokenStream tokens = split_into_tokens(words, language); auto token = tokens.next();)
      if (const std::uint8_t* value = dict.no_digit_number_words.find(*token)) return *value;
    return std::nullopt;
  }

  std::uint64_t number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  std::int64_t power = 0;
  for (TokenStream tokens = split_into_tokens(words, language); auto token = tokens.next();) {
    // "k" counts as a thousand in any language, ahead of the dictionary. Several power words in
    // one text add up, so 3 and 6 give 9.
    if (*token == "k")
      power += 3;
    else if (const std::uint8_t* p = dict.number_words.find(*token))
      power += *p;
  }
  power += adjustment;
  // More decimals than the words make up for, as in a bare "1.5" with power -1, is no whole
  // number. "1.50K" is fine: 150 times 10 to the power 1.
  if (power < 0) return std::nullopt;
  auto factor = pow10_checked(static_cast<std::uint64_t>(power));
  if (!factor) return std::nullopt;
  // Checks by division before multiplying, and leaves out zero, which cannot be a divisor.
  if (number != 0 && *factor > std::numeric_limits<std::uint64_t>::max() / number) return std::nullopt;
  return number * *factor;
}

// Hours are empty when the pattern matched without them, and that must count as 0. Digits outside
// ASCII, which \p{Nd} also matches, and values too large for 32 bits give 0 as well.
std::uint32_t ascii_number_or_zero(const std::string& text) {
  std::uint32_t value = 0;
  if (text.empty()) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() ? value : 0;
}

// Joins the digits of the whole text and skips everything else: "1,234" gives 1234, but "3 of 12"
// gives 312. `any` tells a real 0 from a text without digits.
template <class T>
std::optional<T> parse_digits(std::string_view text) {
  T value = 0;
  bool any = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    any = true;
    T digit = static_cast<T>(c - '0');
    // Tests before multiplying. For 16 bits, 6553 followed by 5 passes and gives 65535, while 6553
    // followed by 6 gives none.
    if (value > (std::numeric_limits<T>::max() - digit) / 10) return std::nullopt;
    value = static_cast<T>(value * 10 + digit);
  }
  if (!any) return std::nullopt;
  return value;
}

// The result is a view into the first run, so it must not outlive `runs`.
std::string_view first_text(const std::vector<LinkedText>& runs) {
  return runs.empty() ? std::string_view() : std::string_view(runs.front().text);
}

}  // namespace

std::uint32_t time_unit_seconds(TimeUnit unit) { return kUnitSeconds[static_cast<std::size_t>(unit)]; }

std::optional<std::uint64_t> parse_large_number(std::string_view text, LanguageCode language,
                                                std::vector<std::string>& warnings) {
  auto number = parse_number_words(text, language);
  if (!number) warnings.push_back(fmt::format("could not parse numstr `{}`", text));
  return number;
}

// Hours are optional, seconds need two digits, and a dot works like a colon. The pattern is not
// anchored, so it also finds a time inside longer text. It is compiled once, on the first call.
const re2::RE2& duration_pattern() {
  static const re2::RE2 pattern(R"((?:(\p{Nd}+)[:.])?(\p{Nd}{1,2})[:.](\p{Nd}{2}))");
  return pattern;
}

const re2::RE2& thumbnail_video_id_pattern() {
  static const re2::RE2 pattern(R"(^https://i\.ytimg\.com/vi/([A-Za-z0-9_-]{11})/)");
  return pattern;
}

// "1:02:03" gives 3600 + 120 + 3 = 3723. The sum is made in 64 bits so that a huge hour count is
// caught below and does not wrap.
std::optional<std::uint32_t> parse_duration_text(std::string_view text) {
  std::string hours, minutes, seconds;
  if (!re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), duration_pattern(), &hours, &minutes,
                              &seconds))
    return std::nullopt;
  std::uint64_t total = std::uint64_t{ascii_number_or_zero(hours)} * 3600 +
                        std::uint64_t{ascii_number_or_zero(minutes)} * 60 + ascii_number_or_zero(seconds);
  if (total > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(total);
}

// Looks up the whole trimmed, lower-case text, not single words, and falls back to Album when it
// is unknown.
AlbumType lookup_album_type(std::string_view text, LanguageCode language) {
  std::string lower = to_lower_unicode(text);
  const AlbumType* type = language_dictionary(language).album_type_words.find(trim_white_space(lower));
  return type ? *type : AlbumType::Album;
}

// Has two modes. By character, each code point is a token, white space included. By word, tokens
// are the stretches between white space. Tokens are views into the text, which must outlive them.
std::optional<std::string_view> TokenStream::next() {
  if (characters_) {
    if (pos_ >= text_.size()) return std::nullopt;
    std::size_t length = morvanta::decode_utf8_at(text_, pos_).length;
    std::string_view token = text_.substr(pos_, length);
    pos_ += length;
    return token;
  }
  morvanta::Utf8Reader reader(text_.substr(pos_));
  // `start` and `offset` count from `pos_`, not from the start of the text. `offset` lags one code
  // point behind the reader, so at a space it marks the end of the token.
  std::size_t start = std::string_view::npos;
  std::size_t offset = 0;
  while (auto cp = reader.next()) {
    bool space = is_white_space(*cp);
    if (start == std::string_view::npos && !space) start = offset;
    if (start != std::string_view::npos && space) {
      std::string_view token = text_.substr(pos_ + start, offset - start);
      // Steps past the space as well. For "a  b" the first call returns "a" and leaves `pos_` at
      // 2; the next skips the second space and returns "b".
      pos_ += reader.position();
      return token;
    }
    offset = reader.position();
  }
  // The text ended inside a token or in white space. `pos_` goes to the end so that later calls
  // return none.
  std::size_t begin = pos_;
  pos_ = text_.size();
  if (start == std::string_view::npos) return std::nullopt;
  return text_.substr(begin + start);
}

TokenStream split_into_tokens(std::string_view text, LanguageCode language) {
  return TokenStream(text, is_character_token_language(language));
}

// A word without a unit is a count that applies to the next unit word: a count of 3 and then a
// unit word with count 1 give that unit and 3. A later count replaces an earlier one, and unknown
// words are skipped. The stream stays just after the unit, so another call finds the next one.
std::optional<std::pair<TimeUnit, std::uint32_t>> next_time_unit(TokenStream& tokens,
                                                                 const WordMap<TimeUnitWord>& words) {
  std::uint32_t factor = 1;
  while (auto token = tokens.next()) {
    const TimeUnitWord* word = words.find(*token);
    if (!word) continue;
    if (!word->unit) {
      factor = word->count;
      continue;
    }
    return std::pair{*word->unit, word->count * factor};
  }
  return std::nullopt;
}

std::optional<std::uint16_t> parse_digits_u16(std::string_view text) { return parse_digits<std::uint16_t>(text); }
std::optional<std::uint64_t> parse_digits_u64(std::string_view text) { return parse_digits<std::uint64_t>(text); }

namespace {

bool is_browse_to(const LinkedText& run, PageKind a, PageKind b) {
  return run.kind == LinkedText::Kind::BrowseLink && (run.pageKind == a || run.pageKind == b);
}

}  // namespace

std::optional<AlbumRef> album_ref_from_run(LinkedText run) {
  if (!is_browse_to(run, PageKind::AlbumPage, PageKind::AlbumPage)) return std::nullopt;
  return AlbumRef{std::move(run.target), std::move(run.text)};
}

// The pair holds the link target first and the shown text second. Both artist and channel pages
// count.
std::optional<std::pair<std::string, std::string>> channel_ref_from_run(LinkedText run) {
  if (!is_browse_to(run, PageKind::ArtistPage, PageKind::ChannelPage)) return std::nullopt;
  return std::pair{std::move(run.target), std::move(run.text)};
}

// The first matching run wins. Runs that do not match are moved from too, which is fine because
// `runs` belongs to this function and they are not read again.
std::optional<std::pair<std::string, std::string>> find_channel_ref(std::vector<LinkedText> runs) {
  for (LinkedText& run : runs)
    if (auto ref = channel_ref_from_run(std::move(run))) return ref;
  return std::nullopt;
}

// Looks at the first run only, and keeps the '@' in the result.
std::optional<std::string> channel_handle_from_runs(const std::optional<std::vector<LinkedText>>& runs) {
  if (!runs || runs->empty()) return std::nullopt;
  const std::string& text = runs->front().text;
  if (text.empty() || text.front() != '@') return std::nullopt;
  return text;
}

std::optional<std::string> channel_handle_or_runs(std::optional<std::string> handle,
                                                  const std::optional<std::vector<LinkedText>>& runs) {
  if (handle) return handle;
  return channel_handle_from_runs(runs);
}

// None means there is no run. A link gives false even when its text starts with the word.
std::optional<bool> starts_with_youtube(const std::optional<LinkedText>& run) {
  if (!run) return std::nullopt;
  return run->kind == LinkedText::Kind::Plain && std::string_view(run->text).starts_with("YouTube");
}

bool artists_contain_id(const std::vector<ArtistRef>& artists, const std::optional<std::string>& id) {
  // Artists may lack an id, and two empty optionals compare equal, so without this check a missing
  // id would match such an artist.
  if (!id) return false;
  for (const ArtistRef& artist : artists)
    if (artist.id == id) return true;
  return false;
}

std::optional<std::uint64_t> first_run_number(const std::optional<std::vector<LinkedText>>& runs, LanguageCode language,
                                              std::vector<std::string>& warnings) {
  // Missing runs give none silently. An empty list is parsed as empty text, which gives none and a
  // warning.
  if (!runs) return std::nullopt;
  return parse_large_number(first_text(*runs), language, warnings);
}

std::optional<AlbumType> first_run_album_type(const std::optional<std::vector<LinkedText>>& runs,
                                              LanguageCode language) {
  if (!runs) return std::nullopt;
  return lookup_album_type(first_text(*runs), language);
}

std::optional<std::uint16_t> first_run_digits_u16(const std::optional<std::vector<LinkedText>>& runs) {
  if (!runs) return std::nullopt;
  return parse_digits_u16(first_text(*runs));
}

std::optional<std::uint64_t> first_run_digits_u64(const std::optional<std::vector<LinkedText>>& runs) {
  if (!runs) return std::nullopt;
  return parse_digits_u64(first_text(*runs));
}

// Only a run that is exactly a bullet with one space on each side separates groups. Empty groups
// are dropped, so a, bullet, bullet, b gives two groups, and a group's index is not its column.
std::vector<std::vector<LinkedText>> split_text_runs(std::vector<LinkedText> runs) {
  std::vector<std::vector<LinkedText>> groups;
  std::vector<LinkedText> current;
  for (LinkedText& run : runs) {
    if (run.text == " \u2022 ") {
      if (!current.empty()) groups.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(std::move(run));
    }
  }
  if (!current.empty()) groups.push_back(std::move(current));
  return groups;
}

// Linked runs are artists at any position. Plain runs are expected to alternate, with names at
// even indexes and separators at odd ones: a link, " & " and "B" give two artists, the second
// without an id. A plain "Various Artists" at an even index sets the flag and adds no artist.
MappedArtists map_artists(std::vector<LinkedText> group) {
  MappedArtists out;
  for (std::size_t i = 0; i < group.size(); ++i) {
    LinkedText& run = group[i];
    if (is_browse_to(run, PageKind::ArtistPage, PageKind::ChannelPage)) {
      out.artists.push_back({std::move(run.text), std::move(run.target)});
      continue;
    }
    if (i % 2 == 1) continue;  // a separator such as ' & '
    std::string& text = run.text;
    if (text == "Various Artists") {
      out.byVariousArtists = true;
      continue;
    }
    out.artists.push_back({std::move(text), std::nullopt});
  }
  return out;
}

// Cuts a fixed four bytes on a match, whatever the length of `prefix`, so the prefix has to be
// four bytes long. The size check keeps substr within the text.
std::string strip_id_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() > 3 && text.starts_with(prefix)) return std::string(text.substr(4));
  return std::string(text);
}

}  // namespace tubelink
