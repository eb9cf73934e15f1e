#pragma once

#include <filesystem>

namespace morvanta::platform {

// True when this process may open a GPU's render node (a `renderD*` device under `dri`).
// Without one, Mesa renders every GL call on the CPU with its software rasteriser.
bool gpu_render_node_available(const std::filesystem::path& dri = "/dev/dri");

}  // namespace morvanta::platform
