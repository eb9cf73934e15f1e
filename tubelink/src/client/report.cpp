/*
 * Turns a RequestReport into indented JSON and stores it as a file in a report folder.
 * ReportFolder::report passes the report to write_report_file, which makes the folder if needed,
 * names the file after time and level, and writes the text from report_json. PrettyObject handles
 * the commas and indentation, with nested objects appending to the same string as their parent.
 * Failures to write do not reach the caller. The header filter here is applied when a report is
 * filled in, not when it is written.
 */
#include "tubelink/http_request_record.h"
#include "tubelink/report_folder.h"
#include "tubelink/report_level.h"
#include "tubelink/request_report.h"

#include <fmt/format.h>

#include <cctype>
#include <system_error>

#include "common/ascii_text.h"
#include "common/atomic_file.h"
#include "common/json_write.h"
#include "common/time.h"
#include "common/warning_log.h"

namespace tubelink {

namespace json = morvanta::json;

std::string_view report_level_text(ReportLevel level) {
  switch (level) {
    case ReportLevel::DBG:
      return "DBG";
    case ReportLevel::WRN:
      return "WRN";
    case ReportLevel::ERR:
      return "ERR";
  }
  // Reached only for a value that matches no enumerator.
  return "DBG";
}

namespace {

// Pretty printer with two-space indent; objects close on their own line.
class PrettyObject {
 public:
  // Keeps a reference to the output string, which must outlive the object. A nested object is used
  // by calling key() on the parent, then filling and closing the child before the parent is
  // touched again.
  PrettyObject(std::string& out, int depth) : out_(out), depth_(depth) {}

  // Opens the object on the first call and writes a comma on later ones, so the caller must write
  // exactly one value after each key. At depth 1 the name is indented by (1 + 1) * 2 = 4 spaces.
  void key(std::string_view name) {
    out_ += first_ ? "{\n" : ",\n";
    first_ = false;
    out_.append(static_cast<std::size_t>(depth_ + 1) * 2, ' ');
    json::write_string(out_, name);
    out_ += ": ";
  }
  void string(std::string_view name, std::string_view value) {
    key(name);
    json::write_string(out_, value);
  }
  void optional_string(std::string_view name, const std::optional<std::string>& value) {
    key(name);
    if (value)
      json::write_string(out_, *value);
    else
      out_ += "null";
  }
  void close() {
    // No key was written, so the opening brace is still missing and both braces go out together.
    if (first_) {
      out_ += "{}";
      return;
    }
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    out_ += '}';
  }
  int depth() const { return depth_; }

 private:
  std::string& out_;
  int depth_;
  bool first_ = true;
};

}  // namespace

std::string report_json(const RequestReport& report) {
  std::string out;
  PrettyObject root(out, 0);
  root.key("info");
  {
    PrettyObject info(out, 1);
    info.string("package", report.info.package);
    info.string("version", report.info.version);
    info.string("date", morvanta::format_rfc3339_utc(report.info.date).value_or(""));
    // The language is left out when unset, while optional_string keeps its key and writes null.
    if (report.info.language) info.string("language", language_code_text(*report.info.language));
    info.optional_string("botguard_version", report.info.botguard_version);
    info.close();
  }
  root.string("level", report_level_text(report.level));
  root.string("operation", report.operation);
  root.optional_string("error", report.error);
  if (!report.msgs.empty()) {
    root.key("msgs");
    out += "[\n";
    // The array is written by hand to match the printer: entries are indented like members at
    // depth 1, and the last one gets no comma, as JSON requires.
    for (std::size_t i = 0; i < report.msgs.size(); ++i) {
      out += "    ";
      json::write_string(out, report.msgs[i]);
      out += i + 1 < report.msgs.size() ? ",\n" : "\n";
    }
    out += "  ]";
  }
  if (report.deobf_data) {
    root.key("deobf_data");
    PrettyObject deobf(out, 1);
    deobf.string("js_url", report.deobf_data->js_url);
    deobf.string("sig_fn", report.deobf_data->sig_fn);
    deobf.string("nsig_fn", report.deobf_data->nsig_fn);
    deobf.string("sts", report.deobf_data->sts);
    deobf.close();
  }
  root.key("http_request");
  {
    const HttpRequestRecord& r = report.http_request;
    PrettyObject request(out, 1);
    request.string("url", r.url);
    request.string("method", r.method);
    if (r.req_header) {
      request.key("req_header");
      PrettyObject headers(out, 2);
      for (const auto& [name, value] : *r.req_header) headers.string(name, value);
      headers.close();
    }
    if (r.req_body) request.string("req_body", *r.req_body);
    request.key("status");
    json::write_u64(out, r.status);
    request.string("resp_body", r.resp_body);
    request.close();
  }
  root.close();
  return out;
}

std::map<std::string, std::string> report_request_headers(const std::vector<morvanta::http::Header>& headers) {
  std::map<std::string, std::string> out;
  for (const morvanta::http::Header& h : headers) {
    // Names are compared in lower case, so "Cookie" and "cookie" are both dropped, but the map
    // keeps the name as it was sent. For a name that occurs twice, the last value remains.
    std::string name = morvanta::ascii_lower(h.name);
    if (name == "cookie") continue;
    // The authorization value is replaced so that the credential does not end up in the report.
    // Other values are copied only if they are visible ASCII.
    out[h.name] = name == "authorization" ? "[redacted]" : morvanta::http::is_visible_ascii(h.value) ? h.value : "";
  }
  return out;
}

void ReportFolder::report(RequestReport report) { write_report_file(*this, report); }

void write_report_file(const ReportFolder& folder, const RequestReport& report) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder.folder(), ec)) {
    // The error_code overload does not throw a filesystem error; if the folder cannot be made, the
    // report is dropped silently.
    std::filesystem::create_directories(folder.folder(), ec);
    if (ec) return;
  }
  morvanta::DateTime c = morvanta::utc_date_time(report.info.date);
  std::string base = fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}_{}", c.year, c.month, c.day, c.hour, c.minute,
                                 c.second, report_level_text(report.level));
  // Published under the first free name, never over another report of the same second.
  auto file = morvanta::AtomicFile::create(folder.folder() / (base + ".json"), 0600);
  // Each step runs only if the one before succeeded, so the JSON is not built when the file cannot
  // be created. An error from any step ends up in `written`.
  auto written = file.and_then([&](auto& f) {
    return f.write(report_json(report)).and_then([&] {
      // The number tells apart reports with the same second and level: 0 gives base.json, 1 gives
      // base_1.json.
      return f.commit_as_new([&](std::uint32_t n) {
        return folder.folder() / (n == 0 ? fmt::format("{}.json", base) : fmt::format("{}_{}.json", base, n));
      });
    });
  });
  if (!written) morvanta::warn_once("tubelink", "diagnostic report not written", written.error());
}

}  // namespace tubelink
