#pragma once
// What a later launch hands to the running copy: its arguments and working directory,
// as one JSON object ({"args":[...],"cwd":"..."}).

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace morvanta {

struct Launch {
  std::vector<std::string> args;
  std::string cwd;
  bool operator==(const Launch&) const = default;
};

std::string encode_launch(const Launch& launch);
tl::expected<Launch, std::string> decode_launch(std::string_view text);

}  // namespace morvanta
