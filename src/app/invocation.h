#pragma once
// One command call as a command entry sees it: its name, its argument object, the
// managed state and the shell. Arguments read with the registry's error texts:
//   invalid args `limit` for command `get_recently_played`: invalid value: integer `-1`, expected u64
//   invalid args `limit` for command `get_recently_played`: command get_recently_played missing required key limit

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "app/app_handle.h"
#include "app/app_state.h"
#include "app/managed_state.h"
#include "common/json_value.h"

namespace morvanta {

// A command's answer: its JSON text, or its error text.
using CommandResult = tl::expected<std::string, std::string>;

inline CommandResult answer_null() { return std::string("null"); }
inline CommandResult answer_error(std::string text) { return tl::unexpected(std::move(text)); }

class OAuthCallbackServer;

class Invocation {
 public:
  Invocation(std::string name, json::Value args, AppHandle& app, const ManagedState& managed,
             OAuthCallbackServer* signInServer = nullptr)
      : name_(std::move(name)), args_(std::move(args)), app_(app), managed_(managed), signInServer_(signInServer) {}

  const std::string& name() const { return name_; }
  AppHandle& app() { return app_; }
  // The program's sign-in callback server; only calls run on the event-loop thread have it.
  OAuthCallbackServer* sign_in_server() { return signInServer_; }
  const json::Value& args() const { return args_; }

  // The managed AppState, or the shell's "state not managed" text.
  tl::expected<std::shared_ptr<const AppState>, std::string> state() const;

  template <class Reader>
  auto required(std::string_view key, Reader read) const
      -> tl::expected<typename decltype(read(std::declval<const json::Value&>()))::value_type, std::string> {
    const json::Value* v = args_.find(key);
    if (!v) return tl::unexpected(arg_error(key, missing_key_detail(key)));
    auto r = read(*v);
    if (!r) return tl::unexpected(arg_error(key, r.error()));
    return std::move(*r);
  }

  // Absent or null reads as nothing.
  template <class Reader>
  auto optional(std::string_view key, Reader read) const
      -> tl::expected<std::optional<typename decltype(read(std::declval<const json::Value&>()))::value_type>,
                      std::string> {
    using T = typename decltype(read(std::declval<const json::Value&>()))::value_type;
    const json::Value* v = args_.find(key);
    if (!v || v->is_null()) return std::optional<T>{};
    auto r = read(*v);
    if (!r) return tl::unexpected(arg_error(key, r.error()));
    return std::optional<T>{std::move(*r)};
  }

  std::string arg_error(std::string_view key, std::string_view detail) const;
  std::string missing_key_detail(std::string_view key) const;

 private:
  std::string name_;
  json::Value args_;
  AppHandle& app_;
  const ManagedState& managed_;
  OAuthCallbackServer* signInServer_;
};

}  // namespace morvanta
