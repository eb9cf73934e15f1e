#pragma once
// The service's own clients a request presents itself as.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tubelink {

// Identifiers as written in the cache file: desktop, desktop_music, mobile, tv, android, ios.
enum class ClientKind : std::uint8_t { Desktop, DesktopMusic, Mobile, Tv, Android, Ios };

inline constexpr ClientKind kWebClientKinds[] = {ClientKind::Desktop, ClientKind::DesktopMusic, ClientKind::Mobile,
                                                 ClientKind::Tv};

std::string_view client_kind_name(ClientKind kind);
std::optional<ClientKind> client_kind_from_name(std::string_view name);
constexpr bool is_web_kind(ClientKind kind) { return static_cast<std::uint8_t>(kind) <= 3; }

}  // namespace tubelink
