#pragma once
// A stand-in for yt-dlp: a shell script (padded past the size an installed extractor
// must have) that logs each run's arguments to argv.<n> beside itself, runs the
// scenario file run<n> if there is one, and otherwise exits 0 without output. A
// scenario calls `make EXT SIZE` or `copy FILE EXT` to write the output file yt-dlp
// would write. Like yt-dlp with --no-part, an output file that already exists counts
// as downloaded: the run ends there with exit code 0 and leaves the file as it is.

#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_site.h"
#include "fixture_text.h"

namespace morvanta::test_support {

// A release's published digest of `bytes`, as SHA2-256SUMS lists it.
inline std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

inline std::string fake_ytdlp_script() {
  std::string script = R"SH(#!/bin/sh
dir=$(dirname "$0")
n=$(( $(cat "$dir/runs" 2>/dev/null || echo 0) + 1 ))
echo $n > "$dir/runs"
for a in "$@"; do printf '%s\n' "$a"; done > "$dir/argv.$n"
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
target() { printf '%s' "$out" | sed "s/%(ext)s\$/$1/; s/%%/%/g"; }
kept() { [ -e "$(target "$1")" ] && exit 0; }
make() { kept "$1"; head -c "$2" /dev/zero > "$(target "$1")"; }
copy() { kept "$2"; cp "$1" "$(target "$2")"; }
[ -f "$dir/run$n" ] && . "$dir/run$n"
exit 0
)SH";
  script += "#";
  script += std::string(1000100, 'x');
  script += "\n";
  return script;
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void write_sized(const std::filesystem::path& path, std::size_t size) { write_text(path, std::string(size, 'a')); }

// The script installed as bin/yt-dlp, with scenarios for its runs.
struct FakeYtDlp {
  std::filesystem::path bin;

  explicit FakeYtDlp(std::filesystem::path engineDir) : bin(std::move(engineDir)) {
    std::filesystem::create_directories(bin);
  }
  void install() const {
    write_text(bin / "yt-dlp", fake_ytdlp_script());
    ::chmod((bin / "yt-dlp").c_str(), 0755);
  }
  void scenario(int run, const std::string& shell) const { write_text(bin / ("run" + std::to_string(run)), shell); }
  int runs() const {
    auto text = read_file(bin / "runs");
    return text.empty() ? 0 : std::stoi(text);
  }
  std::vector<std::string> argv(int run) const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(bin / ("argv." + std::to_string(run))));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

using tubelink::testing::eventually;

}  // namespace morvanta::test_support
