/*
 * Covers the choice of an external botguard program and the writing of request reports. Shell
 * scripts stand in for the programs: each is run for its version, and the first that answers
 * properly ends up in the client's state. Report tests take one sample report through its JSON
 * layout, the redaction of headers and the naming of files in a folder. Scripts, PATH and the
 * /proc link tie these tests to a Linux-like system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "client/client_state.h"
#include "fake_site.h"
#include "tubelink/botguard.h"
#include "tubelink/http_request_record.h"
#include "tubelink/report_folder.h"
#include "tubelink/request_report.h"
#include "tubelink/tubelink_builder.h"
#include "common/time.h"

namespace tubelink {
namespace {

// The temporary stream closes the file at the end of its statement, so the script is complete
// before it is made executable and run. An existing file of that name is overwritten.
std::string write_script(const std::filesystem::path& folder, const std::string& name, const std::string& body) {
  std::filesystem::path path = folder / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path.string();
}

TEST(BotguardTest, VersionCheck) {
  struct Case {
    const char* name;
    const char* script;
    // If empty, the check must fail with the error text below; otherwise that text is not looked
    // at.
    std::optional<std::string> version_line;
    std::string error;
  };
  // The first line of output is the version text, without its line end, even if that is a carriage
  // return and a newline. The interface number must be 1 as a whole: "1.0" and "1 extra" pass,
  // "12" doesn't. A correct answer counts for nothing if the exit status isn't 0. The script that
  // starts with cat would hang if its input were left open without data.
  const Case cases[] = {
      {"two lines", R"(printf 'tubelink-botguard 0.3.1\r\ntubelink-botguard-api 1\n')", "tubelink-botguard 0.3.1", ""},
      {"marker on the first line", R"(printf 'tubelink-botguard-api 1 extra\nmore\n')", "tubelink-botguard-api ", ""},
      {"interface 1.0", R"(printf 'bg\ntubelink-botguard-api 1.0\n')", "bg", ""},
      {"interface 12", R"(printf 'bg\ntubelink-botguard-api 12\n')", std::nullopt,
       "error: incompatible tubelink-botguard-api version 12, expected 1"},
      {"no marker", R"(echo hello)", std::nullopt, "error: no tubelink-botguard-api version returned"},
      {"exit status 1", "printf 'bg\\ntubelink-botguard-api 1\\n'; exit 1", std::nullopt,
       "extraction error: botguard error: version check failed with status exit status: 1"},
      {"reads no input", "cat; printf 'bg\\ntubelink-botguard-api 1\\n'", "bg", ""},
      {"gets --version", R"([ "$1" = --version ] && printf 'ok\ntubelink-botguard-api 1\n')", "ok", ""},
  };
  testing::TestRig rig;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a file of its own, so no script overwrites one that has just been run.
    std::string program = write_script(rig.folder, "bg" + std::to_string(n++), c.script);
    auto result = check_botguard_program(program);
    if (c.version_line) {
      ASSERT_TRUE(result) << result.error().display();
      EXPECT_EQ(result->first, program);
      EXPECT_EQ(result->second, *c.version_line);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().display(), c.error);
    }
  }
  // A path that doesn't exist has its own message, different from that of a program that ran and
  // failed.
  auto missing = check_botguard_program((rig.folder / "absent").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().display(), "error: tubelink-botguard binary not found");
}

// Programs are tried in the given order and the search ends at the first success. Here the first
// exits with 3, the second is kept and the third must not even be started.
TEST(BotguardTest, BuilderKeepsTheFirstWorkingProgram) {
  testing::TestRig rig;
  std::string bad = write_script(rig.folder, "bad", "exit 3");
  std::string good = write_script(rig.folder, "good", "printf 'bg 2\\ntubelink-botguard-api 1\\n'");
  // Leaves a file next to itself when run, which makes a needless start visible afterwards.
  std::string other = write_script(rig.folder, "other", "touch \"$0.ran\"; printf 'x\\ntubelink-botguard-api 1\\n'");
  auto client = rig.builder().botguard_programs({bad, good, other}).build();
  ASSERT_TRUE(client);
  const auto& record = (*client)->state().botguard;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->program, good);
  EXPECT_EQ(record->version, "bg 2");
  EXPECT_EQ(record->snapshot, rig.folder / "bg_snapshot.bin");
  EXPECT_FALSE(std::filesystem::exists(other + ".ran"));

  // Having no usable program is no build error; the client just has no botguard record.
  auto none = rig.builder().botguard_programs({bad, (rig.folder / "absent").string()}).build();
  ASSERT_TRUE(none);
  EXPECT_FALSE((*none)->state().botguard);
}

// Sets an environment variable and the current folder for one test, and puts them back.
class ScopedPathAndFolder {
 public:
  // Both old values are saved in the initialiser list, before the body changes anything. The path
  // is copied into a string because setenv may invalidate the pointer from getenv.
  ScopedPathAndFolder(const std::string& path, const std::filesystem::path& folder)
      : old_path_(std::getenv("PATH") ? std::getenv("PATH") : ""), old_folder_(std::filesystem::current_path()) {
    ::setenv("PATH", path.c_str(), 1);
    std::filesystem::current_path(folder);
  }
  ~ScopedPathAndFolder() {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::filesystem::current_path(old_folder_);
  }

 private:
  std::string old_path_;
  std::filesystem::path old_folder_;
};

// An empty PATH entry means the current folder, just as "." does, and a relative entry depends on
// it too. None of the three may supply a candidate, which leaves the absolute bin folder.
TEST(BotguardTest, DefaultsNeverRunAProgramFromTheCurrentFolder) {
  testing::TestRig rig;
  auto cwd = rig.folder / "cwd";
  auto bin = rig.folder / "bin";
  std::filesystem::create_directories(cwd);
  std::filesystem::create_directories(bin);
  // Gives a valid answer, so it would be accepted if it were ever tried.
  write_script(cwd, "tubelink-botguard", "touch \"$0.ran\"; printf 'planted\\ntubelink-botguard-api 1\\n'");
  std::string on_path = write_script(bin, "tubelink-botguard", "printf 'bg 3\\ntubelink-botguard-api 1\\n'");
  // Declared after the rig and so destroyed before it: the process has left the rig's folder by
  // the time the rig goes.
  ScopedPathAndFolder scope(":.:relative/bin:" + bin.string(), cwd);

  auto programs = default_botguard_programs();
  ASSERT_EQ(programs.size(), 2u);
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The place beside the running executable comes before anything found through PATH.
  EXPECT_EQ(programs[0], (executable.parent_path() / "tubelink-botguard").string());
  EXPECT_EQ(programs[1], on_path);

  // A bare builder without a botguard_programs call, so that the default list is what gets used.
  TubeLinkBuilder defaults;
  auto client = defaults.storage_folder(rig.folder).sites(rig.sites()).build();
  ASSERT_TRUE(client);
  ASSERT_TRUE((*client)->state().botguard);
  EXPECT_EQ((*client)->state().botguard->program, on_path);
  // Choosing the right program isn't enough: even a version check of the planted one would have
  // left this file.
  EXPECT_FALSE(std::filesystem::exists(cwd / "tubelink-botguard.ran"));
}

// Base for the report tests, with values that are awkward to write: half a second in the date,
// headers given out of order, a body with a quote and a backslash, and an answer ending in a
// newline.
RequestReport sample_report() {
  RequestReport r;
  r.info.date = *morvanta::parse_rfc3339("2025-01-31T14:05:09.5Z");
  r.info.language = LanguageCode::En;
  r.level = ReportLevel::ERR;
  r.operation = "music_search_tracks(q)";
  r.error = "http status code: 503 message: ";
  r.http_request.url = "https://music.youtube.com/youtubei/v1/search?prettyPrint=false";
  r.http_request.method = "POST";
  r.http_request.req_header = std::map<std::string, std::string>{{"X-B", "2"}, {"Content-Type", "application/json"}};
  r.http_request.req_body = "{\"a\":\"\\\"\"}";
  r.http_request.status = 503;
  r.http_request.resp_body = "busy\n";
  return r;
}

// Compares the entire text, so key order, two-space indentation and the missing final newline are
// all fixed. Headers come out sorted by name because they are held in a map.
TEST(ReportTest, JsonLayout) {
  EXPECT_EQ(report_json(sample_report()),
            "{\n"
            "  \"info\": {\n"
            "    \"package\": \"tubelink\",\n"
            "    \"version\": \"0.11.4\",\n"
            "    \"date\": \"2025-01-31T14:05:09.5Z\",\n"
            "    \"language\": \"en\",\n"
            "    \"botguard_version\": null\n"
            "  },\n"
            "  \"level\": \"ERR\",\n"
            "  \"operation\": \"music_search_tracks(q)\",\n"
            "  \"error\": \"http status code: 503 message: \",\n"
            "  \"http_request\": {\n"
            "    \"url\": \"https://music.youtube.com/youtubei/v1/search?prettyPrint=false\",\n"
            "    \"method\": \"POST\",\n"
            "    \"req_header\": {\n"
            "      \"Content-Type\": \"application/json\",\n"
            "      \"X-B\": \"2\"\n"
            "    },\n"
            "    \"req_body\": \"{\\\"a\\\":\\\"\\\\\\\"\\\"}\",\n"
            "    \"status\": 503,\n"
            "    \"resp_body\": \"busy\\n\"\n"
            "  }\n"
            "}");

  // Absent values are treated in two ways. A missing language or request body loses its key, while
  // a missing error is written as null. An empty header map stays as "{}", and messages and
  // deobf_data show up only now that they are set.
  RequestReport bare = sample_report();
  bare.info.language.reset();
  bare.info.botguard_version = "bg 1";
  bare.error.reset();
  bare.msgs = {"w1", "w2"};
  bare.deobf_data = DeobfData{"j", "s", "n", "t"};
  bare.http_request.req_header = std::map<std::string, std::string>{};
  bare.http_request.req_body.reset();
  std::string text = report_json(bare);
  EXPECT_EQ(text.find("\"language\""), std::string::npos);
  EXPECT_NE(text.find("\"botguard_version\": \"bg 1\"\n  },"), std::string::npos);
  EXPECT_NE(
      text.find("\"error\": null,\n  \"msgs\": [\n    \"w1\",\n    \"w2\"\n  ],\n  \"deobf_data\": {\n"
                "    \"js_url\": \"j\",\n    \"sig_fn\": \"s\",\n    \"nsig_fn\": \"n\",\n    \"sts\": \"t\"\n  },"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\"req_header\": {},"), std::string::npos);
  EXPECT_EQ(text.find("req_body"), std::string::npos);
}

// Cookies vanish entirely, while authorization headers keep their name and lose their value. Both
// rules ignore case, yet names are stored as written, so two spellings remain two entries. Of
// repeated names the last value wins, and a value with a control character becomes empty.
TEST(ReportTest, RequestHeadersAreRedacted) {
  std::vector<morvanta::http::Header> headers = {
      {"X-Later", "1"},
      {"cookie", "secret"},
      {"Cookie", "secret"},
      {"authorization", "Bearer t"},
      {"AUTHORIZATION", "SAPISIDHASH x"},
      {"X-Bad", "a\x01b"},
      {"X-Later", "2"},
      {"Accept", "*/*"},
  };
  EXPECT_EQ(report_request_headers(headers), (std::map<std::string, std::string>{{"AUTHORIZATION", "[redacted]"},
                                                                                 {"Accept", "*/*"},
                                                                                 {"X-Bad", ""},
                                                                                 {"X-Later", "2"},
                                                                                 {"authorization", "[redacted]"}}));
}

