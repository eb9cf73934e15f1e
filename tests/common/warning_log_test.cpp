/*
 * Captures stderr and compares it whole. A warning is known by its module and kind and not by its
 * detail, so the second db line stays silent; an empty detail leaves out the colon.
 */
#include <gtest/gtest.h>

#include "common/warning_log.h"

using namespace morvanta;

TEST(WarningLog, WritesEachKindOfFailureOnceWithItsModule) {
  testing::internal::CaptureStderr();
  warn_once("db", "row not written", "disk I/O error");
  warn_once("db", "row not written", "database is locked");
  warn_once("audio_engine", "row not written", "no such table: play_history");
  warn_once("db", "cover not set", "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "morvanta warning [db] row not written: disk I/O error\n"
            "morvanta warning [audio_engine] row not written: no such table: play_history\n"
            "morvanta warning [db] cover not set\n");
}
