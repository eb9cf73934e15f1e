#pragma once

#include "tubelink/request_report.h"

namespace tubelink {

// Where the client hands its diagnostic reports.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void report(RequestReport report) = 0;
};

}  // namespace tubelink
