#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "tubelink/language.h"
#include "tubelink/time_unit.h"
#include "tubelink/time_unit_word.h"
#include "tubelink/word_map.h"

namespace tubelink {

// Words (or single characters for ja, ko and zh-*) of a text, one at a time.
class TokenStream {
 public:
  TokenStream(std::string_view text, bool characters) : text_(text), characters_(characters) {}
  std::optional<std::string_view> next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool characters_;
};

TokenStream split_into_tokens(std::string_view text, LanguageCode language);

// The next (unit, count) of the stream; a count-only word sets the next unit's factor.
std::optional<std::pair<TimeUnit, std::uint32_t>> next_time_unit(TokenStream& tokens,
                                                                 const WordMap<TimeUnitWord>& words);

}  // namespace tubelink
