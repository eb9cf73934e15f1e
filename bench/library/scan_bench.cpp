// scan_local_music over 2,000 tagged files against a bare loop that only reads the same
// files' tags and properties with TagLib, in one run: files/s of both and their ratio
// (scan_vs_bare: 1.0 means as fast as the bare loop). Wall time counts the waits for
// the database file; thread CPU time is the steadier figure on a busy machine.

#include <benchmark/benchmark.h>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <stdexcept>
#include <string>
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

// Five small templates (two with a cover), copied into 40 album folders and each given its own tags.
std::vector<std::string> make_library(const fs::path& root) {
  fs::path templates = root / "templates";
  fs::create_directories(templates);
  std::string tone = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=1:sample_rate=44100 ";
  std::string cover = "-i '" + (templates / "cover.png").string() + "' -map 0:a -map 1:v -c:v copy -disposition:v attached_pic ";
  run("ffmpeg -nostdin -v error -y -f lavfi -i color=blue:s=64x64 -frames:v 1 '" + (templates / "cover.png").string() + "'");
  run(tone + cover + "-sample_fmt s16 '" + (templates / "t.flac").string() + "'");
  run(tone + cover + "-c:a aac '" + (templates / "t.m4a").string() + "'");
  run(tone + "-c:a libmp3lame '" + (templates / "t.mp3").string() + "'");
  run(tone + "-c:a libvorbis '" + (templates / "t.ogg").string() + "'");
  run(tone + "'" + (templates / "t.wav").string() + "'");
  const char* extensions[] = {"flac", "m4a", "mp3", "ogg", "wav"};

  fs::path music = root / "music";
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    fs::path album = music / ("album" + std::to_string(i % 40));
    fs::create_directories(album);
    const char* ext = extensions[i % 5];
    fs::path file = album / ("track" + std::to_string(i) + "." + ext);
    fs::copy_file(templates / (std::string("t.") + ext), file);
    TagLib::FileRef ref(file.c_str());
    ref.tag()->setTitle("Track " + std::to_string(i));
    ref.tag()->setArtist("Artist " + std::to_string(i % 97));
    ref.tag()->setAlbum("Album " + std::to_string(i % 40));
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
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
          static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9};
}

void add_since(Clocks& total, const Clocks& start) {
  Clocks end = now();
  total.wall += end.wall - start.wall;
  total.cpu += end.cpu - start.cpu;
}

void ScanAgainstBareTagLoop(benchmark::State& state) {
  test_support::TempDir dir;
  std::vector<std::string> files = make_library(dir.path());
  read_tags_bare(files);  // warm the page cache for both sides
  Clocks scan, bare;
  int round = 0;
  for (auto _ : state) {
    // A fresh database each round: every file is a new row.
    auto db = Database::open(dir.path() / ("db" + std::to_string(round++)) / "morvanta.db");
    if (!db) return state.SkipWithError(db.error().c_str());
    Clocks start = now();
    auto tracks = scan_local_music(**db, (dir.path() / "music").string());
    add_since(scan, start);
    if (!tracks || tracks->size() != files.size()) return state.SkipWithError("the scan missed files");

    start = now();
    if (read_tags_bare(files) != files.size()) return state.SkipWithError("the bare loop missed files");
    add_since(bare, start);
  }
  double total = static_cast<double>(files.size() * state.iterations());
  state.counters["scan_files_per_s"] = total / scan.wall;
  state.counters["bare_files_per_s"] = total / bare.wall;
  state.counters["scan_vs_bare"] = bare.wall / scan.wall;
  state.counters["scan_cpu_files_per_s"] = total / scan.cpu;
  state.counters["bare_cpu_files_per_s"] = total / bare.cpu;
  state.counters["scan_vs_bare_cpu"] = bare.cpu / scan.cpu;
}
BENCHMARK(ScanAgainstBareTagLoop)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
