#pragma once
// The service's language codes, each a one-byte index into a fixed list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tubelink {

// The 83 InnerTube language codes in list order ("af" is 0, "en" is 14, "zu" is 82).
enum class LanguageCode : std::uint8_t {
  Af,
  Am,
  Ar,
  As,
  Az,
  Be,
  Bg,
  Bn,
  Bs,
  Ca,
  Cs,
  Da,
  De,
  El,
  En,
  EnGb,
  EnIn,
  Es,
  Es419,
  EsUs,
  Et,
  Eu,
  Fa,
  Fi,
  Fil,
  Fr,
  FrCa,
  Gl,
  Gu,
  Hi,
  Hr,
  Hu,
  Hy,
  Id,
  Is,
  It,
  Iw,
  Ja,
  Ka,
  Kk,
  Km,
  Kn,
  Ko,
  Ky,
  Lo,
  Lt,
  Lv,
  Mk,
  Ml,
  Mn,
  Mr,
  Ms,
  My,
  Ne,
  Nl,
  No,
  Or,
  Pa,
  Pl,
  Pt,
  PtPt,
  Ro,
  Ru,
  Si,
  Sk,
  Sl,
  Sq,
  Sr,
  SrLatn,
  Sv,
  Sw,
  Ta,
  Te,
  Th,
  Tr,
  Uk,
  Ur,
  Uz,
  Vi,
  ZhCn,
  ZhHk,
  ZhTw,
  Zu,
};
inline constexpr std::size_t kLanguageCount = 83;

// The code text sent as "hl" ("en", "en-GB", "zh-TW", ...).
std::string_view language_code_text(LanguageCode language);
std::optional<LanguageCode> language_from_code(std::string_view code);

// Languages whose word scanners take single characters as tokens (ja, ko, zh-*).
bool is_character_token_language(LanguageCode language);

}  // namespace tubelink
