#pragma once
// The desktop front door: the GTK window "main" holding a WebKitGTK view of the
// embedded page, served through the "morvanta" URI scheme, and the native command
// bridge (a script message handler with reply, guarded by the run's invoke key).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/assets.h"
#include "shell/invoke_call.h"
#include "shell/window_config.h"

namespace morvanta::desktop {

inline constexpr const char* kScheme = "morvanta";
inline constexpr const char* kPageOrigin = "morvanta://localhost/";

using AssetSource = std::function<std::optional<Asset>(std::string_view path)>;

struct ShellOptions {
  WindowConfig window;
  std::filesystem::path dataDir;  // WebKit keeps its storage in dataDir/webkit
  std::vector<std::span<const unsigned char>> icons;  // PNG, every size of the window icon
  std::string invokeKey;
  AssetSource assets;
};

// One page call that passed the key check: called on the main thread; the responder
// may be called from any thread.
using BridgeHandler = InvokeHandler;

// The last mouse button press inside the window, for window moves started by the page.
struct ButtonPress {
  guint button = 0;
  int rootX = 0, rootY = 0;
  guint32 time = 0;
};

class DesktopShell {
 public:
  // Builds the window and starts loading the page; call on the GTK main thread.
  DesktopShell(ShellOptions options, BridgeHandler handler);
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  GtkWindow* window() const;
  WebKitWebView* web_view() const;
  const WindowConfig& config() const;

  // Sends an event to the page; any thread, never waits. A state event (ShellOptions)
  // may wait while the window is hidden or minimised.
  void emit(std::string_view event, std::string payload_json);

  // Called on a close request; answering true keeps the window (the close is cancelled).
  void set_close_handler(std::function<bool()> handler);

  std::optional<ButtonPress> last_button_press() const;
  // True while the view shows the embedded bundle (not a remote page).
  bool shows_local_content() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Runs fn on the GTK main thread, after what is queued; any thread, never waits.
void post_to_main(std::function<void()> fn);

}  // namespace morvanta::desktop
