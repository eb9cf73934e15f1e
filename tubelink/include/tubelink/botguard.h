#pragma once
// The optional outside "tubelink-botguard" program: present and speaking interface 1?

#include <string>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "tubelink/error.h"

namespace tubelink {

// Runs `program --version` and answers (program, its first output line).
tl::expected<std::pair<std::string, std::string>, TubeLinkError> check_botguard_program(std::string program);

// Where the client looks for the program by default, as absolute paths: beside the running
// executable, then the first one found on the absolute entries of PATH. Never the current folder.
std::vector<std::string> default_botguard_programs();

}  // namespace tubelink
