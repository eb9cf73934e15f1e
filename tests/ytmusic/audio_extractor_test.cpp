// The audio extractor against a fake yt-dlp script and a fake release server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "fake_site.h"
#include "fake_ytdlp.h"
#include "process_state.h"
#include "common/version.h"
#include "temp_dir.h"
#include "ytmusic/audio_extractor.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using test_support::eventually;
using test_support::sha256_hex;
using test_support::FakeYtDlp;
using test_support::write_sized;
using tubelink::testing::Answer;
using tubelink::testing::AnswerGate;
using tubelink::testing::FakeSite;

// The three paths are one chain: a request for the latest asset is redirected to the tagged one,
// and the digest list is asked for in that same tag's folder. Tests count and order the requests
// by these paths.
constexpr const char* kLatest = "/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux";
constexpr const char* kTagged = "/yt-dlp/yt-dlp/releases/download/2099.01.01/yt-dlp_linux";
constexpr const char* kSums = "/yt-dlp/yt-dlp/releases/download/2099.01.01/SHA2-256SUMS";

// The order of the members matters: ytdlp and out are built from dir.path(), so dir must be
// declared before them. Destruction runs the other way round, so the folder outlives what works in
// it.
struct ExtractorRig {
  test_support::TempDir dir;
  FakeSite release;
  MusicService music;
  FakeYtDlp ytdlp;
  fs::path out;

  ExtractorRig() : ytdlp(dir.path() / "bin"), out(dir.path() / "stream_cache") {
    // This is the folder the fake program was given too. What a scenario writes to "$dir" is
    // therefore read back by the tests from engineDir, as with "during", "child" and "argv.1".
    music.engineDir = dir.path() / "bin";
    music.extractor.releaseSite = release.base();
    music.extractor.musicSite = "https://music.example";
  }

  // The latest release redirects to its tag, where the script and the digest list lie.
  void serve_release(const std::string& sums) {
    // The Location is a bare path, so it resolves against the release site itself. The failure
    // cases below use absolute plain-http addresses instead, and those are refused.
    release.on(kLatest, Answer{302, "", "text/plain", {{"Location", kTagged}}});
    release.on(kTagged, Answer{200, test_support::fake_ytdlp_script(), "application/octet-stream"});
    release.on(kSums, Answer{200, sums, "text/plain"});
  }
  // The release as above, its asset held until the gate opens.
  void serve_release_holding_the_asset(const AnswerGate& gate) {
    // The held answer has to be registered after serve_release, which sets a plain answer for the
    // same path; the later one must win. The failure cases rely on the same order.
    serve_release(good_sums());
    release.on(kTagged, gate.held(Answer{200, test_support::fake_ytdlp_script(), "application/octet-stream"}));
  }
  std::string good_sums() const {
    // The right line stands between two whose names resemble it: "yt-dlp" is a prefix of the
    // asset's name, "yt-dlp_linux.zip" extends it. Both carry other digests, so taking the first
    // line or matching part of a name would fail the check.
    std::string script = test_support::fake_ytdlp_script();
    return "0000000000000000000000000000000000000000000000000000000000000000  yt-dlp\n" + sha256_hex(script) +
           "  yt-dlp_linux\n1111111111111111111111111111111111111111111111111111111111111111  yt-dlp_linux.zip\n";
  }
};

TEST(EnsureExtractorTest, FetchesTheTaggedAssetChecksItAndInstallsIt0755) {
  ExtractorRig rig;
  rig.serve_release(rig.good_sums());
  auto path = ensure_extractor(rig.music);
  // The text after << is evaluated only when the assertion fails, so error() is not called on a
  // result that holds a value. The same pattern is used throughout.
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, rig.music.engineDir / "yt-dlp");
  EXPECT_EQ(test_support::read_file(*path), test_support::fake_ytdlp_script());
  struct stat st {};
  ASSERT_EQ(::stat(path->c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // Nothing but the program is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(rig.music.engineDir), fs::directory_iterator()), 1);

  std::vector<std::string> paths;
  for (const auto& seen : rig.release.seen()) {
    paths.push_back(seen.path);
    EXPECT_EQ(seen.headers.find("User-Agent")->second, "Morvanta/" + std::string(kAppVersion));
  }
  // The order is part of the expectation: the tag is learnt from the first answer, and the digest
  // list is fetched after the asset.
  EXPECT_EQ(paths, (std::vector<std::string>{kLatest, kTagged, kSums}));

  // Installed: the next call asks nothing.
  ASSERT_TRUE(ensure_extractor(rig.music));
  // This holds because the installed script is larger than 1000000 bytes. A file of that size or
  // less counts as not installed and would be fetched again, as a test below shows.
  EXPECT_EQ(rig.release.seen().size(), 3u);
}

// One way for the fetch to fail: serve prepares the release server or the limits on a fresh rig,
// and error is the whole message expected, not a part of it.
struct FetchFailureCase {
  const char* name;
  std::function<void(ExtractorRig&)> serve;
  const char* error;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const FetchFailureCase& c, std::ostream* os) { *os << c.name; }

class EnsureExtractorFailureTest : public ::testing::TestWithParam<FetchFailureCase> {};

TEST_P(EnsureExtractorFailureTest, WritesNothing) {
  ExtractorRig rig;
  GetParam().serve(rig);
  auto path = ensure_extractor(rig.music);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), GetParam().error);
  // No download, finished or partial, may stay behind a failure. is_empty throws for a folder that
  // does not exist, so the folder itself has to be there.
  EXPECT_TRUE(fs::is_empty(rig.music.engineDir));
}

