#include "platform/memory_trim.h"

#include <malloc.h>

namespace morvanta::platform {

void trim_working_set() { malloc_trim(0); }

}  // namespace morvanta::platform
