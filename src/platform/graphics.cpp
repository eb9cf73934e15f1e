#include "platform/graphics.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace morvanta::platform {

bool gpu_render_node_available(const std::filesystem::path& dri) {
  // Mesa's own switch to its software rasteriser, for a machine whose GPU is not to be used.
  if (const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE"); software && std::string_view(software) == "1")
    return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dri, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

}  // namespace morvanta::platform