// Each case changes one thing in an otherwise good release, so the message can be tied to that
// step. The last lambda turns the case's name into the test's name, which has to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Releases, EnsureExtractorFailureTest,
    ::testing::Values(
        FetchFailureCase{"asset_404", [](ExtractorRig& r) { r.release.on(kLatest, Answer{404, "missing"}); },
                         "yt-dlp download HTTP 404 Not Found"},
        FetchFailureCase{"unknown_status",
                         [](ExtractorRig& r) {
                           r.serve_release(r.good_sums());
                           // The redirect still works here; only the asset's own answer is
                           // replaced. A status without a standard reason phrase must still give a
                           // readable message.
                           r.release.on(kTagged, Answer{599, ""});
                         },
                         "yt-dlp download HTTP 599 <unknown status code>"},
        FetchFailureCase{"no_line_for_the_asset",
                         [](ExtractorRig& r) {
                           // Names that merely contain the asset's name do not count.
                           std::string digest = sha256_hex(test_support::fake_ytdlp_script());
                           // The digests are the right ones for the script, so only the comparison
                           // of the whole name can reject these lines. A search for "yt-dlp_linux"
                           // as a substring would accept the first.
                           r.serve_release(digest + "  yt-dlp_linux.zip\n" + digest + "  yt-dlp_linux_aarch64\n" +
                                           digest + "  yt-dlp\n");
                         },
                         "Downloaded yt-dlp engine does not match its published checksum: the checksum list has no "
                         "line for yt-dlp_linux"},
        FetchFailureCase{"wrong_digest",
                         [](ExtractorRig& r) {
                           r.serve_release(sha256_hex("something else") + "  yt-dlp_linux\n");
                         },
                         "Downloaded yt-dlp engine does not match its published checksum: its SHA-256 differs"},
        FetchFailureCase{"redirect_to_plain_http",
                         [](ExtractorRig& r) {
                           r.serve_release(r.good_sums());
                           // This first redirect is refused with a message that names its target,
                           // while the redirects of the tagged asset and of the digest list below
                           // end as an error of the request.
                           r.release.on(kLatest, Answer{302, "", "text/plain",
                                                        {{"Location", "http://release.example/yt-dlp_linux"}}});
                         },
                         "Failed to download yt-dlp engine: refusing the redirect to "
                         "http://release.example/yt-dlp_linux: not an https address"},
        FetchFailureCase{"tagged_asset_redirects_to_plain_http",
                         [](ExtractorRig& r) {
                           r.serve_release(r.good_sums());
                           // The target exists on the fake server and would answer 200. Were the
                           // redirect followed, the digest list would arrive as the program and
                           // the message would be about a differing SHA-256, so the text tells the
                           // two apart.
                           r.release.on(kTagged, Answer{302, "", "text/plain", {{"Location", r.release.base() + kSums}}});
                         },
                         "Failed to download yt-dlp engine: error sending request: refused a redirect to a "
                         "plain-http address"},
        FetchFailureCase{"checksum_list_redirects_to_plain_http",
                         [](ExtractorRig& r) {
                           r.serve_release(r.good_sums());
                           // Here too the target would answer 200, so the failure comes from the
                           // refusal. The asset has already been downloaded at this point, yet
                           // without a digest to compare it with it is not installed.
                           r.release.on(kSums, Answer{302, "", "text/plain", {{"Location", r.release.base() + kTagged}}});
                         },
                         "Downloaded yt-dlp engine does not match its published checksum: the checksum list could "
                         "not be fetched: error sending request: refused a redirect to a plain-http address"},
        FetchFailureCase{"asset_larger_than_allowed",
                         [](ExtractorRig& r) {
                           r.serve_release(r.good_sums());
                           // The script is larger than this limit while its digest is right, so
                           // the size check has to end the download by itself.
                           r.music.extractor.maxDownloadBytes = 1000000;
                         },
                         "Failed to download yt-dlp engine: the download is larger than 1000000 bytes"},
        FetchFailureCase{"checksum_list_404",
                         [](ExtractorRig& r) {
                           r.serve_release("");
                           r.release.on(kSums, Answer{404, ""});
                         },
                         "Downloaded yt-dlp engine does not match its published checksum: the checksum list "
                         "answered HTTP 404 Not Found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnsureExtractorTest, ASmallFileIsFetchedAgainALargerOneIsUsed) {
  ExtractorRig rig;
  rig.serve_release(rig.good_sums());
  // Size alone decides whether the program counts as installed: this filler is no yt-dlp, but at
  // 1000001 bytes it is used and the server hears nothing.
  write_sized(rig.music.engineDir / "yt-dlp", 1000001);
  ASSERT_TRUE(ensure_extractor(rig.music));
  EXPECT_TRUE(rig.release.seen().empty());

  // One byte less falls on the other side: exactly 1000000 bytes is too small, so the file is
  // fetched again and replaced by the real script.
  write_sized(rig.music.engineDir / "yt-dlp", 1000000);
  ASSERT_TRUE(ensure_extractor(rig.music));
  EXPECT_EQ(rig.release.seen(kTagged).size(), 1u);
  EXPECT_EQ(test_support::read_file(rig.music.engineDir / "yt-dlp"), test_support::fake_ytdlp_script());
}

// The first caller's fetch is held until the second caller waits too.
TEST(EnsureExtractorTest, TwoCallersFetchOnce) {
  ExtractorRig rig;
  AnswerGate gate;
  rig.serve_release_holding_the_asset(gate);
  // The ids are plain values written by the threads. Each is stored before the atomic counter goes
  // up, and the check below reads them only once the counter has reached 2, so no read races with
  // a write.
  std::vector<pid_t> callers(2);
  std::atomic<std::size_t> started{0};
  std::vector<tl::expected<fs::path, std::string>> results(callers.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < callers.size(); ++i)
    threads.emplace_back([&, i] {
      callers[i] = gettid();
      ++started;
      results[i] = ensure_extractor(rig.music);
    });
  // The result is kept and checked only after the joins. An ASSERT here would return from the test
  // with joinable threads, whose destructors end the process, and the gate would still be shut.
  const bool both_waiting = eventually([&] {
    return started == callers.size() && !rig.release.seen(kTagged).empty() &&
           std::all_of(callers.begin(), callers.end(), tubelink::testing::thread_is_waiting);
  });
  gate.open();
  for (auto& t : threads) t.join();
  EXPECT_TRUE(both_waiting) << "the callers never overlapped";
  for (const auto& r : results) ASSERT_TRUE(r) << r.error();
  // One request for each path proves the sharing. The second caller got its result from the first
  // one's fetch, not from a file it found installed, as both were waiting before the gate opened.
  EXPECT_EQ(rig.release.seen(kLatest).size(), 1u);
  EXPECT_EQ(rig.release.seen(kTagged).size(), 1u);
}

// The fetch is held; a second caller that stops waiting leaves at once, without a
// lock held for the fetch's length.
TEST(EnsureExtractorTest, ACallerWaitingForAnotherCallersFetchLeavesWhenItStops) {
  ExtractorRig rig;
  AnswerGate gate;
  rig.serve_release_holding_the_asset(gate);
  auto first = std::async(std::launch::async, [&] { return ensure_extractor(rig.music); });
  // The asset's request shows that the first caller is inside the fetch. Started earlier, the
  // second caller could become the one that begins it, and the test would cover another case.
  ASSERT_TRUE(eventually([&] { return !rig.release.seen(kTagged).empty(); }));
  std::atomic<bool> stop{false};
  auto second =
      std::async(std::launch::async, [&] { return ensure_extractor(rig.music, [&] { return stop.load(); }); });
  // Installs are shared by the path of the program, so the same string has to be built here. A
  // count of 2 means that the second caller has joined and is not merely about to.
  ASSERT_TRUE(eventually([&] { return rig.music.installs.callers((rig.music.engineDir / "yt-dlp").string()) == 2; }));
  stop = true;
  // The gate is still shut, so this returns only if the second caller does not wait for the fetch
  // to end.
  auto left = second.get();
  ASSERT_FALSE(left);
  EXPECT_EQ(left.error(), kExtractionStoppedText);
  gate.open();
  auto installed = first.get();
  ASSERT_TRUE(installed) << installed.error();
}

// A play that started the fetch and was overtaken leaves at once; the fetch goes on for
// the prefetch that waits for it too.
TEST(EnsureExtractorTest, TheCallerThatStartedTheFetchLeavesItToTheOthers) {
  ExtractorRig rig;
  AnswerGate gate;
  rig.serve_release_holding_the_asset(gate);
  std::atomic<bool> overtaken{false};
  auto play = std::async(std::launch::async, [&] {
    // Nothing is installed yet, so extract_audio has to fetch the program first. The play is held
    // in that step and not in a run of yt-dlp.
    return extract_audio(rig.music, "videoPlayed", rig.out, "videoPlayed", [&] { return overtaken.load(); });
  });
  ASSERT_TRUE(eventually([&] { return !rig.release.seen(kTagged).empty(); }));
  // The scenario is for run 1, which is the prefetch's: the play leaves during the fetch and never
  // starts the program. The last check, one run in all, confirms it.
  rig.ytdlp.scenario(1, "make m4a 9000");
  auto prefetch = std::async(std::launch::async,
                             [&] { return extract_audio(rig.music, "videoNext", rig.out, "videoNext"); });
  ASSERT_TRUE(eventually([&] { return rig.music.installs.callers((rig.music.engineDir / "yt-dlp").string()) == 2; }));
  overtaken = true;
  // The outcome is stored so that the gate can open before the assertion. A future from std::async
  // waits for its thread when destroyed, so a failing test that returned with the gate shut could
  // hang instead of reporting.
  const bool left = play.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  gate.open();
  ASSERT_TRUE(left) << "the play stayed in the fetch it started";
  auto played = play.get();
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error(), kExtractionStoppedText);
  auto next = prefetch.get();
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(next->path, rig.out / "videoNext.m4a");
  EXPECT_EQ(rig.release.seen(kTagged).size(), 1u);
  EXPECT_EQ(rig.ytdlp.runs(), 1);
}

