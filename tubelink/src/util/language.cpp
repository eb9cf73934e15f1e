/*
 * Maps LanguageCode and CountryCode values to their text codes and back. The enum value is the
 * index into the table, so going to text is one array read, while going back scans the table from
 * the start. It also decides which languages are split into single characters rather than words.
 */
#include "tubelink/language.h"

#include "tubelink/country_code.h"

#include <array>

namespace tubelink {

namespace {

// Must keep the order of LanguageCode, since only the position links the two. One entry too many
// stops the build, but one too few leaves an empty text at the end.
constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes = {
    "af", "am",    "ar",    "as", "az",     "be",    "bg", "bn", "bs", "ca",    "cs",    "da",    "de",      "el",
    "en", "en-GB", "en-IN", "es", "es-419", "es-US", "et", "eu", "fa", "fi",    "fil",   "fr",    "fr-CA",   "gl",
    "gu", "hi",    "hr",    "hu", "hy",     "id",    "is", "it", "iw", "ja",    "ka",    "kk",    "km",      "kn",
    "ko", "ky",    "lo",    "lt", "lv",     "mk",    "ml", "mn", "mr", "ms",    "my",    "ne",    "nl",      "no",
    "or", "pa",    "pl",    "pt", "pt-PT",  "ro",    "ru", "si", "sk", "sl",    "sq",    "sr",    "sr-Latn", "sv",
    "sw", "ta",    "te",    "th", "tr",     "uk",    "ur", "uz", "vi", "zh-CN", "zh-HK", "zh-TW", "zu"};

constexpr std::array<std::string_view, kCountryCount> kCountryCodes = {
    "AE", "AR", "AT", "AU", "AZ", "BA", "BD", "BE", "BG", "BH", "BO", "BR", "BY", "CA", "CH", "CL", "CO", "CR", "CY",
    "CZ", "DE", "DK", "DO", "DZ", "EC", "EE", "EG", "ES", "FI", "FR", "GB", "GE", "GH", "GR", "GT", "HK", "HN", "HR",
    "HU", "ID", "IE", "IL", "IN", "IQ", "IS", "IT", "JM", "JO", "JP", "KE", "KH", "KR", "KW", "KZ", "LA", "LB", "LI",
    "LK", "LT", "LU", "LV", "LY", "MA", "ME", "MK", "MT", "MX", "MY", "NG", "NI", "NL", "NO", "NP", "NZ", "OM", "PA",
    "PE", "PG", "PH", "PK", "PL", "PR", "PT", "PY", "QA", "RO", "RS", "RU", "SA", "SE", "SG", "SI", "SK", "SN", "SV",
    "TH", "TN", "TR", "TW", "TZ", "UA", "UG", "US", "UY", "VE", "VN", "YE", "ZA", "ZW", "ZZ"};

}  // namespace

std::string_view language_code_text(LanguageCode language) {
  return kLanguageCodes[static_cast<std::size_t>(language)];
}

// The match is exact, case included: "en-GB" is found, "en-gb" is not. Hebrew is listed as "iw",
// so "he" gives none.
std::optional<LanguageCode> language_from_code(std::string_view code) {
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i)
    if (kLanguageCodes[i] == code) return static_cast<LanguageCode>(i);
  return std::nullopt;
}

// split_into_tokens picks its mode from this. A language that is not listed here is split at white
// space.
bool is_character_token_language(LanguageCode language) {
  switch (language) {
    case LanguageCode::Ja:
    case LanguageCode::Ko:
    case LanguageCode::ZhCn:
    case LanguageCode::ZhHk:
    case LanguageCode::ZhTw:
      return true;
    default:
      return false;
  }
}

std::string_view country_code_text(CountryCode country) { return kCountryCodes[static_cast<std::size_t>(country)]; }

std::optional<CountryCode> country_from_code(std::string_view code) {
  for (std::size_t i = 0; i < kCountryCodes.size(); ++i)
    if (kCountryCodes[i] == code) return static_cast<CountryCode>(i);
  return std::nullopt;
}

}  // namespace tubelink
