/*
 * Checks the stored user profiles: the default made for an empty table, creation and resaving
 * through upsert_profile, and switching the active one. Most tests call list() first, because
 * reading an empty table is what writes the default profile. They then save or switch and compare
 * a compact summary that shows both order and active flag. The final test makes an insert fail and
 * checks that the earlier active profile survives.
 */
#include "db/profiles.h"

#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace morvanta {
namespace {

using testing::DatabaseTest;

// The exact profile get_profiles must produce when the table is empty, active from the start.
const UserProfile kDefault{"default", "Morvanta Listener", "", "#1db954", true};

class ProfilesTest : public DatabaseTest {
 protected:
  std::vector<UserProfile> list() {
    auto all = get_profiles(*db_);
    EXPECT_TRUE(all) << all.error();
    return all.value_or(std::vector<UserProfile>{});
  }
  // Without an id a new profile is created; with one, that profile is created or updated. The mail
  // is derived from the name, so "Ann" is saved with "Ann@mail".
  UserProfile save(std::optional<std::string> id, const std::string& name) {
    auto p = upsert_profile(*db_, id, name, name + "@mail", "#000000");
    EXPECT_TRUE(p) << p.error();
    return p.value_or(UserProfile{});
  }
  // "id" or "id*" for the active one, in list order.
  std::vector<std::string> summary() {
    std::vector<std::string> out;
    for (const auto& p : list()) out.push_back(p.id + (p.isActive ? "*" : ""));
    return out;
  }
};

TEST_F(ProfilesTest, EmptyTableGetsTheDefaultOnce) {
  EXPECT_EQ(list(), std::vector<UserProfile>{kDefault});
  EXPECT_EQ(list(), std::vector<UserProfile>{kDefault});
  // Counts rows directly: the default is really stored by the first call, and the second call adds
  // no other.
  auto count = db_->lock()->query("SELECT COUNT(*) FROM user_profiles", {}, [](sql::Statement& s) { return *s.column_int(0); });
  EXPECT_EQ(count.value(), std::vector<std::int64_t>{1});
}

TEST_F(ProfilesTest, JsonKeepsKeyOrder) {
  EXPECT_EQ(profiles_to_json({kDefault}),
            R"([{"id":"default","name":"Morvanta Listener","email":"","avatarColor":"#1db954","isActive":true}])");
  EXPECT_EQ(profiles_to_json({}), "[]");
}

TEST_F(ProfilesTest, SavingWithoutIdCreatesDistinctActiveProfiles) {
  list();
  UserProfile first = save(std::nullopt, "Ann");
  UserProfile second = save(std::nullopt, "Bob");
  EXPECT_NE(first.id, second.id);
  EXPECT_TRUE(std::regex_match(second.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  // The new id can't be known beforehand, so it is taken from the result and this line checks the
  // other fields.
  EXPECT_EQ(second, (UserProfile{second.id, "Bob", "Bob@mail", "#000000", true}));
  // Each save makes its profile the active one and clears the flag on the rest, so only the last
  // carries the star.
  EXPECT_EQ(summary(), (std::vector<std::string>{"default", first.id, second.id + "*"}));
}

struct ProfileCase {
  const char* name;
  std::vector<std::string> steps;  // "save:id:name", "switch:id"
  std::vector<std::string> expected;  // summary after the steps
};
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class ProfileInvariants : public ProfilesTest, public ::testing::WithParamInterface<ProfileCase> {};

// Saving an existing id keeps its place: resaving default after p1 gives "default*", "p1".
// Switching to an unknown id succeeds but clears the flag everywhere, so that case expects no
// star.
TEST_P(ProfileInvariants, ExactlyOneActiveInCreationOrder) {
  list();  // the default profile first
  for (const std::string& step : GetParam().steps) {
    // Splits at the first colon, then a save once more: "save:p1:Ann" becomes "save" and "p1:Ann",
    // then "p1" and "Ann". A switch uses the whole rest as the id.
    auto colon = step.find(':');
    std::string op = step.substr(0, colon), rest = step.substr(colon + 1);
    if (op == "save") {
      auto second = rest.find(':');
      save(rest.substr(0, second), rest.substr(second + 1));
    } else {
      ASSERT_TRUE(switch_profile(*db_, rest));
    }
  }
  EXPECT_EQ(summary(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileInvariants,
    ::testing::Values(
        ProfileCase{"new_is_last_and_active", {"save:p1:Ann"}, {"default", "p1*"}},
        ProfileCase{"resave_default_keeps_first", {"save:p1:Ann", "save:default:Me"}, {"default*", "p1"}},
        ProfileCase{"switch_back", {"save:p1:Ann", "save:p2:Bob", "switch:p1"}, {"default", "p1*", "p2"}},
        ProfileCase{"switch_unknown_leaves_none_active", {"save:p1:Ann", "switch:nobody"}, {"default", "p1"}},
        ProfileCase{"switch_to_active", {"switch:default"}, {"default*"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesTest, ResavingUpdatesTextsInPlace) {
  list();
  save("default", "Renamed");
  EXPECT_EQ(list().front(), (UserProfile{"default", "Renamed", "Renamed@mail", "#000000", true}));
}

TEST_F(ProfilesTest, FailedSaveKeepsTheActiveProfile) {
  list();
  save("p1", "Ann");
  // Fires for the id 'bad' only, so the later save of p2 can succeed on the same connection.
  exec("CREATE TRIGGER refuse BEFORE INSERT ON user_profiles WHEN NEW.id = 'bad' "
       "BEGIN SELECT RAISE(ABORT, 'profile refused'); END");
  auto r = upsert_profile(*db_, std::string("bad"), "X", "", "");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "profile refused");
  // p1 must still be active and 'bad' absent: a refused insert may not leave the other profiles
  // with their flags cleared.
  EXPECT_EQ(summary(), (std::vector<std::string>{"default", "p1*"}));
  save("p2", "Bob");  // the connection is usable afterwards
  EXPECT_EQ(summary(), (std::vector<std::string>{"default", "p1", "p2*"}));
}

}  // namespace
}  // namespace morvanta