// The release server holds its answer; quitting ends the fetch without waiting for it.
TEST(EnsureExtractorTest, QuittingEndsAFetchUnderWay) {
  ExtractorRig rig;
  AnswerGate gate;
  rig.serve_release_holding_the_asset(gate);
  auto call = std::async(std::launch::async,
                         [&] { return extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, "dQw4w9WgXcQ"); });
  ASSERT_TRUE(eventually([&] { return !rig.release.seen(kTagged).empty(); }));
  rig.music.stop_extractions();
  const bool ended = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  gate.open();
  ASSERT_TRUE(ended) << "the fetch ran on after quitting";
  auto audio = call.get();
  ASSERT_FALSE(audio);
  EXPECT_EQ(audio.error(), kExtractionStoppedText);
  // The download was cut off halfway, and nothing of it may be left for a later call to take for
  // the program.
  EXPECT_TRUE(fs::is_empty(rig.music.engineDir));
}

// Extraction with the script installed.
struct InstalledRig : ExtractorRig {
  // The base has set up its folders by the time this body runs. With the script in place, the
  // calls go straight to the run and ask nothing of the release server.
  InstalledRig() { ytdlp.install(); }
  // An empty base stands for the id, so this helper cannot pass an empty file name on. The test of
  // refused names calls extract_audio directly for that reason.
  tl::expected<ExtractedAudio, std::string> extract(std::string id = "dQw4w9WgXcQ", std::string base = "") {
    return extract_audio(music, id, out, base.empty() ? id : base);
  }
  // The key under which the extractions of the default output are shared.
  std::string extraction_key() const { return (fs::weakly_canonical(out) / "dQw4w9WgXcQ").string(); }
};

