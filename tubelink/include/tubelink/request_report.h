#pragma once
// Diagnostic reports: what a doubtful or failed request sent and got back.

#include <optional>
#include <string>
#include <vector>

#include "tubelink/deobf_data.h"
#include "tubelink/http_request_record.h"
#include "tubelink/report_info.h"
#include "tubelink/report_level.h"

namespace tubelink {

struct RequestReport {
  ReportInfo info;
  ReportLevel level = ReportLevel::DBG;
  std::string operation;
  std::optional<std::string> error;
  std::vector<std::string> msgs;
  std::optional<DeobfData> deobf_data;
  HttpRequestRecord http_request;
};

// The report's JSON text (two-space indent, no final line break).
std::string report_json(const RequestReport& report);

}  // namespace tubelink
