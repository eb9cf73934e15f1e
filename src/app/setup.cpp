/*
 * Builds the program's state in one pass: setup_app derives the folders, opens the database,
 * starts the engine on it, builds the online clients and hands everything to ManagedState as its
 * last step. Failures of the trimming thread, the database, the engine or the client go through
 * fatal, which ends the process rather than returning. At quit, stop_child_processes reaches the
 * extractions through that same managed state.
 */
#include "app/setup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "app/engine_events.h"
#include "audio_engine/engine_thread.h"
#include "audio_engine/portaudio_output.h"
#include "audio_engine/prefetch.h"
#include "audio_engine/stream_cache.h"
#include "platform/folders.h"
#include "tubelink/tubelink_builder.h"
#include "ytmusic/audio_extractor.h"

namespace morvanta {

void fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers, so threads already started cannot meet
  // half-destroyed statics; it need not flush streams either, hence the explicit flush above.
  std::_Exit(101);
}

void fatal(std::string_view message, std::string_view error) {
  std::string line(message);
  line += ": \"";
  for (char c : error) {
    // Escaping keeps the quoted error unambiguous: the error a"b is printed as "a\"b".
    if (c == '"' || c == '\\') line += '\\';
    line += c;
  }
  line += '"';
  fatal(line);
}

AppFolders resolve_app_folders() {
  AppFolders f;
  // Without a user data folder everything lands under the working directory; without a music
  // folder the downloads go under the data folder.
  f.data = platform::app_data_dir(kBundleIdentifier).value_or(std::filesystem::path("./morvanta_data"));
  f.database = f.data / "morvanta.db";
  f.streamCache = f.data / "stream_cache";
  f.clientLibrary = f.data / "tubelink_cache";
  f.extractor = f.data / "bin";
  f.downloads = platform::music_dir().value_or(f.data) / "Morvanta Downloads";
  return f;
}

bool is_loopback_base(std::string_view base) {
  constexpr std::string_view kPrefix = "http://127.0.0.1:";
  if (!base.starts_with(kPrefix)) return false;
  std::string_view port = base.substr(kPrefix.size());
  return !port.empty() && port.size() <= 5 &&
         std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

tl::expected<void, std::string> setup_app(AppHandle& app, ManagedState& managed, const SetupOptions& options) {
  const std::optional<std::string>& servicesAt = options.servicesAt;
  AppFolders folders = resolve_app_folders();

  try {
    // The thread is detached and may outlast this call, so it owns a copy of the path instead of
    // referring to `folders`.
    std::thread([cacheDir = folders.streamCache] { trim_stream_cache(cacheDir); }).detach();
  } catch (const std::system_error&) {
    fatal("failed to spawn thread");
  }

  auto db = Database::open(folders.database);
  if (!db) fatal("Failed to initialize SQLite DB", db.error());

  // The engine takes the database here, so this must come before `*db` is moved into the state
  // below.
  auto engine = start_audio_engine(std::make_shared<EngineEventsToPage>(app), *db, open_portaudio_output,
                                   options.outputStops);
  if (!engine) fatal(engine.error());

  std::error_code ignored;
  // With an error code the call reports failure without throwing, so a folder that cannot be made
  // does not stop start-up.
  std::filesystem::create_directories(folders.clientLibrary, ignored);
  std::filesystem::create_directories(folders.extractor, ignored);

  auto music = std::make_shared<MusicService>();
  music->engineDir = folders.extractor;
  tubelink::TubeLinkBuilder builder;
  builder.storage_folder(folders.clientLibrary);
  if (servicesAt) {
    builder.sites({*servicesAt, *servicesAt, *servicesAt, *servicesAt});
    music->extractor.musicSite = *servicesAt;
    music->extractor.releaseSite = *servicesAt;
  }
  auto client = builder.build();
  if (!client)
    fatal("Failed to initialize YouTube Music client", "Failed to init TubeLink: " + client.error().display());
  music->tubelink = std::move(*client);

  // Left by runs that the last session's end cut short; nothing runs yet.
  remove_staged_leftovers(folders.streamCache);
  remove_staged_leftovers(folders.downloads);

  auto state = std::make_shared<AppState>();
  if (servicesAt) state->services = {*servicesAt, *servicesAt, *servicesAt};
  state->cacheDir = folders.streamCache;
  state->downloadDir = folders.downloads;
  state->db = std::move(*db);
  state->engine = std::move(*engine);
  state->music = std::move(music);
  state->prefetcher = std::make_shared<Prefetcher>(folders.streamCache);
  // Published only once every member is set, so whoever gets the state from `managed` finds it
  // complete.
  managed.manage(std::move(state));
  return {};
}

void stop_child_processes(const ManagedState& managed) {
  // There is no state yet when the program quits before setup has finished.
  if (auto state = managed.get()) state->music->stop_extractions();
}

}  // namespace morvanta
