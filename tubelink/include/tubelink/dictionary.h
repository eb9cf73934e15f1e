#pragma once
// Per-language parsing data: decimal mark and the words the parsers look for,
// each table compiled into the program.

#include <cstdint>

#include "tubelink/album_type.h"
#include "tubelink/language.h"
#include "tubelink/time_unit_word.h"
#include "tubelink/word_map.h"

namespace tubelink {

struct LangDictionary {
  bool comma_decimal = false;                   // "," is the decimal mark, else "."
  WordMap<std::uint8_t> number_words;           // suffix word -> power of ten
  WordMap<std::uint8_t> no_digit_number_words;  // word -> value, for counts without digits
  WordMap<TimeUnitWord> time_unit_words;
  WordMap<AlbumType> album_type_words;
  // The time-unit and album-type words were filled by best effort, not checked
  // against the service's own texts.
  bool unverified_words = false;
};

const LangDictionary& language_dictionary(LanguageCode language);

}  // namespace tubelink
