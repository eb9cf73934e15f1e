#pragma once
// Failures the program carries on after, on standard error at warning level, each kind
// once per run:
//   morvanta warning [audio_engine] play history row not written: database is locked

#include <string_view>

namespace morvanta {

// Writes the first failure of each (module, kind); later ones of that kind stay quiet.
void warn_once(std::string_view module, std::string_view kind, std::string_view detail);
// Writes every one: for what happens once by its nature.
void warn(std::string_view module, std::string_view kind, std::string_view detail);

}  // namespace morvanta
