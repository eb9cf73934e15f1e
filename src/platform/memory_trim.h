#pragma once

namespace morvanta::platform {

// Gives unused heap memory back to the system.
void trim_working_set();

}  // namespace morvanta::platform
