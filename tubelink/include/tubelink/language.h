#pragma once
// The service's language and country codes, each a one-byte index into a fixed list.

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

// The 110 two-letter country codes in list order ("US" is 102).
enum class CountryCode : std::uint8_t {
  Ae, Ar, At, Au, Az, Ba, Bd, Be, Bg, Bh, Bo, Br, By, Ca, Ch, Cl, Co, Cr, Cy, Cz, De, Dk, Do, Dz, Ec, Ee, Eg, Es, Fi, Fr, Gb, Ge, Gh, Gr, Gt, Hk, Hn, Hr, Hu, Id, Ie, Il, In, Iq, Is, It, Jm, Jo, Jp, Ke, Kh, Kr, Kw, Kz, La, Lb, Li, Lk, Lt, Lu, Lv, Ly, Ma, Me, Mk, Mt, Mx, My, Ng, Ni, Nl, No, Np, Nz, Om, Pa, Pe, Pg, Ph, Pk, Pl, Pr, Pt, Py, Qa, Ro, Rs, Ru, Sa, Se, Sg, Si, Sk, Sn, Sv, Th, Tn, Tr, Tw, Tz, Ua, Ug, Us, Uy, Ve, Vn, Ye, Za, Zw, Zz,
};
inline constexpr std::size_t kCountryCount = 110;

std::string_view country_code_text(CountryCode country);
std::optional<CountryCode> country_from_code(std::string_view code);

}  // namespace tubelink