// The names in a folder, sorted.
std::vector<std::string> sorted_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The arguments of a first run, in order. There are 13 of them, so after with_tail "-o" is at
// index 13 and its template at index 14, which the percent test reads directly.
const std::vector<std::string> kPrimary{"--js-runtimes", "node", "--js-runtimes", "deno", "--concurrent-fragments",
                                        "4", "--socket-timeout", "12", "-f",
                                        "bestaudio[ext=m4a]/bestaudio[acodec^=mp4a]/bestaudio", "--no-playlist",
                                        "--no-part", "--quiet"};
// The arguments of the second run, made when the first failed or left no usable file. They drop
// the two --js-runtimes pairs and the acodec choice in the format and keep the rest.
const std::vector<std::string> kFallback{"--concurrent-fragments", "4", "--socket-timeout", "12", "-f",
                                         "bestaudio[ext=m4a]/bestaudio", "--no-playlist", "--no-part", "--quiet"};

// The "--" ends the options, so what follows is taken as an address whatever it begins with. The
// set is taken by value, which leaves the shared constants as they are.
std::vector<std::string> with_tail(std::vector<std::string> set, const std::string& tmpl, const std::string& url) {
  set.insert(set.end(), {"-o", tmpl, "--", url});
  return set;
}

// The -o value a run got: its folder (with "%" doubled) and a hidden staging name.
bool is_staging_template(const std::string& value, const std::string& escapedFolder) {
  std::string prefix = escapedFolder + "/.incomplete-";
  // The size is fixed: the prefix, 16 characters that stand for the base name, and the 8
  // characters of ".%(ext)s". The title or id of a track therefore does not show in the name of an
  // unfinished file.
  return value.size() == prefix.size() + 16 + 8 && value.starts_with(prefix) && value.ends_with(".%(ext)s");
}

// The run's arguments with the template checked and replaced by "TEMPLATE".
std::vector<std::string> checked_argv(const FakeYtDlp& ytdlp, int run, const fs::path& out) {
  auto argv = ytdlp.argv(run);
  for (std::size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == "-o") {
      // The folder is passed without doubling its percent signs, so this helper fits folders that
      // have none. The value is then replaced, as the expected lists hold a fixed word in its
      // place.
      EXPECT_TRUE(is_staging_template(argv[i + 1], out.string())) << argv[i + 1];
      argv[i + 1] = "TEMPLATE";
    }
  return argv;
}

TEST(ExtractAudioTest, RunsThePrimarySetAndAnswersTheM4aFile) {
  InstalledRig rig;
  rig.ytdlp.scenario(1, "make m4a 9000");
  auto audio = rig.extract();
  ASSERT_TRUE(audio) << audio.error();
  // The last value goes with the kind of file: these tests expect 140 for m4a and 160 for webm,
  // mp3 and opus.
  EXPECT_EQ(*audio, (ExtractedAudio{rig.out / "dQw4w9WgXcQ.m4a", "m4a", 140}));
  EXPECT_EQ(rig.ytdlp.runs(), 1);
  EXPECT_EQ(checked_argv(rig.ytdlp, 1, rig.out),
            with_tail(kPrimary, "TEMPLATE", "https://music.example/watch?v=dQw4w9WgXcQ"));
}

TEST(ExtractAudioTest, TheFileAppearsUnderItsNameOnlyWhenComplete) {
  InstalledRig rig;
  // What a reader of the folder sees while the run writes.
  rig.ytdlp.scenario(1, "make webm 9000; make m4a 8000; ls -A \"$(dirname \"$out\")\" > \"$dir/during\"");
  auto audio = rig.extract();
  ASSERT_TRUE(audio) << audio.error();
  std::string during = test_support::read_file(rig.music.engineDir / "during");
  EXPECT_EQ(during.find("dQw4w9WgXcQ"), std::string::npos) << during;
  // The two lines are the staged webm and m4a. ls -A lists hidden names but leaves out "." and
  // "..", and its output goes to "$dir", outside the folder it lists.
  EXPECT_EQ(std::count(during.begin(), during.end(), '\n'), 2) << during;
  // m4a is preferred over webm, but at 8000 bytes it is not above the 8192 a result needs, so the
  // webm of 9000 answers. The rejected m4a is removed and not left under any name.
  EXPECT_EQ(audio->path, rig.out / "dQw4w9WgXcQ.webm");
  EXPECT_EQ(sorted_names(rig.out), std::vector<std::string>{"dQw4w9WgXcQ.webm"});
}

// yt-dlp keeps an output file that exists: the second run must not find the first's.
TEST(ExtractAudioTest, AFailedRunsPartialFileIsNeverTheNextRunsResult) {
  InstalledRig rig;
  // At 20000 bytes the file would pass the size check, so it is the exit code that discards it.
  // The second run writes a different size, which shows whose file is answered.
  rig.ytdlp.scenario(1, "make m4a 20000; exit 1");
  rig.ytdlp.scenario(2, "make m4a 50000");
  auto audio = rig.extract();
  ASSERT_TRUE(audio) << audio.error();
  EXPECT_EQ(rig.ytdlp.runs(), 2);
  EXPECT_EQ(fs::file_size(audio->path), 50000u);
}

