#pragma once
// FFmpeg is loaded with the first file decoded, not at the program's start: its codecs bring
// some sixty libraries whose loading and relocation cost every start tens of milliseconds and
// megabytes, also when nothing is played. The FFmpeg functions the engine calls are defined
// here as forwarders to the loaded libraries, so the code that decodes calls them as usual.
// A function not listed in ffmpeg_on_demand.cpp fails the link: add it there.

#include <string>

#include <tl/expected.hpp>

namespace morvanta {

// Loads FFmpeg's libraries once; later calls answer the first outcome at once. Any forwarder
// called before a successful load loads them itself, and ends the program when it cannot.
tl::expected<void, std::string> load_ffmpeg();

}  // namespace morvanta
