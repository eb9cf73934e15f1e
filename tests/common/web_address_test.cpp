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

TEST(WebAddress, OriginIsSchemeHostAndPortAsCurlReadsThem) {
  struct Case {
    const char* url;
    std::optional<std::string> origin;
  };
  for (const Case& c : {
           Case{"https://auth.example/authorize?x=1", "https://auth.example:443"},
           Case{"HTTPS://Auth.Example:8443/", "https://auth.example:8443"},
           Case{"http://127.0.0.1:54321/auth/v1/authorize", "http://127.0.0.1:54321"},
           Case{"http://127.0.0.1:54321", "http://127.0.0.1:54321"},
           Case{"http://127.0.0.1/", "http://127.0.0.1:80"},
           Case{"http://127.0.0.1:54321@evil.example/", std::nullopt},
           Case{"https://user:pw@auth.example/", std::nullopt},
           Case{"--help", std::nullopt},
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(web_origin(c.url), c.origin) << c.url;
  }
}

}  // namespace
}  // namespace morvanta
