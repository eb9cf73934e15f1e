#pragma once

namespace tubelink {

const char* library_version();

}  // namespace tubelink
