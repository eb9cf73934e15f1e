#pragma once
// A word table built by the compiler: an open-addressing hash table over
// string_view keys; nothing is allocated or hashed into place at run time.

#include <cstddef>
#include <string_view>

#include "common/fnv1a.h"

namespace tubelink {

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

}  // namespace tubelink
