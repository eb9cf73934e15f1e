/*
 * Checks when the GPU probe reports a usable render device, using temporary folders filled with
 * empty files in place of the real device folder. The table runs one folder per case, and a
 * separate test covers a missing folder and the LIBGL_ALWAYS_SOFTWARE switch. That variable
 * belongs to the whole process, so the shared fixture clears it before each test.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "temp_dir.h"

namespace morvanta::platform {
namespace {

struct DeviceFolder {
  std::string name;
  std::vector<std::string> devices;  // files made in the folder, 0600
  bool available;
};

class RenderNode : public ::testing::TestWithParam<DeviceFolder> {
 protected:
  void SetUp() override { unsetenv("LIBGL_ALWAYS_SOFTWARE"); }
};

TEST_P(RenderNode, IsFoundOnlyAsAnOpenableRenderDevice) {
  test_support::TempDir dir;
  // The temporary stream creates the empty file and closes it at the end of the statement.
  for (const auto& device : GetParam().devices) std::ofstream(dir.path() / device) << "";
  EXPECT_EQ(gpu_render_node_available(dir.path()), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RenderNode,
    ::testing::Values(DeviceFolder{"no devices", {}, false}, DeviceFolder{"display card only", {"card0"}, false},
                      DeviceFolder{"card and render node", {"card0", "renderD128"}, true},
                      DeviceFolder{"render node alone", {"renderD129"}, true}),
    test_support::CaseName{});

TEST_F(RenderNode, IsAbsentWithoutTheFolderOrWhenMesaIsToldToRenderInSoftware) {
  test_support::TempDir dir;
  EXPECT_FALSE(gpu_render_node_available(dir.path() / "missing"));
  std::ofstream(dir.path() / "renderD128") << "";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_FALSE(gpu_render_node_available(dir.path()));
  // The folder is unchanged, so the true answer shows that the variable's value, not its presence,
  // caused the refusal above.
  setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
  EXPECT_TRUE(gpu_render_node_available(dir.path()));
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

}  // namespace
}  // namespace morvanta::platform
