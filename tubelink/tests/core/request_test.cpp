#include "tubelink/request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "client/client_state.h"
#include "common/json_write.h"
#include "fake_site.h"

namespace tubelink {
namespace {

using testing::Answer;
using testing::TestRig;
namespace json = morvanta::json;

// Strips the carriage return that getline leaves at the end of each line and skips the blank line
// closing the block, so lines can be compared as plain text.
std::vector<std::string> header_lines(const std::string& block) {
  std::vector<std::string> lines;
  std::istringstream in(block);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A file that cannot be opened reads as an empty string, so a failed search for text may also mean
// a wrong path.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Operation search_op(std::string id = "q") {
  Operation op;
  op.name = "music_search_tracks";
  op.id = std::move(id);
  op.endpoint = "search";
  // The id is captured by copy because the callback runs after this function has returned. It
  // appends just a key and its value; the enclosing object and the context before it are written
  // by the request code.
  op.write_body = [id = op.id](std::string& body) {
    json::write_key(body, "query");
    json::write_string(body, id);
  };
  return op;
}

// Reads "n" from the answer and warns when it is absent.
AnswerMapper<std::uint64_t> count_mapper() {
  // The answer picks one of three outcomes: [1] is a failure, {} gives 0 with the warning "no n",
  // and {"n":7} gives 7 without warnings. The tests below use these to reach the error, warning
  // and success paths.
  return [](const json::Value& root, const MapContext&) -> tl::expected<Mapped<std::uint64_t>, ExtractionFailure> {
    if (!root.is_object()) return tl::unexpected(ExtractionFailure::invalid_data("not an object"));
    const json::Value* n = root.find("n");
    if (!n) return Mapped<std::uint64_t>{0, {"no n"}};
    return Mapped<std::uint64_t>{n->as_unsigned(), {}};
  };
}

TEST(RequestCycleTest, SendsUrlContextAndHeadersInOrder) {
  TestRig rig;
  rig.serve_home();
  rig.site.on("/youtubei/v1/search", Answer{200, R"({"n":7})"});
  auto client = rig.client();
  auto result = execute_request(client->new_query(), search_op("abc"), count_mapper());
  ASSERT_TRUE(result) << result.error().display();
  EXPECT_EQ(*result, 7u);

  // Recorded paths include the query string, so it has to be part of the lookup.
  auto searches = rig.site.seen("/youtubei/v1/search?prettyPrint=false");
  ASSERT_EQ(searches.size(), 1u);
  // Compared as one text, so key order counts too. Client version and visitor data are the values
  // served by serve_home, and the operation's own key follows the shared context.
  EXPECT_EQ(searches[0].body,
            R"({"context":{"client":{"clientName":"WEB_REMIX","clientVersion":"1.20250101.01.00","platform":"DESKTOP",)"
            R"("originalUrl":"https://music.youtube.com","visitorData":"CgtWSVNJVE9SMTIz","hl":"en","gl":"US",)"
            R"("timeZone":"UTC","utcOffsetMinutes":0},"request":{"internalExperimentFlags":[],"useSsl":true},)"
            R"("user":{"lockedSafetyMode":false}},"query":"abc"})");

  std::vector<std::string> lines;
  // The recorded blocks also cover the requests made to prepare this one, such as the home page,
  // so the search is picked out by its request line.
  for (const auto& block : rig.header_blocks)
    if (block.starts_with("POST /youtubei/v1/search")) lines = header_lines(block);
  // Host, Content-Length and the Accept family are left out of the comparison. All other lines
  // must match in number and order, including the Cookie line that appears twice.
  std::vector<std::string> ours;
  for (const auto& line : lines)
    if (!line.starts_with("Host:") && !line.starts_with("Accept") && !line.starts_with("Content-Length:"))
      ours.push_back(line);
  EXPECT_EQ(ours, (std::vector<std::string>{
                      "POST /youtubei/v1/search?prettyPrint=false HTTP/1.1",
                      "Origin: https://music.youtube.com",
                      "Referer: https://music.youtube.com",
                      "Cookie: SOCS=CAISAiAD",
                      "X-YouTube-Client-Name: 67",
                      "X-YouTube-Client-Version: 1.20250101.01.00",
                      "Content-Type: application/json",
                      "User-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0",
                      "X-Goog-EOM-Visitor-Id: CgtWSVNJVE9SMTIz",
                      "Cookie: SOCS=CAISAiAD",
                  }));
  // A success without warnings writes no report unless the query asks for one.
  EXPECT_TRUE(rig.reports().empty());
}

struct StatusCase {
  const char* name;
  // A single entry serves all attempts, so one 503 here answers three requests.
  std::vector<Answer> answers;
  // A default-built error, whose kind is Other, marks a case that must succeed.
  TubeLinkError error;
  std::size_t attempts;
  std::optional<std::string> report_level;  // the one report written, if any
};

TEST(RequestCycleTest, StatusesRetriesAndReports) {
  const std::string message = R"({"error":{"code":4,"message":"gone"}})";
  // Statuses 400, 401 and 404 are final and leave no report; 403 is final too but is reported. A
  // 503, a body that is not JSON and a failing mapper are each tried three times and leave one
  // report for the whole request, not one per attempt. A success after a 429 leaves none. For 404
  // without a message, the status number takes its place.
  const StatusCase cases[] = {
      {"400 without message",
       {{400, "<html/>", "text/html"}},
       TubeLinkError::from(ExtractionFailure::bad_request("")),
       1,
       std::nullopt},
      {"400 with message",
       {{400, message}},
       TubeLinkError::from(ExtractionFailure::bad_request("gone")),
       1,
       std::nullopt},
      {"401", {{401, message}}, TubeLinkError::from(AuthFailure::no_login()), 1, std::nullopt},
      {"404 with message",
       {{404, message}},
       TubeLinkError::from(ExtractionFailure::not_found("abc", "gone")),
       1,
       std::nullopt},
      {"404 without message",
       {{404, ""}},
       TubeLinkError::from(ExtractionFailure::not_found("abc", "404")),
       1,
       std::nullopt},
      {"403", {{403, message}}, TubeLinkError::http_status(403, "gone"), 1, "ERR"},
      {"503 three times", {{503, message}}, TubeLinkError::http_status(503, "gone"), 3, "ERR"},
      {"429 then success", {{429, ""}, {200, R"({"n":1})"}}, TubeLinkError{}, 2, std::nullopt},
      {"not JSON",
       {{200, "<html>", "text/html"}},
       TubeLinkError::from(ExtractionFailure::invalid_data(
           "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'")),
       3,
       "ERR"},
      {"mapper fails", {{200, "[1]"}}, TubeLinkError::from(ExtractionFailure::invalid_data("not an object")), 3, "ERR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case starts the request, sleep and report counts at zero.
    TestRig rig;
    rig.serve_home();
    rig.site.on("/youtubei/v1/search", c.answers);
    auto client = rig.client();
    auto result = execute_request(client->new_query(), search_op("abc"), count_mapper());
    bool expect_success = c.error.kind == TubeLinkError::Kind::Other;
    // This has to stop the case on a mismatch, because error() may be read only when there is no
    // value.
    ASSERT_EQ(result.has_value(), expect_success);
    if (!expect_success) {
      EXPECT_EQ(result.error(), c.error) << result.error().debug();
    }
    EXPECT_EQ(rig.site.seen("/youtubei/v1/search?prettyPrint=false").size(), c.attempts);
    // Sleeps fall between attempts, so three attempts make two sleeps and a single attempt makes
    // none.
    EXPECT_EQ(rig.sleeps.size(), c.attempts - 1);
    auto reports = rig.reports();
    if (c.report_level) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].filename().string().find(*c.report_level), std::string::npos);
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
}

TEST(RequestCycleTest, RetriesSleepBackOffAndDiscardVisitorData) {
  TestRig rig;
  // The highest jitter: the waits become 800 + 699 = 1499 ms and then 1499 * 3 = 4497 ms.
  rig.jitter = 699;
  rig.site.on("/", {{200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=V1; Path=/"}}},
                    {200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=V2; Path=/"}}},
                    {200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=V3; Path=/"}}}});
  rig.serve_home();
  // Setting a path replaces its whole script, and serve_home scripts "/" as well as "/sw.js", so
  // these answers must come after it. The pages have no visitor data in their text; it is taken
  // from the cookie, with a new value on each visit.
  rig.site.on("/", {{200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=V1; Path=/"}}},
                    {200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=V2; Path=/"}}},
                    {200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=V3; Path=/"}}}});
  rig.site.on("/youtubei/v1/search", Answer{503, "busy", "text/plain"});
  auto client = rig.client();
  auto result = execute_request(client->new_query(), search_op(), count_mapper());
  ASSERT_FALSE(result);
  EXPECT_EQ(rig.sleeps,
            (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1499), std::chrono::milliseconds(4497)}));
  auto searches = rig.site.seen("/youtubei/v1/search?prettyPrint=false");
  ASSERT_EQ(searches.size(), 3u);
  // Each failed attempt discards the visitor data it used, so the next one fetches the home page
  // again and gets the next value.
  EXPECT_EQ(searches[0].headers.find("X-Goog-EOM-Visitor-Id")->second, "V1");
  EXPECT_EQ(searches[1].headers.find("X-Goog-EOM-Visitor-Id")->second, "V2");
  EXPECT_EQ(searches[2].headers.find("X-Goog-EOM-Visitor-Id")->second, "V3");
  // V3 is discarded after the last failure as well, although no further attempt follows.
  EXPECT_TRUE(client->state().visitor_pool->values().empty());

  auto reports = rig.reports();
  ASSERT_EQ(reports.size(), 1u);
  // The name is built from the rig's fixed clock, 14:05:09 on 31 January 2025, and the level.
  EXPECT_EQ(reports[0].filename(), "2025-01-31_14-05-09_ERR.json");
  std::string report = read_file(reports[0]);
  // The message is empty because "busy" is not a JSON error body; the raw text is still kept under
  // resp_body.
  EXPECT_NE(report.find("\"error\": \"http status code: 503 message: \""), std::string::npos);
  EXPECT_NE(report.find("\"resp_body\": \"busy\""), std::string::npos);
  EXPECT_NE(report.find("\"operation\": \"music_search_tracks(q)\""), std::string::npos);
  // Cookie headers must stay out of reports, since they can carry a login. The visitor id is kept,
  // and V3 shows that the report describes the last attempt.
  EXPECT_EQ(report.find("Cookie"), std::string::npos);
  EXPECT_NE(report.find("\"X-Goog-EOM-Visitor-Id\": \"V3\""), std::string::npos);
}

// A query whose caller stops while it waits to retry ends there with the error it has.
TEST(RequestCycleTest, AStoppedQueryCutsItsBackOffShortAndTriesNoMore) {
  TestRig rig;
  rig.serve_home();
  rig.site.on("/youtubei/v1/search", Answer{503, "busy", "text/plain"});
  std::atomic<bool> stop{false};
  auto client = rig.builder()
                    .sleeper([&](std::chrono::milliseconds d) {
                      rig.sleeps.push_back(d);
                      if (rig.sleeps.size() == 3) stop = true;
                    })
                    .build();
  ASSERT_TRUE(client);
  TubeLinkQuery query = (*client)->new_query();
  query.stop_requested = [&] { return stop.load(); };
  auto result = execute_request(query, search_op(), count_mapper());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(), "http status code: 503 message: ");
  const std::chrono::milliseconds slice(100);
  EXPECT_EQ(rig.sleeps, (std::vector<std::chrono::milliseconds>{slice, slice, slice}));
  EXPECT_EQ(rig.site.seen("/youtubei/v1/search?prettyPrint=false").size(), 1u);
}

TEST(RequestCycleTest, UtcOffsetBounds) {
  TestRig rig;
  rig.serve_home();
  rig.site.on("/youtubei/v1/search", Answer{200, R"({"n":1})"});
  auto client = rig.client();
  // The limit is the same in both directions: 1559 minutes, or 25 h 59 min, still passes, and
  // 1560, a full 26 hours, is refused.
  for (int offset : {1559, -1559, 1560, -1560}) {
    auto query = client->new_query();
    query.utcOffsetMinutes = static_cast<std::int16_t>(offset);
    auto result = execute_request(query, search_op(), count_mapper());
    if (offset == 1559 || offset == -1559) {
      EXPECT_TRUE(result) << offset;
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), TubeLinkError::other("utc_offset overflow"));
    }
  }
  // The two refused offsets fail before a search is sent, so four calls make two requests.
  EXPECT_EQ(rig.site.seen("/youtubei/v1/search?prettyPrint=false").size(), 2u);
}

TEST(RequestCycleTest, WarningsReportAndStrict) {
  TestRig rig;
  rig.serve_home();
  // An empty object makes count_mapper warn, so both calls below start from the same answer and
  // differ only in the strict flag.
  rig.site.on("/youtubei/v1/search", Answer{200, R"({})"});
  auto client = rig.client();

  auto lenient = execute_request(client->new_query(), search_op(), count_mapper());
  ASSERT_TRUE(lenient);
  auto query = client->new_query();
  query.strict = true;
  // With strict set, the same warning turns the result into an error. The report is written either
  // way.
  auto strict = execute_request(query, search_op(), count_mapper());
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error(), TubeLinkError::from(ExtractionFailure::deserialization_warnings()));

  auto reports = rig.reports();
  ASSERT_EQ(reports.size(), 2u);
  // Both reports fall in the same fixed second, so the second gets the suffix _1 instead of
  // replacing the first. The list is sorted and '.' comes before '_', which puts the lenient
  // call's report first.
  EXPECT_EQ(reports[0].filename(), "2025-01-31_14-05-09_WRN.json");
  EXPECT_EQ(reports[1].filename(), "2025-01-31_14-05-09_WRN_1.json");
  std::string text = read_file(reports[0]);
  EXPECT_NE(text.find("\"msgs\": [\n    \"no n\"\n  ]"), std::string::npos) << text;
  // Warnings alone do not count as an error in the lenient call's report.
  EXPECT_NE(text.find("\"error\": null"), std::string::npos);
}

TEST(RequestCycleTest, ReportFlagWritesDebugReports) {
  TestRig rig;
  rig.serve_home();
  rig.site.on("/youtubei/v1/search", Answer{200, R"({"n":1})"});
  auto client = rig.client();
  auto query = client->new_query();
  // Forces a report for a request that has neither error nor warning, marked DBG in its name.
  query.report = true;
  ASSERT_TRUE(execute_request(query, search_op(), count_mapper()));
  auto reports = rig.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].filename(), "2025-01-31_14-05-09_DBG.json");
}

TEST(RequestCycleTest, QueryVisitorDataSkipsThePool) {
  TestRig rig;
  rig.serve_home();
  rig.site.on("/youtubei/v1/search", Answer{200, R"({"n":1})"});
  auto client = rig.client();
  auto query = client->new_query();
  query.visitorData = "MINE";
  ASSERT_TRUE(execute_request(query, search_op(), count_mapper()));
  // The home page is the source of pooled visitor data, so no visit to it shows that the pool was
  // not asked to fetch any.
  EXPECT_TRUE(rig.site.seen("/").empty());
  auto searches = rig.site.seen("/youtubei/v1/search?prettyPrint=false");
  EXPECT_EQ(searches[0].headers.find("X-Goog-EOM-Visitor-Id")->second, "MINE");
}

TEST(ClientTest, FreshClientDefaults) {
  TestRig rig;
  // The rig's folder is new and holds no cache file, so nothing stored can affect these defaults.
  auto client = rig.client();
  auto query = client->new_query();
  EXPECT_EQ(query.language, LanguageCode::En);
  EXPECT_EQ(query.country, CountryCode::Us);
  EXPECT_FALSE(query.timezone);
  EXPECT_FALSE(query.visitorData);
  EXPECT_EQ(query.utcOffsetMinutes, 0);
  EXPECT_FALSE(query.report);
  EXPECT_FALSE(query.strict);
  EXPECT_FALSE(query.auth);
  // The query refers to the very client that made it, not to a copy, so both work on the same
  // state.
  EXPECT_EQ(query.client, client);
}

}  // namespace
}  // namespace tubelink
