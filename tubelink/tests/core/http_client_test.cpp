/*
 * Runs the HTTP client against loopback servers and checks what it sends, how it decodes what
 * comes back and which kind of error each failure gives. A Request goes through send, which yields
 * a response or an HttpError, and decode_body_text then turns the raw body into UTF-8 using the
 * Content-Type header and any byte order mark.
 */
#include "common/http_client.h"

#include <gtest/gtest.h>

#include "fake_site.h"
#include "gzip_body.h"

namespace morvanta::http {
namespace {

using tubelink::testing::Answer;
using tubelink::testing::FakeSite;
using tubelink::testing::gzip;

TEST(HttpClientTest, DecodesByCharsetAndByteOrderMark) {
  struct Case {
    const char* name;
    std::string body;
    std::string content_type;
    std::string text;
  };
  // A byte order mark beats the charset label and is not part of the text. A missing or unknown
  // label means UTF-8, and a utf-16 label without a mark means little-endian. Each malformed
  // stretch becomes one U+FFFD, so the cut-off pair E2 82 gives one, not two. Bodies with zero
  // bytes need an explicit length, and the split literals stop the hex escape from taking in the
  // following b.
  const Case cases[] = {
      {"no charset is UTF-8", "gr\xC3\xBC\xC3\x9F", "text/plain", "grüß"},
      {"latin1 label", "gr\xFC\xDF", "text/plain; charset=ISO-8859-1", "grüß"},
      {"quoted label", "\x80", "text/html; charset=\"windows-1252\"", "€"},
      {"unknown label", "a\xC3\xA4", "text/plain; charset=x-nothing", "aä"},
      {"malformed UTF-8",
       "a\xFF"
       "b\xE2\x82",
       "application/json; charset=utf-8",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"UTF-8 BOM", "\xEF\xBB\xBFok", "text/plain; charset=iso-8859-1", "ok"},
      {"UTF-16LE BOM", std::string("\xFF\xFEo\0k\0", 6), "text/plain", "ok"},
      {"UTF-16BE BOM", std::string("\xFE\xFF\0o\0k", 6), "text/plain; charset=utf-8", "ok"},
      {"utf-16 label", std::string("o\0k\0", 4), "text/plain; charset=utf-16", "ok"},
      {"shift_jis", "\x82\xA0", "text/plain; charset=Shift_JIS", "あ"},
  };
  FakeSite site;
  // Empty options must be enough to build a client; value() throws otherwise and fails the test.
  HttpClient::create({}).value();
  auto client = HttpClient::create({"agent", std::chrono::seconds(5), {}}).value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    site.on("/t", Answer{200, c.body, c.content_type});
    Request request;
    request.url = site.base() + "/t";
    auto response = client->send(request);
    ASSERT_TRUE(response) << response.error().display();
    EXPECT_EQ(decode_body_text(*response), c.text);
  }
}

TEST(HttpClientTest, CharsetParameter) {
  EXPECT_EQ(content_type_charset("text/html; charset=UTF-8"), "UTF-8");
  // Quotes around the value are removed and the escaped quote inside is resolved.
  EXPECT_EQ(content_type_charset("text/html;charset=\"a\\\"b\""), "a\"b");
  EXPECT_EQ(content_type_charset("text/html"), std::nullopt);
  // Without a slash this is no media type, so its charset does not count. The stray non-ASCII
  // bytes in the next case void the header in the same way.
  EXPECT_EQ(content_type_charset("text; charset=utf-8"), std::nullopt);
  EXPECT_EQ(content_type_charset("text/html; charset=utf-8 \xC3\xA4"), std::nullopt);
}

TEST(HttpClientTest, GzipBodiesAndRepeatedHeaders) {
  FakeSite site;
  site.on("/g", Answer{200,
                       gzip("{\"zipped\":true}"),
                       "application/json",
                       {{"Content-Encoding", "gzip"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}}});
  std::string sent;
  auto client = HttpClient::create({"agent", std::chrono::seconds(5), [&](std::string_view b) { sent = b; }}).value();
  Request request;
  request.url = site.base() + "/g";
  // Repeated names stay separate lines in the order given, and an empty value is still sent, as
  // "X-Empty:".
  request.header("Cookie", "x=1").header("Cookie", "y=2").header("X-Empty", "");
  auto response = client->send(request);
  ASSERT_TRUE(response) << response.error().display();
  EXPECT_EQ(response->body, "{\"zipped\":true}");
  // Lookup ignores case, and both Set-Cookie values are returned, not joined or overwritten.
  auto cookies = response->header_values("set-cookie");
  EXPECT_EQ(cookies, (std::vector<std::string_view>{"a=1", "b=2"}));
  EXPECT_NE(sent.find("Cookie: x=1\r\nCookie: y=2\r\nX-Empty:\r\nUser-Agent: agent\r\n"), std::string::npos) << sent;
}

TEST(HttpClientTest, Errors) {
  auto client = HttpClient::create({"agent", std::chrono::milliseconds(300), {}}).value();
  Request bad_header;
  bad_header.url = "http://127.0.0.1:1/";
  bad_header.header("X", "line\nbreak");
  auto built = client->send(bad_header);
  ASSERT_FALSE(built);
  // The kind shows that the header is refused before connecting: the same address gives Connect
  // below.
  EXPECT_EQ(built.error().kind, HttpError::Kind::Builder);

  Request refused;
  refused.url = "http://127.0.0.1:1/";
  auto connect = client->send(refused);
  ASSERT_FALSE(connect);
  EXPECT_EQ(connect.error().kind, HttpError::Kind::Connect);

  Request file;
  file.url = "file:///etc/passwd";
  EXPECT_FALSE(client->send(file));

  httplib::Server slow;
  slow.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    // Five times the client's 300 ms limit, so the answer cannot arrive in time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  int port = slow.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { slow.listen_after_bind(); });
  while (!slow.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Request late;
  late.url = "http://127.0.0.1:" + std::to_string(port) + "/slow";
  auto timed_out = client->send(late);
  // Stop and join come before the assertions: a failed ASSERT returns at once, and destroying a
  // thread that is still joinable ends the process.
  slow.stop();
  thread.join();
  ASSERT_FALSE(timed_out);
  EXPECT_TRUE(timed_out.error().is_timeout());
}

}  // namespace
}  // namespace morvanta::http
