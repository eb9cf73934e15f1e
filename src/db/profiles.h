#pragma once
// Local user profiles: exactly one is active. They do not partition the library.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "db/database.h"

namespace morvanta {

struct UserProfile {
  std::string id;
  std::string name;
  std::string email;
  std::string avatarColor;
  bool isActive = false;

  bool operator==(const UserProfile&) const = default;
};

void write_profile_json(std::string& out, const UserProfile& profile);
std::string profile_to_json(const UserProfile& profile);
std::string profiles_to_json(const std::vector<UserProfile>& profiles);

// Oldest first; an empty table first gets the active default profile.
tl::expected<std::vector<UserProfile>, std::string> get_profiles(Database& db);
// Creates (a new id when none is given) or updates the profile and makes it the only active one.
// An existing profile keeps its place in the list.
tl::expected<UserProfile, std::string> upsert_profile(Database& db, const std::optional<std::string>& id,
                                                      std::string_view name, std::string_view email,
                                                      std::string_view avatar_color);
// Makes the profile the only active one; an unknown id leaves no profile active.
tl::expected<void, std::string> switch_profile(Database& db, std::string_view id);

}  // namespace morvanta
