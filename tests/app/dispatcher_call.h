#pragma once
// Runs one page call through a dispatcher and waits for its answer.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "app/dispatcher.h"
#include "common/json_value.h"

namespace morvanta::test_support {

// The answer's JSON text, or "error: " and the error text.
inline std::string dispatch_call(Dispatcher& dispatcher, const std::string& name, const std::string& args_json) {
  std::promise<CommandResult> answer;
  auto args = json::parse(args_json);
  EXPECT_TRUE(args) << args_json;
  dispatcher.handle_call(name, *args, [&answer](CommandResult r) { answer.set_value(std::move(r)); });
  CommandResult r = answer.get_future().get();
  return r ? *r : "error: " + r.error();
}

}  // namespace morvanta::test_support
