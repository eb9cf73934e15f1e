/*
 * Prepares requests for a client that is logged in by OAuth token or by cookie, and checks the
 * headers that come out. Each test writes the login straight into the client's state, asks for
 * authentication on the query and calls prepare_request, which may first refresh the token at a
 * fake site. The outcome shows in three places: the request, the posts the site has seen and the
 * state left in the client. The SHA-1 function behind the cookie login's header is checked on its
 * own.
 */
#include <gtest/gtest.h>

#include "client/client_state.h"
#include "client/request_context.h"
#include "fake_site.h"
#include "tubelink/cache_file.h"
#include "common/time.h"
#include "util/sha1.h"

namespace tubelink {
namespace {

using namespace std::chrono;
using testing::Answer;
using testing::TestRig;

// Returns the first header with exactly this name. The comparison respects case, so the tests also
// fix the spelling of the names.
std::optional<std::string> header(const morvanta::http::Request& r, std::string_view name) {
  for (const auto& h : r.headers)
    if (h.name == name) return h.value;
  return std::nullopt;
}

// The empty text consists of padding alone, while 1000 bytes fill fifteen blocks of 64 and leave
// 40 over, so both the block loop and the remainder are used.
TEST(Sha1Test, KnownDigests) {
  EXPECT_EQ(sha1_hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(sha1_hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(sha1_hex(std::string(1000, 'a')), "291e9a6c66994949b57ba5e650361e98fc36b1ba");
}

// A token is renewed when fewer than 60 seconds are left. Exactly 60 still counts as good enough,
// and then no post may be made.
TEST(AuthTest, TokenRefreshWindow) {
  struct Case {
    int expires_in_seconds;
    bool refreshed;
  };
  for (Case c : {Case{61, false}, Case{60, false}, Case{59, true}}) {
    SCOPED_TRACE(c.expires_in_seconds);
    TestRig rig;
    rig.site.on("/o/oauth2/token", Answer{200, R"({"access_token":"NEW","expires_in":3600})"});
    auto client = rig.builder().oauth_client("id-1", "secret-1").build().value();
    client->state().oauth_token = OauthToken{"OLD", "R1", rig.now + seconds(c.expires_in_seconds)};
    auto query = client->new_query();
    // Login data is used only for queries that ask for it, so the flag has to be set before the
    // request is prepared.
    query.auth = true;
    auto request = prepare_request(query, ClientKind::Tv, "next", "vd");
    ASSERT_TRUE(request);
    EXPECT_EQ(header(*request, "Authorization"), c.refreshed ? "Bearer NEW" : "Bearer OLD");
    auto posts = rig.site.seen("/o/oauth2/token");
    // Must stop the test on a wrong count, because the first post is read below.
    ASSERT_EQ(posts.size(), c.refreshed ? 1u : 0u);
    if (c.refreshed) {
      EXPECT_EQ(posts[0].body,
                R"({"client_id":"id-1","client_secret":"secret-1","refresh_token":"R1","grant_type":"refresh_token"})");
      EXPECT_EQ(posts[0].headers.find("Referer")->second, "https://www.youtube.com/tv");
      // The old refresh token stays when the answer brings none.
      EXPECT_EQ(client->state().oauth_token, (OauthToken{"NEW", "R1", rig.now + seconds(3600)}));
      // The new token must be in the cache file by the time prepare_request returns. Its expiry is
      // the rig's time, 14:05:09, plus 3600 seconds.
      auto file = CacheFile(rig.folder / "tubelink_cache.json").read();
      ASSERT_TRUE(file);
      EXPECT_NE(file->find(
                    R"("oauth_token":{"access_token":"NEW","refresh_token":"R1","expires_at":"2025-01-31T15:05:09Z"})"),
                std::string::npos);
    }
  }
}

// Of these failures only invalid_grant throws the stored token away. The others keep it, so a
// later request can try the refresh again.
TEST(AuthTest, RefreshFailures) {
  struct Case {
    const char* name;
    Answer answer;
    std::string error;
    bool token_kept;
  };
  const Case cases[] = {
      {"invalid grant", Answer{400, R"({"error":"invalid_grant","error_description":"Bad Request"})"},
       "auth error: error refreshing token: invalid_grant: Bad Request; log in again", false},
      {"other error", Answer{401, R"({"error":"unauthorized_client"})"},
       "auth error: error refreshing token: unauthorized_client: ; log in again", true},
      {"html page", Answer{200, "<html></html>", "text/html"}, "http error: error decoding response body", true},
      {"neither form", Answer{200, R"({"x":1})"},
       "http error: error decoding response body: data did not match any variant of untagged enum OauthTokenResponse",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    rig.site.on("/o/oauth2/token", c.answer);
    auto client = rig.client();
    // The token expires at the rig's present moment, which leaves 0 seconds and forces a refresh
    // in each case.
    client->state().oauth_token = OauthToken{"OLD", "R1", rig.now};
    auto query = client->new_query();
    query.auth = true;
    auto request = prepare_request(query, ClientKind::Tv, "next", "vd");
    ASSERT_FALSE(request);
    // Only the start is compared, which leaves room for further detail after a decoding error.
    EXPECT_TRUE(request.error().display().starts_with(c.error)) << request.error().display();
    EXPECT_EQ(client->state().oauth_token.has_value(), c.token_kept);
    // With the token gone, the next request fails for lack of a login and no longer with the
    // refresh error.
    if (!c.token_kept) {
      auto again = prepare_request(query, ClientKind::Tv, "next", "vd");
      ASSERT_FALSE(again);
      EXPECT_EQ(again.error().display(), "auth error: you are not logged in");
    }
  }
}

TEST(AuthTest, CookieLogin) {
  TestRig rig;
  auto client = rig.client();
  auto query = client->new_query();
  query.auth = true;
  auto no_login = prepare_request(query, ClientKind::DesktopMusic, "next", "vd");
  ASSERT_FALSE(no_login);
  EXPECT_EQ(no_login.error(), TubeLinkError::from(AuthFailure::no_login()));

  // The spaces around the SAPISID pair are deliberate: the hash takes the bare value "sec/ret",
  // while the Cookie header must carry the whole text unchanged.
  client->state().auth_cookie = AuthCookie{"A=1;  SAPISID=sec/ret ; B=2", "chan", "user", "0"};
  auto request = prepare_request(query, ClientKind::DesktopMusic, "next", "vd");
  ASSERT_TRUE(request);
  // SHA-1 of "1738332309 sec/ret https://music.youtube.com": the time, the SAPISID value and the origin.
  EXPECT_EQ(header(*request, "Authorization"), "SAPISIDHASH 1738332309_fef2d4e54c4bef7493030f2576c5439362bb0e23");
  EXPECT_EQ(header(*request, "X-Goog-AuthUser"), "0");
  EXPECT_EQ(header(*request, "X-Goog-PageId"), "chan");
  // Read by position, so the order of the headers is part of the check: the origin first, the
  // fixed SOCS value third and the login cookie last.
  EXPECT_EQ(request->headers.front().value, "https://music.youtube.com");
  EXPECT_EQ(request->headers[2].value, "SOCS=CAISAiAD");
  EXPECT_EQ(request->headers.back().name, "Cookie");
  EXPECT_EQ(request->headers.back().value, "A=1;  SAPISID=sec/ret ; B=2");

  // Time and SAPISID are the same as before, so the different digest comes from this client's own
  // origin.
  auto mobile = prepare_request(query, ClientKind::Mobile, "next", "vd");
  EXPECT_EQ(header(*mobile, "Authorization"), "SAPISIDHASH 1738332309_7ae35b3ef17b2a46cdd6cad4f26753d11a67c7e2");

  // Without a SAPISID there is nothing to hash. The request is still made and sends the cookie,
  // but has no Authorization header.
  client->state().auth_cookie = AuthCookie{"A=1", std::nullopt, std::nullopt, std::nullopt};
  auto without = prepare_request(query, ClientKind::Desktop, "next", "vd");
  ASSERT_TRUE(without);
  EXPECT_FALSE(header(*without, "Authorization"));
  EXPECT_FALSE(header(*without, "X-Goog-AuthUser"));
  EXPECT_EQ(without->headers.back().value, "A=1");

  // For this client the stored cookie login is left out completely, and preparing the request
  // still succeeds.
  auto android = prepare_request(query, ClientKind::Android, "next", "vd");
  ASSERT_TRUE(android);
  EXPECT_FALSE(header(*android, "Authorization"));
  EXPECT_FALSE(header(*android, "Cookie"));
}

// This test makes no oauth_client call of its own, and the expired token forces a refresh, so the
// post shows which client identity is sent in that case.
TEST(AuthTest, NoBuiltInClientIdentity) {
  TestRig rig;
  rig.site.on("/o/oauth2/token", Answer{200, R"({"access_token":"NEW","expires_in":10})"});
  auto client = rig.client();
  client->state().oauth_token = OauthToken{"OLD", "R1", rig.now};
  auto query = client->new_query();
  query.auth = true;
  ASSERT_TRUE(prepare_request(query, ClientKind::Tv, "next", "vd"));
  // at(0) throws if no post was made, so a refresh that never ran fails the test.
  EXPECT_EQ(rig.site.seen("/o/oauth2/token").at(0).body,
            R"({"client_id":"","client_secret":"","refresh_token":"R1","grant_type":"refresh_token"})");
}

}  // namespace
}  // namespace tubelink
