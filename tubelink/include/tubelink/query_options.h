#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tubelink/country_code.h"
#include "tubelink/language.h"

namespace tubelink {

// What a call asks of the service besides its own arguments.
struct QueryOptions {
  std::optional<std::string> timezone;     // "UTC" when absent
  std::optional<std::string> visitorData;  // sent instead of one from the pool
  std::int16_t utcOffsetMinutes = 0;       // a request accepts -1559..1559
  bool report = false;                     // report every request, not only doubtful ones
  bool strict = false;                     // mapping warnings fail the request
  std::optional<bool> auth;                // true adds the authorisation headers
  LanguageCode language = LanguageCode::En;
  CountryCode country = CountryCode::Us;
};

}  // namespace tubelink
