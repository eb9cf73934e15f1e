#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tubelink {

// What went wrong with a login.
struct AuthFailure {
  enum class Kind : std::uint8_t { NoLogin, DeviceCodeExpired, Refresh, Other };

  Kind kind = Kind::NoLogin;
  std::string msg;  // Refresh and Other only

  static AuthFailure no_login() { return {Kind::NoLogin, {}}; }
  static AuthFailure device_code_expired() { return {Kind::DeviceCodeExpired, {}}; }
  static AuthFailure refresh(std::string msg) { return {Kind::Refresh, std::move(msg)}; }
  static AuthFailure other(std::string msg) { return {Kind::Other, std::move(msg)}; }

  std::string display() const;
  std::string debug() const;
  bool operator==(const AuthFailure&) const = default;
};

}  // namespace tubelink