// What a killed program left under the staging name: its output and yt-dlp's pieces.
TEST(ExtractAudioTest, WhatAKilledRunLeftGoesBeforeTheNextRunOfThatName) {
  InstalledRig rig;
  fs::create_directories(rig.out);
  // The staging name is derived from the base name alone, so a later call for the same output can
  // work out what a killed one left behind.
  const std::string staged = staging_name("dQw4w9WgXcQ");
  for (std::string name : {staged + ".m4a", staged + ".m4a.ytdl", staged + ".m4a.part-Frag3", staged + ".webm"})
    write_sized(rig.out / name, 20000);
  // Belongs to another base name, so this call must leave it alone: it could be the output of a
  // run still going on.
  write_sized(rig.out / (staging_name("other") + ".m4a"), 20000);
  rig.ytdlp.scenario(1, "make m4a 30000");
  auto audio = rig.extract();
  ASSERT_TRUE(audio) << audio.error();
  EXPECT_EQ(fs::file_size(audio->path), 30000u);
  EXPECT_EQ(sorted_names(rig.out), (std::vector<std::string>{staging_name("other") + ".m4a", "dQw4w9WgXcQ.m4a"}));
}

TEST(RemoveStagedLeftoversTest, RemovesStagingFilesOnly) {
  test_support::TempDir dir;
  const std::string staged = staging_name("any base name");
  const std::vector<std::string> gone{staged + ".m4a", staged + ".m4a.ytdl", staging_name("x") + ".webm.part-Frag1"};
  // Each name misses the staging form by one thing: no 16 hex digits, capital letters, only 15
  // digits, no extension after the digits, or no prefix at all. Such files may be the user's own
  // and have to stay.
  const std::vector<std::string> kept{".incomplete-notes.txt", ".incomplete-0123456789ABCDEF.m4a",
                                      ".incomplete-0123456789abcde.m4a", staged, "song.m4a", ".hidden"};
  for (const auto& name : gone) write_sized(dir.path() / name, 10);
  for (const auto& name : kept) write_sized(dir.path() / name, 10);
  remove_staged_leftovers(dir.path());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_names(dir.path()), expected);
}

// No run, and no fetch of the extractor either: nothing is installed or served here.
TEST(ExtractAudioTest, AFinishedFileIsAnsweredWithoutARun) {
  ExtractorRig rig;
  fs::create_directories(rig.out);
  // 8193 is the smallest size that counts as finished. The opus file is larger, yet the webm is
  // answered, so size does not choose between finished files.
  write_sized(rig.out / "dQw4w9WgXcQ.webm", 8193);
  write_sized(rig.out / "dQw4w9WgXcQ.opus", 9000);
  write_sized(rig.out / "dQw4w9WgXcQ.m4a", 8192);  // a leftover, deleted
  auto audio = extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, "dQw4w9WgXcQ");
  ASSERT_TRUE(audio) << audio.error();
  EXPECT_EQ(*audio, (ExtractedAudio{rig.out / "dQw4w9WgXcQ.webm", "webm", 160}));
  EXPECT_FALSE(fs::exists(rig.out / "dQw4w9WgXcQ.m4a"));
  EXPECT_TRUE(rig.release.seen().empty());
}

TEST(ExtractAudioTest, AFailedRunLeavesNoPartialFile) {
  InstalledRig rig;
  // Both files are above the size limit, and both runs fail. Neither file may stay, be it under
  // its staging name or its final one.
  rig.ytdlp.scenario(1, "make m4a 20000; exit 1");
  rig.ytdlp.scenario(2, "make opus 20000; exit 1");
  ASSERT_FALSE(rig.extract());
  EXPECT_TRUE(fs::is_empty(rig.out));
}

// One call with its scripted runs. before may place files in the output folder ahead of the call,
// and error is compared only when answer is empty.
struct RunCase {
  const char* name;
  std::vector<std::string> scenarios;  // one per run
  std::function<void(const fs::path& out)> before;
  int runs;
  std::optional<ExtractedAudio> answer;  // relative to the output folder
  const char* error;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ExtractAudioRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ExtractAudioRunTest, PicksTheResultOrTheMessage) {
  InstalledRig rig;
  const RunCase& c = GetParam();
  // The fake numbers its runs from 1, while the list starts at 0.
  for (std::size_t i = 0; i < c.scenarios.size(); ++i) rig.ytdlp.scenario(static_cast<int>(i + 1), c.scenarios[i]);
  fs::create_directories(rig.out);
  if (c.before) c.before(rig.out);
  auto audio = rig.extract("abc_DEF-123");
  EXPECT_EQ(rig.ytdlp.runs(), c.runs);
  if (c.answer) {
    ASSERT_TRUE(audio) << audio.error();
    EXPECT_EQ(*audio, (ExtractedAudio{rig.out / c.answer->path, c.answer->ext, c.answer->kbps}));
  } else {
    ASSERT_FALSE(audio);
    EXPECT_EQ(audio.error(), c.error);
  }
  // The first run's arguments are covered by a test of their own; here it matters that a retry
  // uses the fallback set and the same address.
  if (c.runs == 2) {
    EXPECT_EQ(checked_argv(rig.ytdlp, 2, rig.out),
              with_tail(kFallback, "TEMPLATE", "https://music.example/watch?v=abc_DEF-123"));
  }
}

