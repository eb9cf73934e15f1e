#pragma once

#include <cstdint>
#include <string_view>

#include "tubelink/client_kind.h"
#include "tubelink/language.h"

namespace tubelink {

// What a mapping may need besides the answer.
struct MapContext {
  std::string_view operation_id;
  LanguageCode language = LanguageCode::En;
  std::int16_t utcOffsetMinutes = 0;
  ClientKind kind = ClientKind::DesktopMusic;
  std::string_view visitorData;
  bool authenticated = false;
};

}  // namespace tubelink
