#pragma once
// The shell's operations on one window, so that the handlers know nothing of the toolkit.

#include <functional>
#include <string>

#include <tl/expected.hpp>

namespace morvanta {

// Each operation answers the shell's success or error.
class WindowControl {
 public:
  using Status = tl::expected<void, std::string>;
  virtual ~WindowControl() = default;
  virtual Status unminimize() = 0;
  virtual Status show() = 0;
  virtual Status focus() = 0;
  virtual Status hide() = 0;
};

// Looks up the window labelled "main"; null when there is none.
using MainWindowLookup = std::function<WindowControl*()>;

// Shows and focuses the main window, when there is one.
void show_and_focus(const MainWindowLookup& main_window);

}  // namespace morvanta
