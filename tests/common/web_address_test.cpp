#include "common/web_address.h"

#include <gtest/gtest.h>

namespace morvanta {
namespace {

TEST(WebAddress, HttpsAnywherePlainHttpOnlyToTheLoopbackDecidedOnTheParsedHost) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c : {
           Case{"https://updates.example/latest.json", true},
           Case{"HTTPS://updates.example/latest.json", true},
           Case{"https://updates.example:8443/latest.json", true},
           Case{"https://auth.example/authorize?provider=google&redirect_to=x", true},
           Case{"http://127.0.0.1:8080/latest.json", true},
           Case{"http://127.0.0.1/latest.json", true},
           Case{"HTTP://127.0.0.1:8080/latest.json", true},
           Case{"http://127.0.0.1:x@updates.invalid/", false},
           Case{"http://127.0.0.1@updates.invalid/", false},
           Case{"https://user:secret@updates.example/latest.json", false},
           Case{"http://127.0.0.1.evil/", false},
           Case{"http://127.0.0.1.evil:80/", false},
           Case{"http://localhost/", false},
           Case{"http://localhost:8080/", false},
           Case{"http://[::1]/", false},
           Case{"http://[::1]:8080/", false},
           Case{"http://updates.example/latest.json", false},
           Case{"ftp://127.0.0.1/latest.json", false},
           Case{"file:///etc/passwd", false},
           Case{"javascript:alert(1)", false},
           Case{"--help", false},
           Case{"127.0.0.1/latest.json", false},
           Case{"https://", false},
           Case{"", false},
       }) {
    EXPECT_EQ(is_https_or_loopback_http(c.url), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace morvanta
