/*
 * Runs a client against a scripted site and checks how it finds client versions, builds request
 * contexts and headers, and keeps a pool of visitor data. Each test creates a TestRig, which
 * supplies answers by path, the clock, the recorded sleeps and the cache folder, and makes a
 * client from it. get_client_version looks at the kind's slot in the client state, goes to the
 * site only when that slot allows it, and the outcome lands in the slot and the cache file.
 * Answers must be set before the call that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "client/client_state.h"
#include "client/request_context.h"
#include "fake_site.h"
#include "tubelink/cache_file.h"
#include "common/time.h"

namespace tubelink {
namespace {

using namespace std::chrono;
using testing::Answer;
using testing::AnswerGate;
using testing::eventually;
using testing::TestRig;
using testing::thread_is_waiting;

constexpr const char* kTvAgent =
    "Mozilla/5.0 (SMART-TV; Linux; Tizen 5.0) AppleWebKit/538.1 (KHTML, like Gecko) Version/5.0 NativeTVAds Safari/538.1";
constexpr const char* kMobileAgent =
    "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.6778.135 Mobile "
    "Safari/537.36";

std::string sw(std::string version) { return "x={\"INNERTUBE_CONTEXT_CLIENT_VERSION\":\"" + version + "\"}"; }

// Data younger than 24 hours is used as it is; at exactly 24 hours it is stale. While a retry
// window left by this same library version is open, its end included, no request is made and the
// built-in version is returned, even when stale data such as "1.old" is present. A window left by
// another version, here "0.11.3", is ignored and discovery runs.
TEST(ClientVersionTest, CacheWindowAndRetryWindow) {
  struct Case {
    const char* name;
    // Rows fill this in the order last update, end of the retry window, version that failed, data.
    CacheEntry<ClientData> entry;
    std::string expected;
    bool fetched;
  };
  // Must equal the time at which the rig's clock starts, because some rows sit one second from a
  // limit or exactly on it.
  const auto now = sys_days(year(2025) / 1 / 31) + hours(14) + minutes(5) + seconds(9);
  const Case cases[] = {
      {"nothing cached", {}, "1.new", true},
      {"one second younger than a day", {now - hours(24) + seconds(1), {}, {}, ClientData{"1.old"}}, "1.old", false},
      {"exactly a day old", {now - hours(24), {}, {}, ClientData{"1.old"}}, "1.new", true},
      {"no last update counts as 1970", {{}, {}, {}, ClientData{"1.old"}}, "1.new", true},
      {"retry window of this version",
       {now - hours(24 * 7), now + hours(1), "0.11.4", ClientData{"1.old"}},
       "1.20241216.01.00",
       false},
      {"retry window ends at its time", {{}, now, "0.11.4", {}}, "1.20241216.01.00", false},
      {"retry window of another version", {{}, now + hours(1), "0.11.3", {}}, "1.new", true},
      {"retry window passed", {{}, now - seconds(1), "0.11.4", {}}, "1.new", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    rig.site.on("/sw.js", Answer{200, sw("1.new"), "text/javascript"});
    auto client = rig.client();
    client->state().version_slot(ClientKind::DesktopMusic).entry = c.entry;
    EXPECT_EQ(get_client_version(client->state(), ClientKind::DesktopMusic), c.expected);
    EXPECT_EQ(!rig.site.seen("/sw.js").empty(), c.fetched);
  }
}

// With no version in the script, the page at "/" is read next, and the first match in it wins over
// "1.second".
TEST(ClientVersionTest, DiscoveryFallsBackToThePage) {
  TestRig rig;
  rig.site.on("/sw.js", Answer{200, "nothing here", "text/javascript"});
  rig.site.on("/", Answer{200, sw("1.page") + sw("1.second"), "text/html"});
  auto client = rig.client();
  EXPECT_EQ(get_client_version(client->state(), ClientKind::DesktopMusic), "1.page");
  const auto& entry = client->state().version_slot(ClientKind::DesktopMusic).entry;
  EXPECT_EQ(entry.last_update, rig.now);
  auto sw_request = rig.site.seen("/sw.js").at(0);
  EXPECT_EQ(sw_request.headers.find("Origin")->second, "https://music.youtube.com");
  EXPECT_EQ(sw_request.headers.find("Cookie")->second, "SOCS=CAISAiAD");
  auto page = rig.site.seen("/").at(0);
  // Origin and Cookie go with the script request, while the page is fetched without them.
  EXPECT_EQ(page.headers.count("Origin"), 0u);
  EXPECT_EQ(page.headers.count("Cookie"), 0u);
  // The discovered version is stored in the cache file.
  auto text = CacheFile(rig.folder / "tubelink_cache.json").read();
  ASSERT_TRUE(text);
  // The file omits the retry fields after a success, and the deobf entry is written even while it
  // has no data.
  EXPECT_EQ(*text, R"({"clients":{"desktop_music":{"last_update":"2025-01-31T14:05:09Z","data":{"version":"1.page"}}},)"
                   R"("deobf":{"data":null}})");
}

TEST(ClientVersionTest, FailedDiscoveryOpensAnHourAndKeepsOldData) {
  TestRig rig;
  // The added fraction shows the rounding: 14:05:09.250 plus one hour is stored as 15:05:09, cut
  // to whole seconds.
  rig.now += milliseconds(250);
  rig.site.on("/sw.js", Answer{404, ""});
  rig.site.on("/", Answer{200, "no version", "text/html"});
  auto client = rig.client();
  // Failure keeps this date and data in the file, yet the call returns the built-in version and
  // not "1.old".
  client->state().version_slot(ClientKind::DesktopMusic).entry = {
      sys_days(year(2024) / 1 / 1), {}, {}, ClientData{"1.old"}};
  EXPECT_EQ(get_client_version(client->state(), ClientKind::DesktopMusic), "1.20241216.01.00");
  EXPECT_EQ(rig.site.seen("/sw.js").size(), 1u);  // a 404 is not retried
  auto text = CacheFile(rig.folder / "tubelink_cache.json").read();
  EXPECT_EQ(*text,
            R"({"clients":{"desktop_music":{"last_update":"2024-01-01T00:00:00Z","retry_at":"2025-01-31T15:05:09Z",)"
            R"("failed_version":"0.11.4","data":{"version":"1.old"}}},"deobf":{"data":null}})");
  // Within the window no request is made.
  EXPECT_EQ(get_client_version(client->state(), ClientKind::DesktopMusic), "1.20241216.01.00");
  // The count is still 1 because the first call opened the window and the second one stopped at
  // it.
  EXPECT_EQ(rig.site.seen("/sw.js").size(), 1u);
}

// No answers are set, so discovery fails. Without earlier data the kind is left out of the file,
// retry window included, and the built-in version is returned.
TEST(ClientVersionTest, FailedDiscoveryOfANewKindStaysOutOfTheFile) {
  TestRig rig;
  auto client = rig.client();
  EXPECT_EQ(get_client_version(client->state(), ClientKind::Desktop), "2.20241216.05.00");
  EXPECT_EQ(*CacheFile(rig.folder / "tubelink_cache.json").read(), R"({"clients":{},"deobf":{"data":null}})");
}

// The answers are given in order. Two 503 replies cost one pause each and the third try succeeds,
// so two sleeps are recorded.
TEST(ClientVersionTest, ServerErrorsAreRetried) {
  TestRig rig;
  rig.site.on("/sw.js", {Answer{503, ""}, Answer{503, ""}, Answer{200, sw("1.third"), "text/javascript"}});
  auto client = rig.client();
  EXPECT_EQ(get_client_version(client->state(), ClientKind::DesktopMusic), "1.third");
  EXPECT_EQ(rig.sleeps.size(), 2u);
}

TEST(ClientVersionTest, KindsFetchTheirOwnPages) {
  TestRig rig;
  rig.site.on("/tv", Answer{200, sw("7.tv"), "text/html"});
  rig.site.on("/results", Answer{200, sw("2.results"), "text/html"});
  auto client = rig.client();
  EXPECT_EQ(get_client_version(client->state(), ClientKind::Tv), "7.tv");
  // This check has to come before the Mobile call, which does request the script: Tv reads only
  // its own page, while Mobile tries /sw.js first and turns to /results when that fails.
  EXPECT_TRUE(rig.site.seen("/sw.js").empty());
  EXPECT_EQ(rig.site.seen("/tv").at(0).headers.find("User-Agent")->second, kTvAgent);
  EXPECT_EQ(get_client_version(client->state(), ClientKind::Mobile), "2.results");
  auto mobile_sw = rig.site.seen("/sw.js").at(0);
  EXPECT_EQ(mobile_sw.headers.find("Origin")->second, "https://music.youtube.com");
  auto results = rig.site.seen("/results?search_query=");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].headers.find("User-Agent")->second, kMobileAgent);
}

// The first caller's discovery is held at the site until every other caller waits: one that
// slipped past the lock has sent its own request by then, one queued behind it must take the
// version the first one stored.
TEST(ClientVersionTest, ConcurrentCallersShareOneDiscovery) {
  TestRig rig;
  AnswerGate gate;
  rig.site.on("/sw.js", gate.held(Answer{200, sw("1.shared"), "text/javascript"}));
  auto client = rig.client();
  std::vector<std::string> versions(6);
  std::vector<pid_t> callers(versions.size());
  std::atomic<std::size_t> started{0};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < versions.size(); ++i)
    threads.emplace_back([&, i] {
      // The id is stored before the counter goes up. The main thread reads the ids only once the
      // counter has reached 6, so it cannot meet one that is not yet written.
      callers[i] = gettid();
      ++started;
      versions[i] = get_client_version(client->state(), ClientKind::DesktopMusic);
    });
  // Kept in a variable instead of asserted here: the gate must open and the threads be joined
  // whatever the outcome, since destroying a joinable std::thread ends the process.
  const bool all_waiting = eventually([&] {
    return started == callers.size() && !rig.site.seen("/sw.js").empty() &&
           std::all_of(callers.begin(), callers.end(), thread_is_waiting);
  });
  gate.open();
  for (auto& t : threads) t.join();
  EXPECT_TRUE(all_waiting) << "the callers never overlapped";
  EXPECT_EQ(versions, std::vector<std::string>(6, "1.shared"));
  EXPECT_EQ(rig.site.seen("/sw.js").size(), 1u);
}

// A value with a space, "1 2", does not match, and the search goes on to the next one instead of
// giving up.
TEST(ClientVersionTest, PatternNeedsAWordValue) {
  TestRig rig;
  rig.site.on("/sw.js", Answer{200, sw("1 2") + sw("1.ok"), "text/javascript"});
  auto client = rig.client();
  EXPECT_EQ(get_client_version(client->state(), ClientKind::DesktopMusic), "1.ok");
}

TEST(RequestContextTest, KindsWriteTheirContexts) {
  TestRig rig;
  auto client = rig.client();
  auto query = client->new_query();
  auto context = [&](ClientKind kind) {
    std::string out;
    write_request_context(out, build_client_context(query, kind, "", false));
    return out;
  };
  EXPECT_EQ(context(ClientKind::Android),
            R"("context":{"client":{"clientName":"ANDROID","clientVersion":"19.44.38","osName":"Android",)"
            R"("osVersion":"11","androidSdkVersion":30,"platform":"MOBILE","visitorData":"","hl":"en","gl":"US",)"
            R"("timeZone":"UTC","utcOffsetMinutes":0},"user":{"lockedSafetyMode":false}})");
  // The offset is written as set and not worked out from the time zone, which is why -300 appears
  // next to Europe/Berlin. The lambda holds query by reference, so it sees these changes.
  query.utcOffsetMinutes = -300;
  query.timezone = "Europe/Berlin";
  query.language = LanguageCode::De;
  query.country = CountryCode::De;
  EXPECT_EQ(context(ClientKind::Tv),
            R"("context":{"client":{"clientName":"TVHTML5","clientVersion":"7.20241211.14.00","clientScreen":"WATCH",)"
            R"("deviceModel":"SmartTV","platform":"TV","visitorData":"","hl":"de","gl":"DE",)"
            R"("timeZone":"Europe/Berlin","utcOffsetMinutes":-300},)"
            R"("request":{"internalExperimentFlags":[],"useSsl":true},"user":{"lockedSafetyMode":false},)"
            R"("thirdParty":{"embedUrl":"https://www.youtube.com/tv"}})");
  // With the last argument true, the query's German settings are ignored and English and US are
  // used.
  auto unlocalized = build_client_context(query, ClientKind::Ios, "v", true);
  EXPECT_EQ(unlocalized.client.hl, LanguageCode::En);
  EXPECT_EQ(unlocalized.client.gl, CountryCode::Us);
  EXPECT_EQ(unlocalized.client.deviceModel, "iPhone16,2");
  EXPECT_EQ(unlocalized.client.osVersion, "18.2.1.22C161");
}

// Kinds differ in more than values: Tv sends Origin and Referer, while Android has neither but
// adds X-Goog-Api-Format-Version. The lists are compared in order, so moving a header fails the
// test.
TEST(RequestContextTest, HeadersPerKind) {
  TestRig rig;
  auto client = rig.client();
  auto query = client->new_query();
  auto names = [&](ClientKind kind) {
    auto request = prepare_request(query, kind, "next", "vd");
    std::vector<std::string> out;
    for (auto& h : request->headers) out.push_back(h.name + ": " + h.value);
    EXPECT_EQ(request->url, rig.site.base() + "/youtubei/v1/next?prettyPrint=false");
    return out;
  };
  EXPECT_EQ(names(ClientKind::Tv),
            (std::vector<std::string>{"Origin: https://www.youtube.com", "Referer: https://www.youtube.com/tv",
                                      "X-YouTube-Client-Name: 7", "X-YouTube-Client-Version: 7.20241211.14.00",
                                      "Content-Type: application/json", "User-Agent: " + std::string(kTvAgent),
                                      "X-Goog-EOM-Visitor-Id: vd"}));
  EXPECT_EQ(
      names(ClientKind::Android),
      (std::vector<std::string>{
          "X-YouTube-Client-Name: 3", "X-Goog-Api-Format-Version: 2", "Content-Type: application/json",
          "User-Agent: com.google.android.youtube/19.44.38 (Linux; U; Android 11) gzip", "X-Goog-EOM-Visitor-Id: vd"}));
  EXPECT_EQ(names(ClientKind::Ios)[3],
            "User-Agent: com.google.ios.youtube/20.03.02 (iPhone16,2; U; CPU iOS 18_2_1 like Mac OS X)");
  auto mobile = names(ClientKind::Mobile);
  EXPECT_EQ(mobile.front(), "Origin: https://music.youtube.com");
  EXPECT_EQ(mobile.back(), "Cookie: SOCS=CAISAiAD");

  // A line break would end the header early, so preparing the request fails with an Http error.
  // The query's own visitor data is used here, not the "vd" argument, which passed in the calls
  // above.
  query.visitorData = "bad\nvalue";
  auto bad = prepare_request(query, ClientKind::DesktopMusic, "next", "vd");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, TubeLinkError::Kind::Http);
}

// A cookie counts only when a non-empty value is closed by a semicolon, so the first three are
// skipped and COOKIE is taken, even with status 403. Without such a cookie the status is checked
// before the body, which is why the 403 body is not used. A body value is kept as it stands,
// percent sign included.
TEST(VisitorDataTest, CookiesBodyAndStatus) {
  struct Case {
    const char* name;
    Answer answer;
    std::optional<std::string> value;
    std::string error;
  };
  const Case cases[] = {
      {"cookie wins",
       Answer{403,
              "\"visitorData\":\"BODY\"",
              "text/html",
              {{"Set-Cookie", "__Secure-YEC="},
               {"Set-Cookie", "__Secure-YEC=NOSEMI"},
               {"Set-Cookie", "__Secure-YEC=;x"},
               {"Set-Cookie", "__Secure-YEC=COOKIE; Path=/; Secure"}}},
       "COOKIE", ""},
      {"body pattern",
       Answer{200,
              "<script>{\"visitorData\":\"Cgt%3D_-x\"}</script>",
              "text/html",
              {{"Set-Cookie", "__Secure-YEC=NOSEMI"}}},
       "Cgt%3D_-x", ""},
      {"bad status", Answer{403, "\"visitorData\":\"BODY\"", "text/html"}, std::nullopt,
       "extraction error: invalid data from YT: Could not get visitor data, status: 403"},
      {"no pattern", Answer{200, "<html/>", "text/html"}, std::nullopt,
       "extraction error: invalid data from YT: Could not find visitor data on html page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    rig.site.on("/", c.answer);
    auto client = rig.client();
    auto value = client->state().visitor_pool->get_visitor_data();
    if (c.value) {
      ASSERT_TRUE(value) << value.error().display();
      EXPECT_EQ(*value, *c.value);
      EXPECT_EQ(client->state().visitor_pool->values(), std::vector<std::string>{*c.value});
    } else {
      ASSERT_FALSE(value);
      EXPECT_EQ(value.error().display(), c.error);
    }
  }
}

TEST(VisitorDataTest, RefreshEveryFiftyFirstCallAndKeepTwenty) {
  TestRig rig;
  std::vector<Answer> answers;
  for (int i = 0; i < 30; ++i)
    answers.emplace_back(
        200, "", "text/html",
        std::vector<std::pair<std::string, std::string>>{{"Set-Cookie", "__Secure-YEC=V" + std::to_string(i) + ";"}});
  rig.site.on("/", answers);
  auto client = rig.client();
  auto& pool = *client->state().visitor_pool;
  ASSERT_EQ(pool.get_visitor_data().value(), "V0");
  // Call 1 fetches V0 and resets the counter, calls 2 to 51 use it 50 times, and call 52 finds the
  // limit reached and fetches V1.
  for (int i = 2; i <= 51; ++i) pool.get_visitor_data();
  EXPECT_EQ(rig.site.seen("/").size(), 1u);  // calls 1 to 51 of the first round: no refresh yet
  pool.get_visitor_data();                   // the use counter reached 50 after a reset at the fetch
  EXPECT_EQ(rig.site.seen("/").size(), 2u);
  // These bring V2 to V26. Of 27 values the oldest seven, V0 to V6, are dropped to keep 20, which
  // leaves V7 at the front.
  for (int i = 0; i < 25; ++i) (void)pool.fetch_visitor_data();
  auto values = pool.values();
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values.back(), "V26");
  EXPECT_EQ(values.front(), "V7");
}

// Equal values are not merged, so three fetches give A, B, A. Discarding A removes the front copy
// and leaves B, A, and discarding an unknown value changes nothing.
TEST(VisitorDataTest, DiscardRemovesFirstCopyOnly) {
  TestRig rig;
  rig.site.on("/", {Answer{200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=A;"}}},
                    Answer{200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=B;"}}},
                    Answer{200, "", "text/html", {{"Set-Cookie", "__Secure-YEC=A;"}}}});
  auto client = rig.client();
  auto& pool = *client->state().visitor_pool;
  for (int i = 0; i < 3; ++i) (void)pool.fetch_visitor_data();
  pool.discard_visitor_data("A");
  pool.discard_visitor_data("zzz");
  EXPECT_EQ(pool.values(), (std::vector<std::string>{"B", "A"}));
}

}  // namespace
}  // namespace tubelink
