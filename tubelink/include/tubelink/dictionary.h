#pragma once
// Per-language parsing data: decimal mark and the words the parsers look for.
// Every table is built by the compiler (an open-addressing hash table over
// string_view keys); nothing is allocated or hashed into place at run time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/fnv1a.h"
#include "tubelink/language.h"

namespace tubelink {

enum class TimeUnit : std::uint8_t { Second, Minute, Hour, Day, Week, Month, Year };
// Length of each unit in seconds (a month is 30 days, a year 365).
std::uint32_t time_unit_seconds(TimeUnit unit);

enum class AlbumType : std::uint8_t { Album, Ep, Single, Audiobook, Show };

// A time-unit word: its unit (none for a count-only word such as "two") and count.
struct TimeUnitWord {
  std::optional<TimeUnit> unit;
  std::uint8_t count = 1;
};

template <class V>
struct WordEntry {
  std::string_view key;  // empty marks a free slot
  V value{};
};

// Read-only view of one compiled table.
template <class V>
class WordMap {
 public:
  constexpr WordMap() = default;
  constexpr WordMap(const WordEntry<V>* slots, std::size_t slot_count, std::size_t size)
      : slots_(slots), mask_(slot_count - 1), size_(size) {}

  const V* find(std::string_view key) const {
    if (size_ == 0 || key.empty()) return nullptr;
    for (std::size_t i = morvanta::fnv1a_64(key) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].key.empty()) return nullptr;
      if (slots_[i].key == key) return &slots_[i].value;
    }
  }
  std::size_t size() const { return size_; }
  // Slots in table order, free ones included (for walking the data in tests).
  const WordEntry<V>* begin() const { return slots_; }
  const WordEntry<V>* end() const { return size_ ? slots_ + mask_ + 1 : slots_; }

 private:
  const WordEntry<V>* slots_ = nullptr;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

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