// A result needs more than 8192 bytes: an m4a of 8192 gives way to an mp3 of 9000 in the same run.
// An exit code of 0 without a usable file also leads to the second run. When both fail, the first
// run's message survives a silent second one, and with no text at all the message stops after
// "failed". The 4000-byte flac is neither deleted nor answered.
INSTANTIATE_TEST_SUITE_P(
    Runs, ExtractAudioRunTest,
    ::testing::Values(
        RunCase{"small_m4a_then_mp3", {"make m4a 8192; make mp3 9000"}, nullptr, 1,
                ExtractedAudio{"abc_DEF-123.mp3", "mp3", 160}, ""},
        RunCase{"m4a_before_webm", {"make webm 9000; make m4a 9000"}, nullptr, 1,
                ExtractedAudio{"abc_DEF-123.m4a", "m4a", 140}, ""},
        RunCase{"error_line_survives_a_silent_second_run",
                {"echo 'WARNING: [youtube] slow' >&2; echo 'x ERROR: [youtube] abc_DEF-123: Video unavailable\r' >&2; "
                 "exit 1",
                 "exit 1"},
                nullptr, 2, std::nullopt,
                "Audio extraction failed: x ERROR: [youtube] abc_DEF-123: Video unavailable"},
        RunCase{"no_error_line_takes_the_trimmed_text", {"printf '  \\n  boom  \\n' >&2; exit 2", "exit 1"}, nullptr, 2,
                std::nullopt, "Audio extraction failed: boom"},
        RunCase{"both_silent", {"exit 1", "exit 1"}, nullptr, 2, std::nullopt, "Audio extraction failed"},
        RunCase{"first_run_leaves_nothing", {"exit 0", "make opus 50000"}, nullptr, 2,
                ExtractedAudio{"abc_DEF-123.opus", "opus", 160}, ""},
        RunCase{"larger_m4a_stays_and_answers_without_a_run",
                {"exit 1"},
                [](const fs::path& out) { write_sized(out / "abc_DEF-123.m4a", 8193); }, 0,
                ExtractedAudio{"abc_DEF-123.m4a", "m4a", 140}, ""},
        RunCase{"small_flac_is_kept_but_never_a_result", {"exit 0", "exit 0"},
                [](const fs::path& out) { write_sized(out / "abc_DEF-123.flac", 4000); }, 2, std::nullopt,
                "Audio extraction failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractAudioTest, SmallLeftoversOfTheCleanedKindsGoBeforeTheRun) {
  InstalledRig rig;
  fs::create_directories(rig.out);
  write_sized(rig.out / "dQw4w9WgXcQ.m4a", 8192);
  write_sized(rig.out / "dQw4w9WgXcQ.ogg", 10);
  write_sized(rig.out / "dQw4w9WgXcQ.webm", 10);
  write_sized(rig.out / "dQw4w9WgXcQ.flac", 4000);
  write_sized(rig.out / "other.m4a", 100);
  // The run sees what the clean-up left.
  rig.ytdlp.scenario(1, "ls \"$(dirname \"$out\")\" > \"$dir/seen\"; exit 1");
  rig.ytdlp.scenario(2, "exit 1");
  auto audio = rig.extract();
  ASSERT_FALSE(audio);
  // The m4a of exactly 8192 bytes went with the smaller ogg and webm. The flac is not of a cleaned
  // kind, and other.m4a has another base name. Plain ls hides names with a leading dot, so staged
  // files would not show here.
  EXPECT_EQ(test_support::read_file(rig.music.engineDir / "seen"), "dQw4w9WgXcQ.flac\nother.m4a\n");
}

TEST(ExtractAudioTest, AProgramThatCannotStartFailsAtOnce) {
  InstalledRig rig;
  // The size has to be above 1000000, or the file would be fetched again before the start is ever
  // tried.
  write_sized(rig.music.engineDir / "yt-dlp", 1000001);  // large, executable, but no program
  ::chmod((rig.music.engineDir / "yt-dlp").c_str(), 0755);
  auto audio = rig.extract();
  ASSERT_FALSE(audio);
  EXPECT_EQ(audio.error(), "Failed to launch audio extractor: Exec format error");
}

TEST(ExtractAudioTest, AHungRunIsStoppedWithItsChildren) {
  InstalledRig rig;
  // The message gives the limit in whole seconds, so 300 milliseconds reads as "0 seconds" in the
  // text expected below.
  rig.music.extractor.runLimit = std::chrono::milliseconds(300);
  rig.ytdlp.scenario(1, "sleep 30 & echo $! > \"$dir/child\"; wait");
  auto audio = rig.extract();
  ASSERT_FALSE(audio);
  EXPECT_EQ(audio.error(), "Audio extraction failed: yt-dlp did not finish within 0 seconds and was stopped");
  // A run stopped by the limit is not repeated with the fallback set, which would double the wait.
  EXPECT_EQ(rig.ytdlp.runs(), 1);
  std::string child = test_support::read_file(rig.music.engineDir / "child");
  ASSERT_FALSE(child.empty());
  int pid = std::stoi(child);
  // The backgrounded sleep went with its group.
  EXPECT_TRUE(eventually([&] { return test_support::process_gone(pid); }));
}

// A run that holds until the test writes "go", its backgrounded child's pid in "child".
constexpr const char* kHeldRun =
    "make m4a 20000; sleep 30 & echo $! > \"$dir/child.tmp\"; mv \"$dir/child.tmp\" \"$dir/child\"; "
    "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done; kill $!";

int held_child(const InstalledRig& rig) {
  std::string child = test_support::read_file(rig.music.engineDir / "child");
  return child.empty() ? 0 : std::stoi(child);
}

TEST(ExtractAudioTest, ACallThatStopsKillsItsRunAndLeavesNothing) {
  InstalledRig rig;
  rig.ytdlp.scenario(1, kHeldRun);
  std::atomic<bool> stop{false};
  auto call = std::async(std::launch::async, [&] {
    return extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, "dQw4w9WgXcQ", [&] { return stop.load(); });
  });
  // The child's pid shows that the run is under way with its file already written, so the stop has
  // something to kill and to clean up.
  ASSERT_TRUE(eventually([&] { return held_child(rig) != 0; }));
  stop = true;
  auto audio = call.get();
  ASSERT_FALSE(audio);
  EXPECT_EQ(audio.error(), kExtractionStoppedText);
  EXPECT_EQ(rig.ytdlp.runs(), 1);  // no second argument set
  EXPECT_TRUE(eventually([&] { return test_support::process_gone(held_child(rig)); }));
  // The caller left at once; the run cleans up behind it.
  EXPECT_TRUE(eventually([&] { return fs::is_empty(rig.out); }));
}

// A play overtaken while a prefetch of the same track waits on its run: the run goes on
// for the prefetch; it is killed only when every caller has stopped.
TEST(ExtractAudioTest, ASharedRunStopsOnlyWhenEveryCallerHasStopped) {
  InstalledRig rig;
  rig.ytdlp.scenario(1, kHeldRun);
  std::atomic<bool> firstStops{false}, secondStops{false};
  auto first = std::async(std::launch::async, [&] {
    return extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, "dQw4w9WgXcQ", [&] { return firstStops.load(); });
  });
  // Waiting for the run before the second call starts makes the first caller the one that began
  // it, which is the harder case: its leaving must not take the run along.
  ASSERT_TRUE(eventually([&] { return held_child(rig) != 0; }));
  auto second = std::async(std::launch::async, [&] {
    return extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, "dQw4w9WgXcQ", [&] { return secondStops.load(); });
  });
  const std::string key = rig.extraction_key();
  ASSERT_TRUE(eventually([&] { return rig.music.extractions.callers(key) == 2; }));

  firstStops = true;
  // The first caller started the run and leaves it at once.
  ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto a = first.get();
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), kExtractionStoppedText);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several rounds of the run's stop check
  // "go" is never written in this test, so the child can only vanish by being killed. Still there
  // after the pause, it shows that one caller's stop does not reach the shared run.
  EXPECT_FALSE(test_support::process_gone(held_child(rig)));
  secondStops = true;
  auto b = second.get();
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error(), kExtractionStoppedText);
  EXPECT_TRUE(eventually([&] { return test_support::process_gone(held_child(rig)); }));
}

