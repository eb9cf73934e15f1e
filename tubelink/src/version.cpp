/*
 * Holds the library's version as a string literal that callers needn't free.
 */
#include "tubelink/version.h"

namespace tubelink {

const char* library_version() { return "0.1.0"; }

}  // namespace tubelink
