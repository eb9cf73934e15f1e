#pragma once
// SHA-1 (FIPS 180-4), only for the service's SAPISID authorisation hash.

#include <string>
#include <string_view>

namespace tubelink {

// 40 lower-case hexadecimal digits.
std::string sha1_hex(std::string_view data);

}  // namespace tubelink
