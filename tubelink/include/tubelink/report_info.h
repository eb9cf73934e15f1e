#pragma once

#include <optional>
#include <string>

#include "tubelink/language.h"
#include "tubelink/time_point.h"
#include "tubelink/version.h"

namespace tubelink {

// Who wrote a report, when, and for which language.
struct ReportInfo {
  std::string package = "tubelink";
  std::string version{kLibraryVersion};
  TimePoint date;
  std::optional<LanguageCode> language;
  std::optional<std::string> botguard_version;
};

}  // namespace tubelink
