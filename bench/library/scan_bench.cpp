// scan_local_music over 2,000 tagged files against a bare loop that only reads the same
// files' tags and properties with TagLib on one thread, in one run: files/s of both and
// their ratio (scan_vs_bare: 2.0 means twice as fast as the bare loop). The scan reads on
// several threads, so its process CPU time (scan_cpu_vs_bare_cpu, below 1.0 when it costs
// more processor time in total) tells its cost apart from its speed. Wall time counts the
// waits for the database file and for a busy machine. The command also writes its answer,
// every track with its cover as JSON (answer_json_ms; command_vs_bare counts it with the
// scan). The copy of the database's log into its file runs in the background after the
// scan answers; copy_after_answer_ms is how long it went on after the answer.

#include <benchmark/benchmark.h>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "db/database.h"
#include "db/folder_scan.h"
#include "temp_dir.h"

using namespace morvanta;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A library as a user keeps it: Artist/Album/NN Title.ext, every accepted format, 3 s
// tracks, the FLAC, M4A and MP3 files with a 200x200 JPEG cover; each file its own tags.
std::vector<std::string> make_library(const fs::path& root) {
  fs::path templates = root / "templates";
  fs::create_directories(templates);
  const std::string cover_file = (templates / "cover.jpg").string();
  run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=200x200 -frames:v 1 '" + cover_file + "'");
  const std::string tone = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=3:sample_rate=44100 ";
  const std::string cover = "-i '" + cover_file + "' -map 0:a -map 1:v -c:v copy -disposition:v attached_pic ";
  const std::pair<const char*, std::string> formats[] = {
      {"flac", cover + "-sample_fmt s16"}, {"m4a", cover + "-c:a aac"},   {"mp3", cover + "-c:a libmp3lame"},
      {"ogg", "-c:a libvorbis"},           {"opus", "-c:a libopus"},      {"wav", "-c:a pcm_s16le"},
      {"aiff", "-c:a pcm_s16be"}};
  for (const auto& [ext, options] : formats) run(tone + options + " '" + (templates / "t.").string() + ext + "'");

  fs::path music = root / "music";
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    const int album = i / 10, artist = album / 10;
    fs::path folder = music / ("Artist " + std::to_string(artist)) / ("Album " + std::to_string(album));
    fs::create_directories(folder);
    const char* ext = formats[album % std::size(formats)].first;
    fs::path file = folder / (std::to_string(i % 10 + 1) + " Track " + std::to_string(i) + "." + ext);
    fs::copy_file(templates / (std::string("t.") + ext), file);
    TagLib::FileRef ref(file.c_str());
    ref.tag()->setTitle("Track " + std::to_string(i));
    ref.tag()->setArtist("Artist " + std::to_string(artist));
    ref.tag()->setAlbum("Album " + std::to_string(album));
    if (!ref.save()) throw std::runtime_error("cannot tag " + file.string());
    files.push_back(file.string());
  }
  return files;
}

std::size_t read_tags_bare(const std::vector<std::string>& files) {
  std::size_t read = 0;
  for (const std::string& file : files) {
    TagLib::FileRef ref(file.c_str());
    if (ref.isNull() || !ref.tag() || !ref.audioProperties()) continue;
    auto title = ref.tag()->title(), artist = ref.tag()->artist(), album = ref.tag()->album();
    int length = ref.audioProperties()->lengthInMilliseconds();
    benchmark::DoNotOptimize(title);
    benchmark::DoNotOptimize(artist);
    benchmark::DoNotOptimize(album);
    benchmark::DoNotOptimize(length);
    ++read;
  }
  return read;
}

struct Clocks {
  double wall = 0, cpu = 0;
};

Clocks now() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
          static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9};
}

void add_since(Clocks& total, const Clocks& start) {
  Clocks end = now();
  total.wall += end.wall - start.wall;
  total.cpu += end.cpu - start.cpu;
}

// Built once for both benchmarks.
struct Library {
  test_support::TempDir dir;
  std::vector<std::string> files = make_library(dir.path());
  fs::path music() const { return dir.path() / "music"; }
};

const Library& library() {
  static const Library built;
  return built;
}

// `fresh`: a new database each round, so every file is a new row (a first scan); otherwise
// one database scanned again and again (a rescan of a known library).
void scan_against_bare_loop(benchmark::State& state, bool fresh) {
  const std::vector<std::string>& files = library().files;
  const std::string music = library().music().string();
  read_tags_bare(files);  // warm the page cache for both sides
  const fs::path data = library().dir.path() / (fresh ? "first" : "again");
  auto kept = Database::open(data / "morvanta.db");
  if (!kept) return state.SkipWithError(kept.error().c_str());
  if (!fresh && !scan_local_music(**kept, music)) return state.SkipWithError("the first scan failed");
  Clocks scan, json, copy, bare;
  int round = 0;
  for (auto _ : state) {
    auto db = kept;
    if (fresh) db = Database::open(data / std::to_string(round++) / "morvanta.db");
    if (!db) return state.SkipWithError(db.error().c_str());
    Clocks start = now();
    auto tracks = scan_local_music(**db, music);
    add_since(scan, start);
    if (!tracks || tracks->size() != files.size()) return state.SkipWithError("the scan missed files");
    start = now();
    std::string answer = tracks_to_json(std::move(*tracks));
    add_since(json, start);
    benchmark::DoNotOptimize(answer);
    // The log's copy into the file runs after the answer: timed on its own, never beside the bare loop.
    start = now();
    (*db)->wait_for_checkpoint();
    add_since(copy, start);

    start = now();
    if (read_tags_bare(files) != files.size()) return state.SkipWithError("the bare loop missed files");
    add_since(bare, start);
  }
  double total = static_cast<double>(files.size() * state.iterations());
  state.counters["scan_files_per_s"] = total / scan.wall;
  state.counters["bare_files_per_s"] = total / bare.wall;
  state.counters["scan_vs_bare"] = bare.wall / scan.wall;
  state.counters["scan_cpu_vs_bare_cpu"] = bare.cpu / scan.cpu;
  state.counters["answer_json_ms"] = json.wall * 1e3 / static_cast<double>(state.iterations());
  state.counters["command_vs_bare"] = bare.wall / (scan.wall + json.wall);
  state.counters["copy_after_answer_ms"] = copy.wall * 1e3 / static_cast<double>(state.iterations());
}

void FirstScanAgainstBareTagLoop(benchmark::State& state) { scan_against_bare_loop(state, true); }
void RescanAgainstBareTagLoop(benchmark::State& state) { scan_against_bare_loop(state, false); }
BENCHMARK(FirstScanAgainstBareTagLoop)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RescanAgainstBareTagLoop)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