// The date in a file name stops at whole seconds, so 14:05:09.5 and 14:05:09 share a stamp.
// Reports with the same stamp and level get _1, _2 and so on instead of replacing each other; the
// WRN report starts its own count.
TEST(ReportTest, FileNamesCountUpWithinASecond) {
  testing::TestRig rig;
  ReportFolder folder(rig.folder / "tubelink_reports");
  RequestReport report = sample_report();
  for (int i = 0; i < 3; ++i) folder.report(report);
  report.info.date = *morvanta::parse_rfc3339("2025-01-31T14:05:09Z");
  report.level = ReportLevel::WRN;
  folder.report(report);
  EXPECT_EQ(rig.reports(), (std::vector<std::filesystem::path>{
                               folder.folder() / "2025-01-31_14-05-09_ERR.json",
                               folder.folder() / "2025-01-31_14-05-09_ERR_1.json",
                               folder.folder() / "2025-01-31_14-05-09_ERR_2.json",
                               folder.folder() / "2025-01-31_14-05-09_WRN.json",
                           }));
  std::ifstream in(folder.folder() / "2025-01-31_14-05-09_WRN.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A whole second is written without a fraction, unlike the ".5Z" of the sample.
  EXPECT_NE(text.find("\"date\": \"2025-01-31T14:05:09Z\""), std::string::npos);
  EXPECT_EQ(text.back(), '}');
}

// A plain file occupies the folder's path. The report is lost, but report() must return normally
// and leave that file in place.
TEST(ReportTest, AFileInTheWayDropsTheReport) {
  testing::TestRig rig;
  std::ofstream(rig.folder / "tubelink_reports") << "x";
  ReportFolder(rig.folder / "tubelink_reports").report(sample_report());
  EXPECT_TRUE(std::filesystem::is_regular_file(rig.folder / "tubelink_reports"));
}

}  // namespace
}  // namespace tubelink
