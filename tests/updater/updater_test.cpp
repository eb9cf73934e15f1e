/*
 * Runs the updater end to end against a loopback server and a throwaway executable. check() reads
 * a manifest and may yield an offer; download_and_install() takes that offer, fetches the package,
 * verifies its signature and replaces the program. The fixture's tests set server_.manifest first,
 * since it decides the case, then compare the result or error text and, for installs, the
 * program's bytes and what is left beside it. Version ordering and public key parsing are tested
 * on their own, without the server.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/updater/minisign.h"
#include "shell/updater/semver.h"
#include "shell/updater/update_offer.h"
#include "shell/updater/update_progress.h"
#include "shell/updater/updater.h"
#include "temp_dir.h"
#include "update_fixtures.h"

using namespace morvanta;
using namespace morvanta::test_support;

namespace {

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // sodium_init() gives 1 when the library is already set up, as it is from the second test in
    // one process on, so 1 must pass as well as 0.
    ASSERT_GE(sodium_init(), 0);
    executable_ = dir_.path() / "morvanta";
    write_file(executable_, "old program");
    ::chmod(executable_.c_str(), 0755);
    // 300011 bytes in all, enough that the download may arrive in more than one chunk.
    server_.package = std::string(300000, 'n') + "new program";
  }

  // An empty list stands for the default pair. Its first address answers 404, so each test that
  // uses it also checks that the updater moves on to the next endpoint.
  Updater updater(std::vector<std::string> endpoints = {}) const {
    if (endpoints.empty()) endpoints = {server_.url("/missing.json"), server_.url("/latest.json")};
    return Updater(UpdaterOptions{.endpoints = std::move(endpoints),
                                  .pubkey = release_.pubkey_setting(),
                                  .currentVersion = "0.1.10",
                                  .executable = executable_});
  }

  // Everything in the folder but the executable: leftovers of an install.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Counts the bare name ".morvanta" and names that begin with ".morvanta.update"; other files
    // in the folder do not show up in the result.
    for (auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename() == ".morvanta" || e.path().filename().string().starts_with(".morvanta.update"))
        names.push_back(e.path().filename());
    return names;
  }

  TempDir dir_;
  // A folder apart from dir_, so that key and signing files do not lie beside the executable. It
  // must be declared before release_, whose constructor writes into it.
  TempDir keys_;
  KeyPair release_{keys_.path(), "release"};
  std::filesystem::path executable_;
  UpdateServer server_;
};

}  // namespace

TEST_F(UpdaterTest, InstallsAGoodPackageOverTheExecutable) {
  struct Case {
    const char* name;
    bool legacy;  // signed whole rather than prehashed
  };
  for (const Case& c : {Case{"prehashed signature", false}, Case{"legacy signature", true}}) {
    SCOPED_TRACE(c.name);
    // Put back for each pass, since the pass before left the new program in place and the second
    // install would otherwise prove nothing.
    write_file(executable_, "old program");
    ::chmod(executable_.c_str(), 0755);
    server_.manifest =
        manifest_for("0.1.11", server_.url("/package"), release_.sign(keys_.path(), server_.package, c.legacy));
    Updater u = updater();
    auto offer = u.check();
    // Two layers to unwrap: the outer one carries an error, the inner one is empty when there is
    // no newer version. Hence **offer below.
    ASSERT_TRUE(offer) << offer.error();
    ASSERT_TRUE(offer->has_value());
    EXPECT_EQ(write_update_offer(**offer),
              R"({"version":"0.1.11","currentVersion":"0.1.10","date":"2026-12-01T12:00:00Z","body":"Fixes"})");

    std::vector<UpdateProgress> events;
    auto installed = u.download_and_install(**offer, [&](const UpdateProgress& p) { events.push_back(p); });
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(read_file(executable_), server_.package);
    struct stat st{};
    ASSERT_EQ(::stat(executable_.c_str(), &st), 0);
    // The replaced file must still be executable; a download saved with default permissions would
    // fail here.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_TRUE(leftovers().empty());

    // The least possible is Started, one Progress and Finished.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(write_update_progress(events.front()),
              R"({"event":"Started","data":{"contentLength":)" + std::to_string(server_.package.size()) + "}}");
    EXPECT_EQ(write_update_progress(events.back()), R"({"event":"Finished"})");
    std::uint64_t received = 0;
    // Leaves out the first and last event. Writing i + 1 < size rather than i < size - 1 avoids
    // unsigned wrap-around on an empty list. The chunk lengths must add up to the 300011 bytes
    // announced in Started.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      ASSERT_EQ(events[i].kind, UpdateProgress::Kind::Progress);
      received += events[i].chunkLength;
    }
    EXPECT_EQ(received, server_.package.size());
  }
}

TEST_F(UpdaterTest, RefusesPackagesWhoseSignatureDoesNotHold) {
  KeyPair other(keys_.path(), "other");
  std::string good = release_.sign(keys_.path(), server_.package);
  std::string altered_comment = good;
  // The search text is 18 characters long, newline included, so the "x" lands at the start of the
  // comment's own text. The leading newline keeps the search from matching inside the "untrusted
  // comment: " line.
  altered_comment.insert(altered_comment.find("\ntrusted comment: ") + 18, "x");
  struct Case {
    const char* name;
    std::string signature;
    std::string error;
  };
  // The errors are prefixes, because the text for another key goes on with key ids that differ on
  // each run.
  for (const Case& c : std::vector<Case>{
           {"signature of another package", release_.sign(keys_.path(), "something else"),
            "update not installed: the signature does not match the package"},
           {"another key", other.sign(keys_.path(), server_.package), "update not installed: the signature's key id "},
           {"altered trusted comment", altered_comment,
            "update not installed: the signature's trusted comment was altered"},
           {"not a signature", "hello", "update not installed: invalid signature: not a minisign signature file"},
       }) {
    server_.manifest = manifest_for("0.1.11", server_.url("/package"), c.signature);
    auto offer = updater().check();
    // A bad signature does not stop the offer; it is judged at install time, when the package is
    // there to check it against.
    ASSERT_TRUE(offer && offer->has_value()) << c.name;
    // A second Updater installs the offer of the first, so the offer itself has to carry all that
    // the install needs from the manifest.
    auto installed = updater().download_and_install(**offer, [](const UpdateProgress&) {});
    ASSERT_FALSE(installed) << c.name;
    EXPECT_TRUE(installed.error().starts_with(c.error)) << c.name << ": " << installed.error();
    EXPECT_EQ(read_file(executable_), "old program") << c.name;
    EXPECT_TRUE(leftovers().empty()) << c.name;
  }
}

TEST_F(UpdaterTest, OffersOnlyANewerVersion) {
  struct Case {
    const char* version;
    bool offered;
  };
  // The running version is 0.1.10. Numbers compare as numbers, so 0.1.9 is older although it sorts
  // later as text. A pre-release of 0.1.10 is older than 0.1.10, a build suffix makes no
  // difference, and 0.1.11-beta is already newer. A leading "v" is accepted.
  for (const Case& c : std::vector<Case>{
           {"0.1.9", false},
           {"0.1.10", false},
           {"0.1.10-rc.1", false},
           {"0.1.10+build.7", false},
           {"0.0.99", false},
           {"0.1.11", true},
           {"0.1.11-beta", true},
           {"0.2.0", true},
           {"v1.0.0", true},
       }) {
    // The signature can be any text here, as no package is installed.
    server_.manifest = manifest_for(c.version, server_.url("/package"), "unused");
    auto offer = updater().check();
    ASSERT_TRUE(offer) << c.version << ": " << offer.error();
    EXPECT_EQ(offer->has_value(), c.offered) << c.version;
  }
}

TEST_F(UpdaterTest, ReportsManifestsAndAddressesItCannotUse) {
  struct Case {
    const char* name;
    std::string manifest;
    std::vector<std::string> endpoints;
    std::string error;
  };
  // Rows with an empty endpoint list use the fixture's default pair and so read c.manifest. The
  // last row is refused for plain http on a foreign host, while the fixture's own plain-http
  // loopback addresses are accepted.
  for (const Case& c : std::vector<Case>{
           {"no endpoint answers", "", {server_.url("/missing.json")}, "update check failed: "},
           {"not JSON", "<html>", {}, "update check failed: invalid update manifest: "},
           {"no version", R"({"platforms":{}})", {}, "update check failed: invalid update manifest: missing field `version`"},
           {"bad version", R"({"version":"1.0"})", {}, "update check failed: invalid update manifest: invalid version \"1.0\""},
           {"no package for this system", R"({"version":"0.2.0","platforms":{"darwin-aarch64":{}}})", {},
            "update check failed: the update 0.2.0 has no package for linux-x86_64"},
           {"plain http elsewhere", "", {"http://updates.example/latest.json"},
            "update check failed: refusing to fetch http://updates.example/latest.json: not an https address"},
       }) {
    server_.manifest = c.manifest;
    auto offer = updater(c.endpoints).check();
    ASSERT_FALSE(offer) << c.name;
    EXPECT_TRUE(offer.error().starts_with(c.error)) << c.name << ": " << offer.error();
  }
}

TEST(SemVer, OrdersVersionsByPrecedence) {
  const char* ascending[] = {"0.1.9",       "0.1.10",      "0.1.11-alpha", "0.1.11-alpha.1", "0.1.11-alpha.beta",
                             "0.1.11-beta", "0.1.11-beta.2", "0.1.11-beta.11", "0.1.11-rc.1", "0.1.11",
                             "0.2.0",       "1.0.0",       "10.0.0"};
  // Compares neighbours only. The list places alpha.1 before alpha.beta, as a numeric part ranks
  // below a textual one, beta.2 before beta.11, compared as numbers, and 0.1.11 after its own
  // pre-releases.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto a = parse_semver(ascending[i]), b = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(a && b) << ascending[i] << " " << ascending[i + 1];
    EXPECT_LT(*a, *b) << ascending[i] << " < " << ascending[i + 1];
  }
  // Neither the build suffix nor the leading "v" takes part in equality.
  EXPECT_EQ(*parse_semver("1.2.3+abc"), *parse_semver("v1.2.3"));
  // "01.2.3" and "1.2.3-01" fail for a leading zero, "1.2.3-" and "1.2.3-a..b" for an empty
  // identifier, and the short and long ones for not having three numbers.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "1.2.3-01", "-1.2.3"})
    EXPECT_FALSE(parse_semver(bad)) << bad;
}

TEST(Minisign, ReadsTheConfiguredKeyAndRejectsMalformedKeys) {
  auto key = decode_minisign_public_key(
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzU4NEFGNjc3N0Y3NjA2RQpSV1J1WVBkM1o2K0VOZWRDRzg0WHNuRm0r"
      "S2FqQ3RlV3hVOTZodWNQTVNBc29tdjBYeTcrRWNhNQo=");
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key_id_text(key->keyId), "3584AF6777F7606E");
  // The last entry is valid base64, so it has to be refused for its content and not its encoding.
  for (const char* bad : {"", "not base64!", "aGVsbG8=" /* hello */})
    EXPECT_FALSE(decode_minisign_public_key(bad)) << bad;
  // This function takes the plain two-line text. The shape is right, but the key line holds 2
  // bytes, far too few for a key.
  EXPECT_FALSE(parse_minisign_public_key("untrusted comment: x\nRWQ=\n"));
}

TEST_F(UpdaterTest, RefusesAPackageLargerThanTheLimitAndKeepsTheExecutable) {
  server_.manifest = manifest_for("0.1.11", server_.url("/package"), release_.sign(keys_.path(), server_.package));
  // The limit is 300010 for a package of 300011 bytes, the smallest possible overrun. The
  // signature is good, so size is the one ground for refusal.
  UpdaterOptions options{.endpoints = {server_.url("/latest.json")},
                         .pubkey = release_.pubkey_setting(),
                         .currentVersion = "0.1.10",
                         .executable = executable_,
                         .maxPackageBytes = server_.package.size() - 1};
  Updater u(options);
  auto offer = u.check();
  ASSERT_TRUE(offer && offer->has_value());
  auto installed = u.download_and_install(**offer, [](const UpdateProgress&) {});
  ASSERT_FALSE(installed);
  // The whole text can be compared, as the address is known; it reports a download failure, so the
  // package did not get as far as the signature check.
  EXPECT_EQ(installed.error(), "update download failed: " + server_.url("/package") + ": the download is larger than allowed");
  EXPECT_EQ(read_file(executable_), "old program");
  EXPECT_TRUE(leftovers().empty());
}
