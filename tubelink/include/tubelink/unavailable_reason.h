#pragma once

#include <cstdint>
#include <string_view>

namespace tubelink {

// Why the service does not give out an item.
enum class UnavailableReason : std::uint8_t {
  AgeRestricted,
  Deleted,
  Geoblocked,
  UnsupportedClient,
  Private,
  Paid,
  Premium,
  MembersOnly,
  OfflineLivestream,
  IpBan,
  VpnBan,
  Captcha,
  TryAgain,
  Unplayable,
};

std::string_view unavailable_reason_text(UnavailableReason reason);
std::string_view unavailable_reason_name(UnavailableReason reason);

}  // namespace tubelink
