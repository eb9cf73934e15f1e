#pragma once

#include <filesystem>
#include <utility>

#include "tubelink/report_sink.h"
#include "tubelink/request_report.h"

namespace tubelink {

// Reports as one pretty-printed JSON file each in a folder ("tubelink_reports"),
// named by time and level.
class ReportFolder final : public ReportSink {
 public:
  explicit ReportFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void report(RequestReport report) override;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Writes the report file; every failure is swallowed.
void write_report_file(const ReportFolder& folder, const RequestReport& report);

}  // namespace tubelink
