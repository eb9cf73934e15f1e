#pragma once
// A look over the whole file for damage, cut short when it takes too long.

#include <chrono>

#include "db/sqlite.h"

namespace morvanta {

// SQLite's quick check, given at most `budget` (none: no check): damage it finds is reported through the
// connection's damage watch. A check cut short finds nothing; damage is then found when a
// statement meets it.
void look_for_damage(sql::Connection& connection, std::chrono::milliseconds budget);

}  // namespace morvanta
