/*
 * Pins down the error type as callers meet it: its display and debug texts, which errors are
 * retried and after what delay, and how HTTP and JSON failures are turned into it. An
 * ExtractionFailure or AuthFailure is wrapped by TubeLinkError::from, while status, transfer and
 * other errors are built directly. The tests are mostly tables run through one function, and none
 * needs a client or a network. Retry delays depend on chance, so the random source is passed in
 * where an exact number is expected.
 */
#include "tubelink/error.h"

#include <gtest/gtest.h>

#include "common/http_client.h"
#include "tubelink/retry_policy.h"

namespace tubelink {
namespace {

using EF = ExtractionFailure;

struct DisplayCase {
  TubeLinkError error;
  std::string text;
};

TEST(TubeLinkErrorTest, DisplayTexts) {
  // The texts nest: the outer kind gives the prefix and the inner failure the rest, so
  // not_found("abc", "404") reads "extraction error: " followed by "content `abc` was not found
  // (404)". An empty detail keeps its punctuation, as in "bad request ()".
  const DisplayCase cases[] = {
      {TubeLinkError::from(EF::not_found("abc", "404")), "extraction error: content `abc` was not found (404)"},
      {TubeLinkError::from(EF::bad_request("")), "extraction error: bad request ()"},
      {TubeLinkError::http_status(503, "x"), "http status code: 503 message: x"},
      {TubeLinkError::from(AuthFailure::no_login()), "auth error: you are not logged in"},
      {TubeLinkError::from(EF::unavailable(UnavailableReason::TryAgain, "m")),
       "extraction error: content unavailable (try again). Reason (from YT): m"},
      {TubeLinkError::from(EF::invalid_data("d")), "extraction error: invalid data from YT: d"},
      {TubeLinkError::from(EF::deobfuscation("d")), "extraction error: deobfuscation error: d"},
      {TubeLinkError::from(EF::botguard("version check failed with status 1")),
       "extraction error: botguard error: version check failed with status 1"},
      {TubeLinkError::from(EF::wrong_result("w")), "extraction error: wrong result from YT: w"},
      {TubeLinkError::from(EF::redirect("r")), "extraction error: redirecting to: r"},
      {TubeLinkError::from(EF::deserialization_warnings()),
       "extraction error: warnings during deserialization/mapping"},
      {TubeLinkError::from(AuthFailure::device_code_expired()), "auth error: device code expired; try again"},
      {TubeLinkError::from(AuthFailure::refresh("invalid_grant: gone")),
       "auth error: error refreshing token: invalid_grant: gone; log in again"},
      {TubeLinkError::from(AuthFailure::other("o")), "auth error: unhandled OAuth error: o"},
      {TubeLinkError::http("boom"), "http error: boom"},
      {TubeLinkError::other("utc_offset overflow"), "error: utc_offset overflow"},
  };
  for (const auto& c : cases) EXPECT_EQ(display_tubelink_error(c.error), c.text);
}

TEST(TubeLinkErrorTest, ReasonTexts) {
  // Position matters: the text at index i belongs to the enumerator with value i, so a reason
  // inserted in the middle of the enum shifts all that follow.
  const char* texts[] = {"age-restricted", "deleted",   "geoblocked",   "unsupported by client",
                         "private",        "paid",      "premium-only", "members-only",
                         "offline stream", "ip-ban",    "vpn-ban",      "captcha",
                         "try again",      "unplayable"};
  // The bound is the length of the list above; a reason added at the end is covered only once both
  // grow.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(unavailable_reason_text(static_cast<UnavailableReason>(i)), texts[i]);
}

// Debug text nests the variant inside its kind. Fields are shown by name or by position, with
// strings quoted, and a variant without fields is just its name.
TEST(TubeLinkErrorTest, DebugNamesVariantAndFields) {
  EXPECT_EQ(TubeLinkError::from(EF::not_found("abc", "404")).debug(),
            "Extraction(NotFound { id: \"abc\", msg: \"404\" })");
  EXPECT_EQ(TubeLinkError::http_status(503, "x").debug(), "HttpStatus(503, \"x\")");
  EXPECT_EQ(TubeLinkError::from(AuthFailure::no_login()).debug(), "Auth(NoLogin)");
}

TEST(TubeLinkErrorTest, Retryable) {
  struct Case {
    TubeLinkError error;
    bool retryable;
  };
  // Status 429 and the range 500 to 599 are retried, with 600 as the first value past it. Of the
  // content failures here, invalid data and TryAgain are retried. A transfer error is not, even
  // for a timeout.
  const Case cases[] = {
      {TubeLinkError::http_status(429, ""), true},
      {TubeLinkError::http_status(500, ""), true},
      {TubeLinkError::http_status(599, ""), true},
      {TubeLinkError::http_status(600, ""), false},
      {TubeLinkError::http_status(404, ""), false},
      {TubeLinkError::http_status(403, ""), false},
      {TubeLinkError::from(EF::invalid_data("x")), true},
      {TubeLinkError::from(EF::unavailable(UnavailableReason::TryAgain, "")), true},
      {TubeLinkError::from(EF::unavailable(UnavailableReason::Captcha, "")), false},
      {TubeLinkError::from(EF::wrong_result("x")), false},
      {TubeLinkError::from(EF::not_found("a", "b")), false},
      {TubeLinkError::from(AuthFailure::no_login()), false},
      {TubeLinkError::http("timeout"), false},
      {TubeLinkError::other("x"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_retryable_error(c.error), c.retryable) << c.error.debug();
}

TEST(TubeLinkErrorTest, RetryDelay) {
  struct Case {
    std::uint32_t attempt;
    std::uint32_t jitter;
    std::uint32_t delay;
  };
  // The delay is (800 + jitter) * 3^attempt, held between 1000 and 60000 ms. Attempt 3 with jitter
  // 699 gives 1499 * 27 = 40473, while attempt 4 with jitter 0 gives 800 * 81 = 64800 and is cut
  // to 60000. At attempt 40 the power no longer fits 32 bits, so it must not wrap to a small
  // delay.
  const Case cases[] = {
      {0, 0, 1000},    // 800 is raised to the floor
      {0, 199, 1000},  // 999 too
      {0, 200, 1000},  {0, 699, 1499}, {1, 0, 2400},   {1, 699, 4497},   {2, 0, 7200},
      {3, 699, 40473}, {4, 0, 60000},  {10, 0, 60000}, {40, 699, 60000},  // the factor saturates
  };
  for (const auto& c : cases) {
    // Stands in for chance: it checks that a number below 700 is asked for and returns the jitter
    // of the case.
    RandomSource fixed = [&](std::uint32_t bound) {
      EXPECT_EQ(bound, 700u);
      return c.jitter;
    };
    EXPECT_EQ(retry_delay_ms(c.attempt, fixed), c.delay) << c.attempt << " " << c.jitter;
  }
  // Without a source the jitter is random, so only the range can be checked: 800 * 3 = 2400 up to
  // 1499 * 3 = 4497.
  for (int i = 0; i < 200; ++i) {
    std::uint32_t d = retry_delay_ms(1);
    EXPECT_GE(d, 2400u);
    EXPECT_LE(d, 4497u);
  }
}

TEST(TubeLinkErrorTest, ReadErrorResponse) {
  struct Case {
    const char* body;
    std::optional<std::string> message;
  };
  // A message comes back only if the whole body is one JSON document with a string at
  // error.message. Trailing text, a repeated error key or a number as message gives no value, not
  // a partial reading.
  const Case cases[] = {
      {R"({"error":{"code":400,"message":"Request contains an invalid argument.","status":"INVALID"}})",
       "Request contains an invalid argument."},
      {R"(  {"x":1,"error":{"message":"m"}}  )", "m"},
      {R"({"error":{"code":400}})", std::nullopt},
      {R"({"other":{"message":"m"}})", std::nullopt},
      {R"({"error":{"message":"m"}} trailing)", std::nullopt},
      {R"({"error":{"message":"a"},"error":{"message":"b"}})", std::nullopt},
      {R"({"error":{"message":5}})", std::nullopt},
      {"<html></html>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error_response(c.body), c.message) << c.body;
}

TEST(TubeLinkErrorTest, FromHttpAndJson) {
  morvanta::http::HttpError status{morvanta::http::HttpError::Kind::Status, "ignored", 502};
  // Only the number survives from a status error; its own text is dropped and the message left
  // empty.
  EXPECT_EQ(error_from_http(status), TubeLinkError::http_status(502, ""));
  morvanta::http::HttpError transfer{morvanta::http::HttpError::Kind::Timeout, "after 20000 ms", 0};
  TubeLinkError mapped = error_from_http(transfer);
  EXPECT_EQ(mapped.kind, TubeLinkError::Kind::Http);
  // A transfer error has no status to report, so its text must be kept. It is searched for, not
  // compared, which allows other words around it.
  EXPECT_NE(mapped.msg.find("after 20000 ms"), std::string::npos);
  EXPECT_EQ(error_from_json("expected value at line 1 column 1"),
            TubeLinkError::from(EF::invalid_data("expected value at line 1 column 1")));
}

}  // namespace
}  // namespace tubelink