TEST(ExtractAudioTest, AWaitingCallerThatStopsLeavesTheRunToTheOthers) {
  InstalledRig rig;
  rig.ytdlp.scenario(1, kHeldRun);
  auto first = std::async(std::launch::async, [&] { return rig.extract(); });
  ASSERT_TRUE(eventually([&] { return held_child(rig) != 0; }));
  std::atomic<bool> stop{false};
  auto second = std::async(std::launch::async, [&] {
    return extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, "dQw4w9WgXcQ", [&] { return stop.load(); });
  });
  const std::string key = rig.extraction_key();
  ASSERT_TRUE(eventually([&] { return rig.music.extractions.callers(key) == 2; }));
  stop = true;
  auto b = second.get();
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error(), kExtractionStoppedText);
  // The caller that left is no longer counted. This is read before "go" is written, while the run
  // is still held and the first caller must be waiting.
  EXPECT_EQ(rig.music.extractions.callers(key), 1u);
  test_support::write_text(rig.music.engineDir / "go", "");
  auto a = first.get();
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(fs::file_size(a->path), 20000u);
}

TEST(ExtractAudioTest, QuittingEndsEveryRunAndLaterCallsRefuse) {
  InstalledRig rig;
  rig.ytdlp.scenario(1, kHeldRun);
  auto call = std::async(std::launch::async, [&] { return rig.extract(); });
  ASSERT_TRUE(eventually([&] { return held_child(rig) != 0; }));
  rig.music.stop_extractions();
  auto audio = call.get();
  ASSERT_FALSE(audio);
  EXPECT_EQ(audio.error(), kExtractionStoppedText);
  EXPECT_TRUE(eventually([&] { return test_support::process_gone(held_child(rig)); }));
  // A different id has a key of its own and cannot pick up the ended run's result. It is refused
  // because quitting is lasting, and the run count stays at 1.
  auto later = rig.extract("otherVideo1");
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error(), kExtractionStoppedText);
  EXPECT_EQ(rig.ytdlp.runs(), 1);
}

// Runs are counted by the files they hold open; the numbering of the fake's runs may
// repeat when they start together, so every run has the same scenario.
TEST(ExtractAudioTest, AtMostAFewRunsAtOnceTheRestWait) {
  InstalledRig rig;
  // Two calls more than may run at once, so exactly two have to wait for a slot.
  const std::size_t calls = kExtractionRuns + 2;
  for (std::size_t i = 1; i <= calls; ++i)
    rig.ytdlp.scenario(static_cast<int>(i), "touch \"$dir/running.$$\"; "
                                            "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 3000 ]; do sleep 0.01; "
                                            "i=$((i+1)); done; rm \"$dir/running.$$\"; make m4a 9000");
  // Each script holds a file named after its shell's pid while it runs, so counting these files
  // gives the number of live runs without trusting the fake's own numbering.
  auto running = [&] {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(rig.music.engineDir))
      n += e.path().filename().string().starts_with("running.");
    return n;
  };
  std::vector<std::future<tl::expected<ExtractedAudio, std::string>>> results;
  // Every call has its own id and so its own output. With one id they would share a single run,
  // and the limit would not be reached.
  for (std::size_t i = 0; i < calls; ++i)
    results.push_back(std::async(std::launch::async, [&rig, i] { return rig.extract("video" + std::to_string(i)); }));
  ASSERT_TRUE(eventually([&] { return running() == kExtractionRuns; }));
  // Reaching the limit does not show that it holds; the pause gives a run too many the time to
  // appear before the count is taken again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(running(), kExtractionRuns);
  EXPECT_EQ(rig.music.runs.free_slots(), 0u);
  test_support::write_text(rig.music.engineDir / "go", "");
  for (auto& r : results) {
    // EXPECT and not ASSERT, so that every future is still collected after a failure.
    auto audio = r.get();
    EXPECT_TRUE(audio) << audio.error();
  }
  EXPECT_EQ(rig.music.runs.free_slots(), kExtractionRuns);
}

