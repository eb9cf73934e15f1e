#pragma once

#include <cstdint>
#include <string_view>

namespace tubelink {

// How doubtful a reported request was; the level also names the report file.
enum class ReportLevel : std::uint8_t { DBG, WRN, ERR };
std::string_view report_level_text(ReportLevel level);

}  // namespace tubelink
