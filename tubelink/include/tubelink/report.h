#pragma once
// Diagnostic reports: what a doubtful or failed request sent and got back, written
// as one pretty-printed JSON file per report into "tubelink_reports".

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/http_client.h"
#include "tubelink/cache.h"
#include "tubelink/language.h"

namespace tubelink {

enum class ReportLevel : std::uint8_t { DBG, WRN, ERR };
std::string_view report_level_text(ReportLevel level);

struct ReportInfo {
  std::string package = "tubelink";
  std::string version = "0.11.4";
  TimePoint date;
  std::optional<LanguageCode> language;
  std::optional<std::string> botguard_version;
};

struct HttpRequestRecord {
  std::string url;
  std::string method;
  std::optional<std::map<std::string, std::string>> req_header;  // sorted by name
  std::optional<std::string> req_body;
  std::uint16_t status = 0;
  std::string resp_body;
};

struct RequestReport {
  ReportInfo info;
  ReportLevel level = ReportLevel::DBG;
  std::string operation;
  std::optional<std::string> error;
  std::vector<std::string> msgs;
  std::optional<DeobfData> deobf_data;
  HttpRequestRecord http_request;
};

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void report(RequestReport report) = 0;
};

class ReportFolder final : public ReportSink {
 public:
  explicit ReportFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void report(RequestReport report) override;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Request headers as a report keeps them: no Cookie, Authorization redacted
// (names in any case), unprintable values blanked, sorted by name with the later
// of two values kept.
std::map<std::string, std::string> report_request_headers(const std::vector<morvanta::http::Header>& headers);

// The report's JSON text (two-space indent, no final line break).
std::string report_json(const RequestReport& report);
// Writes the report file; every failure is swallowed.
void write_report_file(const ReportFolder& folder, const RequestReport& report);

}  // namespace tubelink
