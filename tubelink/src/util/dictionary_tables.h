/*
 * Turns a fixed list of words into a hash table while the program is compiled, then wraps it as a
 * WordMap for lookups.
 */
#pragma once
// Compile-time construction of the dictionary's word tables.

#include <array>
#include <cstddef>

#include "common/fnv1a.h"
#include "tubelink/word_map.h"

namespace tubelink {

// Gives the smallest power of two that is at least twice the entries: 5 entries give 16 slots, 0
// give 1. A power of two lets a mask stand in for the modulo.
constexpr std::size_t word_slot_count(std::size_t entries) {
  std::size_t slots = 1;
  while (slots < entries * 2) slots *= 2;
  return slots;
}

template <class V, std::size_t N>
struct CompiledWords {
  std::array<WordEntry<V>, word_slot_count(N)> slots{};
  std::size_t size = N;
};

// Open addressing with linear probing; a repeated key stops the build.
template <class V, std::size_t N>
constexpr CompiledWords<V, N> compile_words(const WordEntry<V> (&entries)[N]) {
  CompiledWords<V, N> table;
  const std::size_t mask = table.slots.size() - 1;
  for (const WordEntry<V>& entry : entries) {
    std::size_t i = morvanta::fnv1a_64(entry.key) & mask;
    // An empty key marks a free slot, so an entry must not have one. At most half the slots fill
    // up, so the probe finds a free one.
    while (!table.slots[i].key.empty()) {
      if (table.slots[i].key == entry.key) throw "duplicate dictionary key";
      i = (i + 1) & mask;
    }
    table.slots[i] = entry;
  }
  return table;
}

template <class V, std::size_t N>
constexpr WordMap<V> view(const CompiledWords<V, N>& table) {
  return WordMap<V>(table.slots.data(), table.slots.size(), table.size);
}

}  // namespace tubelink
