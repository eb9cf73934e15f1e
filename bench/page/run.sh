#!/usr/bin/env bash
# The page benchmark beside a private PulseAudio null sink.
#   bench/page/run.sh [build dir] [tracks] [CPU seconds per phase]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target make_library morvanta-headless >/dev/null
exec scripts/with-pulseaudio node bench/page/page_bench.mjs "$build" "${2:-100000}" "${3:-15}"
