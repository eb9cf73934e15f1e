/*
 * Checks how cache text is parsed and written, how the file holding it is replaced, and how a
 * client takes its state from it. The first tests work on strings alone: parse_cache_data turns
 * text into a CacheData and write_cache_data_text turns it back, so a round trip can be compared
 * as a whole. The later ones work in a TestRig folder, where hand-written content must be named
 * tubelink_cache.json for the client to pick it up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "client/client_state.h"
#include "common/time.h"
#include "fake_site.h"
#include "tubelink/cache_data.h"
#include "tubelink/cache_file.h"

namespace tubelink {
namespace {

using namespace std::chrono;

// The parse result is dereferenced unchecked, so pass only valid RFC 3339 text, offset included.
TimePoint at(std::string_view text) { return *morvanta::parse_rfc3339(text); }

TEST(CacheFileTest, ReadRules) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
  };
  // A struct may come as an object or as an array of its fields in order. Arrays have length rules
  // of their own: the deobf entry takes [] but not five elements, and auth_cookie takes four but
  // not one. Unknown keys are skipped at the top level and inside an entry, while an unknown
  // client kind fails the whole text.
  const Case cases[] = {
      {"empty object", "{}", true},
      {"empty array", "  []  ", true},
      {"android entry", R"({"clients":{"android":{"data":{"version":"1"}}}})", true},
      {"unknown kind", R"({"clients":{"web":{"data":{"version":"1"}}}})", false},
      {"clients not an object", R"({"clients":[]})", false},
      {"duplicate top-level key", R"({"deobf":{},"deobf":{}})", false},
      {"unknown keys ignored", R"({"x":1,"deobf":{"y":2}})", true},
      {"entry as empty array", R"({"deobf":[]})", true},
      {"entry too long", R"({"deobf":[null,null,null,null,null]})", false},
      {"client data array", R"({"clients":{"tv":{"data":["7.1"]}}})", true},
      {"client data missing version", R"({"clients":{"tv":{"data":{}}}})", false},
      {"time without offset", R"({"clients":{"tv":{"last_update":"2025-01-01T00:00:00","data":null}}})", false},
      {"time with offset", R"({"clients":{"tv":{"last_update":"2025-01-01T02:00:00+02:00","data":null}}})", true},
      {"null logins", R"({"oauth_token":null,"auth_cookie":null})", true},
      {"cookie array of one", R"({"auth_cookie":["c"]})", false},
      {"cookie array of four", R"({"auth_cookie":["c",null,null,null]})", true},
      {"cookie both channel keys", R"({"auth_cookie":{"cookie":"c","channel_syncid":"a","account_syncid":"b"}})",
       false},
      {"token missing expiry", R"({"oauth_token":{"access_token":"a","refresh_token":"r"}})", false},
      {"trailing text", "{} x", false},
      {"top level too long", "[{},{},null,null,null]", false},
      {"not a date", R"({"deobf":{"retry_at":"tomorrow"}})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_cache_data(c.text).has_value(), c.ok) << c.name;
}

TEST(CacheFileTest, ReadsValues) {
  // The tv key appears twice and the later entry wins, unlike a repeated top-level key, which is
  // refused. The android entry is in array form, with its data as the fourth element.
  // account_syncid is a second name for channel_syncid, which is why a cookie giving both is
  // rejected.
  auto data = parse_cache_data(
      R"({"clients":{"tv":{"data":{"version":"7.1"}},"tv":{"data":{"version":"7.2"}},"android":[null,null,null,{"version":"x"}]},)"
      R"("auth_cookie":{"cookie":"SAPISID=x","account_syncid":"chan"},)"
      R"("oauth_token":["a","r","2025-01-31T14:05:09.5Z"]})");
  ASSERT_TRUE(data) << data.error();
  EXPECT_EQ(data->clients.at(ClientKind::Tv).data->version, "7.2");
  EXPECT_EQ(data->clients.at(ClientKind::Android).data->version, "x");
  EXPECT_EQ(data->auth_cookie->channel_syncid, "chan");
  EXPECT_EQ(data->oauth_token->expires_at, at("2025-01-31T14:05:09.5Z"));
}

TEST(CacheFileTest, WritesCompactlyAndRoundTrips) {
  CacheData data;
  data.clients[ClientKind::DesktopMusic] = {at("2025-01-31T14:05:09Z"), std::nullopt, std::nullopt, ClientData{"1.2"}};
  data.clients[ClientKind::Tv] = {std::nullopt, at("2025-01-31T15:05:09Z"), "0.11.4", std::nullopt};
  data.auth_cookie = AuthCookie{"c", std::nullopt, "u", std::nullopt};
  auto text = write_cache_data_text(data);
  ASSERT_TRUE(text);
  // Empty optionals in an entry or cookie are left out, and so is the whole oauth_token key, but
  // deobf is written even when empty, with an explicit null for its data.
  EXPECT_EQ(*text, R"({"clients":{"desktop_music":{"last_update":"2025-01-31T14:05:09Z","data":{"version":"1.2"}}},)"
                   R"("deobf":{"data":null},"auth_cookie":{"cookie":"c","user_syncid":"u"}})");
  auto back = parse_cache_data(*text);
  ASSERT_TRUE(back);
  data.clients.erase(ClientKind::Tv);  // entries without a version are not written
  EXPECT_EQ(*back, data);

  // One nanosecond past the second, so all nine digits must survive both writing and reading back.
  data.oauth_token = OauthToken{"a", "r", at("2025-01-31T14:05:09.000000001Z")};
  data.deobf.data = DeobfData{"j", "s", "n", "1"};
  auto full = write_cache_data_text(data);
  ASSERT_TRUE(full);
  EXPECT_NE(full->find(R"("expires_at":"2025-01-31T14:05:09.000000001Z")"), std::string::npos);
  EXPECT_EQ(parse_cache_data(*full).value(), data);
}

TEST(CacheFileTest, DatesOfEveryYearReadAndWriteBack) {
  // A signed 64-bit count of nanoseconds from 1970 spans roughly 1677 to 2262, and all four dates
  // lie outside it.
  const TimePoint now = system_clock::now();
  for (const char* date : {"0001-01-01T00:00:00Z", "1600-02-29T12:30:00.25Z", "2300-06-15T08:00:00.000000001Z",
                           "9999-12-31T23:59:59.999999999Z"}) {
    std::string text = std::string(R"({"oauth_token":["a","r",")") + date + R"("]})";
    auto data = parse_cache_data(text);
    ASSERT_TRUE(data) << date << ": " << data.error();
    // With four-digit years, text order is time order: "1600..." sorts below "2000" and must be in
    // the past, "2300..." must not. A wrapped value could land on the wrong side.
    EXPECT_EQ(data->oauth_token->expires_at < now, std::string_view(date) < "2000") << date;
    auto back = write_cache_data_text(*data);
    ASSERT_TRUE(back) << date;
    EXPECT_NE(back->find(std::string(R"("expires_at":")") + date + '"'), std::string::npos) << *back;
  }
}

TEST(CacheFileTest, FileIsPrivateAndReplacedWhole) {
  testing::TestRig rig;
  CacheFile file(rig.folder / "tubelink_cache.json");
  EXPECT_FALSE(file.read());
  file.write("{\"a\":1}");
  // Shorter than the first text, so leftover bytes would show if the old content were not fully
  // replaced.
  file.write("{}");
  EXPECT_EQ(file.read(), "{}");
  struct stat st {};
  ASSERT_EQ(::stat(file.path().c_str(), &st), 0);
  // Owner read and write only, as the cache can hold cookies and tokens. The mask drops the file
  // type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(rig.folder)) ++files;
  EXPECT_EQ(files, 1u);  // no temporary left behind

  std::ofstream(file.path(), std::ios::binary) << "{\"x\":\"\xff\"}";
  EXPECT_FALSE(file.read());  // not UTF-8

  CacheFile missing_folder(rig.folder / "no" / "tubelink_cache.json");
  missing_folder.write("{}");  // ignored
  EXPECT_FALSE(missing_folder.read());
}

TEST(CacheFileTest, ClientLoadsEntriesAndRejectsBadFiles) {
  testing::TestRig rig;
  std::ofstream(rig.folder / "tubelink_cache.json")
      << R"({"clients":{"tv":{"data":{"version":"7.1"}},"android":{"data":{"version":"a"}}},)"
         R"("auth_cookie":{"cookie":"c"}})";
  {
    auto client = rig.client();
    EXPECT_EQ(client->state().version_slot(ClientKind::Tv).entry.data->version, "7.1");
    EXPECT_FALSE(client->state().version_slot(ClientKind::Desktop).entry.data);
    EXPECT_TRUE(client->state().auth_cookie);
    write_cache_data(client->state());
    auto text = CacheFile(rig.folder / "tubelink_cache.json").read();
    // The parser accepts android entries, but the client's state does not carry them, so writing
    // the state back drops this one.
    EXPECT_EQ(text->find("android"), std::string::npos);
  }
  // The unknown kind spoils the whole file: the valid tv entry and the cookie are dropped with it,
  // and the client still builds, with empty state.
  std::ofstream(rig.folder / "tubelink_cache.json")
      << R"({"clients":{"web":{"data":{"version":"1"}},"tv":{"data":{"version":"7.1"}}},"auth_cookie":{"cookie":"c"}})";
  auto client = rig.client();
  for (ClientKind kind : kWebClientKinds) EXPECT_EQ(client->state().version_slot(kind).entry, CacheEntry<ClientData>{});
  EXPECT_FALSE(client->state().auth_cookie);
}

}  // namespace
}  // namespace tubelink
