#pragma once
// The optional outside "tubelink-botguard" program: present and speaking interface 1?

#include <string>
#include <tl/expected.hpp>
#include <utility>

#include "tubelink/error.h"

namespace tubelink {

// Runs `program --version` and answers (program, its first output line).
tl::expected<std::pair<std::string, std::string>, TubeLinkError> check_botguard_program(std::string program);

}  // namespace tubelink
