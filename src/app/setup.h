#pragma once
// Start-up: folders, database, engine, clients, the managed state.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "app/app_handle.h"
#include "app/app_state.h"
#include "app/managed_state.h"
#include "audio_engine/engine_loop.h"

namespace morvanta {

inline constexpr const char* kBundleIdentifier = "com.morvanta.app";

struct AppFolders {
  std::filesystem::path data;
  std::filesystem::path database;
  std::filesystem::path streamCache;
  std::filesystem::path clientLibrary;  // tubelink_cache
  std::filesystem::path extractor;      // bin
  std::filesystem::path downloads;
};

// Derives every folder from the user's data and music folders.
AppFolders resolve_app_folders();

struct SetupOptions {
  // The online services are reached at their real sites, or all at this loopback
  // stand-in (see is_loopback_base).
  std::optional<std::string> servicesAt;
  // When the audio device stops once idle or paused; tests shorten them.
  OutputStopDelays outputStops;
};

// Runs setup on the event-loop thread. Fatal failures end the process with their text
// on standard error; an error returned here is the shell's setup failure.
tl::expected<void, std::string> setup_app(AppHandle& app, ManagedState& managed, const SetupOptions& options = {});

// At quit: kills every yt-dlp run with what it started, so that no child outlives the
// program and no task waits for one; later extractions refuse to run.
void stop_child_processes(const ManagedState& managed);

// "http://127.0.0.1:PORT", the only base address the services may be moved to.
bool is_loopback_base(std::string_view base);

// Ends the program with a fatal start-up message on standard error.
[[noreturn]] void fatal(std::string_view message);
[[noreturn]] void fatal(std::string_view message, std::string_view error);

}  // namespace morvanta
