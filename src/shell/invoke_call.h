#pragma once
// What a front door hands the back end for one page call, and how it gets its answer.

#include <functional>
#include <string>

#include <tl/expected.hpp>

#include "common/json_value.h"

namespace morvanta {

using InvokeResult = tl::expected<std::string, std::string>;  // JSON text or error text
using InvokeResponder = std::function<void(InvokeResult)>;
// Called on any thread; must answer through the responder exactly once.
using InvokeHandler = std::function<void(std::string command, json::Value args, InvokeResponder respond)>;

}  // namespace morvanta