TEST(ExtractAudioTest, ARunThatWritesTooMuchIsStopped) {
  InstalledRig rig;
  // 2000000 bytes are well above the limit of 1048576, and they go to stderr, which counts as
  // output too. The run is stopped and not repeated with the fallback set.
  rig.ytdlp.scenario(1, "head -c 2000000 /dev/zero >&2; exit 1");
  auto audio = rig.extract();
  ASSERT_FALSE(audio);
  EXPECT_EQ(audio.error(), "Audio extraction failed: yt-dlp wrote more than 1048576 bytes of output and was stopped");
  EXPECT_EQ(rig.ytdlp.runs(), 1);
}

TEST(ExtractAudioTest, UnsafeIdsAndFileNamesNeverRun) {
  InstalledRig rig;
  for (std::string id : std::vector<std::string>{"", "../etc", "a b", "id;rm", std::string(65, 'a'), std::string("a\nb")}) {
    auto audio = extract_audio(rig.music, id, rig.out, "base");
    ASSERT_FALSE(audio);
    EXPECT_EQ(audio.error(), "Invalid YouTube Music video id: " + id);
  }
  // The string with the control character is put together from two literals because a hex escape
  // takes every hex digit after it: "\x01b" would be one character, 0x1b, and not 0x01 followed by
  // b.
  for (std::string base : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\x01") + "b",
                                                   std::string(kMaxBaseNameBytes + 1, 'a')}) {
    auto audio = extract_audio(rig.music, "dQw4w9WgXcQ", rig.out, base);
    ASSERT_FALSE(audio);
    EXPECT_EQ(audio.error(), "Invalid file name: " + base);
  }
  // The refusal comes before anything is started, so neither an id nor a name from these lists
  // reaches the program's arguments.
  EXPECT_EQ(rig.ytdlp.runs(), 0);
}

// File names hold 255 bytes: a base name of 250 takes every extension, one of 251 would
// fail its rename after the whole run.
TEST(ExtractAudioTest, ABaseNameIsTakenUpToTheLongestFileName) {
  InstalledRig rig;
  rig.ytdlp.scenario(1, "make webm 9000");
  // With ".webm" the name is 250 + 5 = 255 bytes, just what fits; 251 would make 256. While the
  // run writes, the length does not matter, as the staging name has a fixed size.
  auto longest = rig.extract("dQw4w9WgXcQ", std::string(250, 'a'));
  ASSERT_TRUE(longest) << longest.error();
  EXPECT_EQ(longest->path, rig.out / (std::string(250, 'a') + ".webm"));
  auto longer = rig.extract("dQw4w9WgXcQ", std::string(251, 'b'));
  ASSERT_FALSE(longer);
  EXPECT_EQ(longer.error(), "Invalid file name: " + std::string(251, 'b'));
  EXPECT_EQ(rig.ytdlp.runs(), 1);
}

TEST(ExtractAudioTest, APercentInTheFolderOrTheNameGivesTheFileWeLookFor) {
  InstalledRig rig;
  rig.out = rig.dir.path() / "100% Music";
  rig.ytdlp.scenario(1, "make m4a 9000");
  auto audio = rig.extract("dQw4w9WgXcQ", "100% Pure_dQw4w9WgXcQ");
  ASSERT_TRUE(audio) << audio.error();
  EXPECT_EQ(audio->path, rig.out / "100% Pure_dQw4w9WgXcQ.m4a");
  // The folder reaches yt-dlp with its percent sign doubled, since a single one would begin a
  // template field. The program turns it back into one, so the file lands in the folder that is
  // searched.
  EXPECT_TRUE(is_staging_template(rig.ytdlp.argv(1)[14], (rig.dir.path() / "100%% Music").string()))
      << rig.ytdlp.argv(1)[14];
}

TEST(OutputTemplateTest, DoublesEveryPercentBeforeTheExtensionField) {
  // A base name that looks like a field, "%(title)s", has to come out as plain text. The one
  // percent sign left single is that of the extension field added at the end.
  EXPECT_EQ(output_template("/a%b/c", "x%(title)s"), "/a%%b/c/x%%(title)s.%(ext)s");
}

TEST(ExtractAudioTest, TwoCallsForOneOutputShareOneRun) {
  InstalledRig rig;
  // The first run holds until the test lets it go.
  rig.ytdlp.scenario(1, "i=0; while [ ! -f \"$dir/go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; "
                        "make m4a 9000");
  auto first = std::async(std::launch::async, [&] { return rig.extract(); });
  // argv.1 appears once the first run has started, so the second call meets a run under way and no
  // finished file.
  ASSERT_TRUE(eventually([&] { return fs::exists(rig.music.engineDir / "argv.1"); }));
  auto second = std::async(std::launch::async, [&] { return rig.extract(); });
  const std::string key = rig.extraction_key();
  ASSERT_TRUE(eventually([&] { return rig.music.extractions.callers(key) == 2; }));
  // Released only after both callers are counted. Let go earlier, the second call could find the
  // finished file and return it without ever having shared the run.
  test_support::write_text(rig.music.engineDir / "go", "");
  auto a = first.get();
  auto b = second.get();
  ASSERT_TRUE(a) << a.error();
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(rig.ytdlp.runs(), 1);
}

TEST(ExtractorFailureTextTest, FirstErrorLineElseTrimmedText) {
  // The line ends at "\r\n" and neither character is kept. The warning before it and the second
  // error after it are left out.
  EXPECT_EQ(extractor_failure_text("WARNING: a\nERROR: one\r\nERROR: two\n"), "ERROR: one");
  EXPECT_EQ(extractor_failure_text("  \t just this \n"), "just this");
  EXPECT_EQ(extractor_failure_text(" \n\r\n"), "");
  // A byte that is not valid UTF-8 becomes U+FFFD, whose three bytes are EF BF BD, and the text
  // around it is kept. The message can then go into JSON or be shown as it is.
  EXPECT_EQ(extractor_failure_text("bad \xff byte"), "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace morvanta
