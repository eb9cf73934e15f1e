#include "common/http_client.h"

#include <curl/curl.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>

#include "common/utf8_text.h"

namespace morvanta::http {

namespace {

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Exchange {
  Response response;
  const ClientOptions* options = nullptr;
  const Request* request = nullptr;
  CURL* curl = nullptr;
  bool tooLarge = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  std::size_t n = size * count;
  const Request& request = *exchange->request;
  if (request.max_body_bytes && exchange->response.body.size() + n > *request.max_body_bytes) {
    exchange->tooLarge = true;
    return 0;  // ends the transfer
  }
  exchange->response.body.append(data, n);
  if (request.on_body_part) {
    curl_off_t length = -1;
    curl_easy_getinfo(exchange->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    request.on_body_part(std::string_view(data, n),
                         length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
  }
  return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line (after a 100 Continue or a redirect): keep only the last block.
    exchange->response.headers.clear();
    return size * count;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  exchange->response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  return size * count;
}

int on_debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  if (type == CURLINFO_HEADER_OUT && exchange->options->on_request_headers)
    exchange->options->on_request_headers(std::string_view(data, size));
  return 0;
}

HttpError error_from_curl(CURLcode code, const char* detail) {
  HttpError error;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      error.kind = HttpError::Kind::Timeout;
      break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      error.kind = HttpError::Kind::Connect;
      break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      error.kind = HttpError::Kind::Builder;
      break;
    case CURLE_BAD_CONTENT_ENCODING:
      error.kind = HttpError::Kind::Decode;
      break;
    default:
      error.kind = HttpError::Kind::Transfer;
  }
  error.message = detail && *detail ? detail : curl_easy_strerror(code);
  return error;
}

// WHATWG encoding labels and the ICU converter behind each encoding.
struct EncodingLabel {
  std::string_view label;
  const char* converter;
};
constexpr EncodingLabel kEncodingLabels[] = {
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"866", "ibm-866"},
    {"cp866", "ibm-866"},
    {"csibm866", "ibm-866"},
    {"ibm866", "ibm-866"},
    {"csisolatin2", "ISO-8859-2"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso88592", "ISO-8859-2"},
    {"iso_8859-2", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso88593", "ISO-8859-3"},
    {"l3", "ISO-8859-3"},
    {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso88594", "ISO-8859-4"},
    {"l4", "ISO-8859-4"},
    {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"cyrillic", "ISO-8859-5"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso88595", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso88596", "ISO-8859-6"},
    {"greek", "ISO-8859-7"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso88597", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso88598", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"},
    {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso8859-14", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso_8859-15", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"dos-874", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"tis-620", "windows-874"},
    {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"},
    {"windows-1250", "windows-1250"},
    {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"windows-1251", "windows-1251"},
    {"x-cp1251", "windows-1251"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"},
    {"csisolatin1", "windows-1252"},
    {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"},
    {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"l1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"windows-1253", "windows-1253"},
    {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"},
    {"iso8859-9", "windows-1254"},
    {"latin5", "windows-1254"},
    {"windows-1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"windows-1255", "windows-1255"},
    {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"windows-1256", "windows-1256"},
    {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"windows-1257", "windows-1257"},
    {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"windows-1258", "windows-1258"},
    {"x-cp1258", "windows-1258"},
    {"chinese", "GBK"},
    {"csgb2312", "GBK"},
    {"gb2312", "GBK"},
    {"gbk", "GBK"},
    {"x-gbk", "GBK"},
    {"gb18030", "GB18030"},
    {"big5", "Big5-HKSCS"},
    {"big5-hkscs", "Big5-HKSCS"},
    {"cn-big5", "Big5-HKSCS"},
    {"csbig5", "Big5-HKSCS"},
    {"x-x-big5", "Big5-HKSCS"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    {"cseuckr", "EUC-KR"},
    {"euc-kr", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    {"unicodefffe", "UTF-16BE"},
    {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicodefeff", "UTF-16LE"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
};

const char* converter_for_label(std::string_view label) {
  // Labels are matched without ASCII case and surrounding white space.
  while (!label.empty() && std::isspace(static_cast<unsigned char>(label.front()))) label.remove_prefix(1);
  while (!label.empty() && std::isspace(static_cast<unsigned char>(label.back()))) label.remove_suffix(1);
  std::string lower = lower_ascii(label);
  for (const EncodingLabel& entry : kEncodingLabels)
    if (entry.label == lower) return entry.converter;
  return nullptr;
}


std::string decode_with_icu(std::string_view bytes, const char* converter_name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(converter_name, &status);
  if (U_FAILURE(status)) return utf8_lossy(bytes);
  std::unique_ptr<UConverter, decltype(&ucnv_close)> owned(converter, ucnv_close);
  // Unmappable and malformed input becomes U+FFFD.
  const UChar replacement[] = {0xFFFD};
  ucnv_setSubstString(converter, replacement, 1, &status);
  status = U_ZERO_ERROR;
  icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter, status);
  if (U_FAILURE(status)) return utf8_lossy(bytes);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::optional<std::string_view> Response::header(std::string_view name) const {
  for (const Header& h : headers)
    if (equals_ascii_nocase(h.name, name)) return std::string_view(h.value);
  return std::nullopt;
}

std::vector<std::string_view> Response::header_values(std::string_view name) const {
  std::vector<std::string_view> out;
  for (const Header& h : headers)
    if (equals_ascii_nocase(h.name, name)) out.emplace_back(h.value);
  return out;
}

std::string HttpError::display() const {
  switch (kind) {
    case Kind::Builder:
      return "error building request: " + message;
    case Kind::Timeout:
      return "operation timed out: " + message;
    case Kind::Connect:
      return "error connecting: " + message;
    case Kind::Transfer:
      return "error sending request: " + message;
    case Kind::Status:
      return "HTTP status " + std::to_string(status);
    case Kind::Decode:
      return "error decoding response body: " + message;
    case Kind::TooLarge:
      return "response body too large: " + message;
  }
  return message;
}

std::optional<std::string_view> reason_phrase(std::uint16_t status) {
  static constexpr std::pair<std::uint16_t, std::string_view> kPhrases[] = {
      {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {200, "OK"}, {201, "Created"},
      {202, "Accepted"}, {203, "Non Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
      {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
      {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
      {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
      {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
      {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
      {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
      {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
      {424, "Failed Dependency"}, {426, "Upgrade Required"}, {428, "Precondition Required"},
      {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
      {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
      {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
  };
  for (const auto& [code, phrase] : kPhrases)
    if (code == status) return phrase;
  return std::nullopt;
}

bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 32 && b <= 126);
  });
}

tl::expected<std::shared_ptr<HttpClient>, HttpError> HttpClient::create(ClientOptions options) {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) return tl::unexpected(error_from_curl(init, "libcurl could not be initialised"));
  if (!is_visible_ascii(options.user_agent))
    return tl::unexpected(HttpError{HttpError::Kind::Builder, "invalid user agent", 0});
  return std::shared_ptr<HttpClient>(new HttpClient(std::move(options)));
}

tl::expected<Response, HttpError> HttpClient::send(const Request& request) const {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return tl::unexpected(HttpError{HttpError::Kind::Builder, "could not create a transfer", 0});

  bool has_user_agent = false;
  std::unique_ptr<curl_slist, SlistDeleter> list;
  auto append = [&](const std::string& line) {
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (next) {
      (void)list.release();
      list.reset(next);
    }
    return next != nullptr;
  };
  for (const Header& h : request.headers) {
    if (h.name.empty() || !is_visible_ascii(h.name) || h.name.find(':') != std::string::npos ||
        !is_visible_ascii(h.value))
      return tl::unexpected(HttpError{HttpError::Kind::Builder, "invalid header value for " + h.name, 0});
    if (equals_ascii_nocase(h.name, "User-Agent")) has_user_agent = true;
    // "Name;" is libcurl's way to send a header with an empty value.
    if (!append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value))
      return tl::unexpected(HttpError{HttpError::Kind::Builder, "out of memory", 0});
  }
  if (!has_user_agent && !options_.user_agent.empty()) append("User-Agent: " + options_.user_agent);

  Exchange exchange;
  exchange.options = &options_;
  exchange.request = &request;
  exchange.curl = curl.get();
  char error_text[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.https_redirects_only ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl can undo
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
  if (options_.timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  if (options_.on_request_headers) {
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, on_debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  }
  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl reads the body during the transfer: point at the request's own bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.body->size() : 0));
  } else if (request.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body) {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    }
  }

  CURLcode code = curl_easy_perform(c);
  if (exchange.tooLarge)
    return tl::unexpected(HttpError{HttpError::Kind::TooLarge,
                                    "more than " + std::to_string(*request.max_body_bytes) + " bytes", 0});
  if (code != CURLE_OK) return tl::unexpected(error_from_curl(code, error_text));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  exchange.response.status = static_cast<std::uint16_t>(status);
  char* redirect = nullptr;
  if (!request.follow_redirects && curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
    exchange.response.redirect = redirect;
  return std::move(exchange.response);
}

std::optional<std::string> content_type_charset(std::string_view content_type) {
  if (!is_visible_ascii(content_type)) return std::nullopt;
  auto is_token = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  };
  auto skip_space = [&](std::size_t& i) {
    while (i < content_type.size() && (content_type[i] == ' ' || content_type[i] == '\t')) ++i;
  };
  std::size_t i = 0;
  skip_space(i);
  std::size_t start = i;
  while (i < content_type.size() && is_token(content_type[i])) ++i;
  if (i == start || i >= content_type.size() || content_type[i] != '/') return std::nullopt;
  start = ++i;
  while (i < content_type.size() && is_token(content_type[i])) ++i;
  if (i == start) return std::nullopt;
  std::optional<std::string> charset;
  while (true) {
    skip_space(i);
    if (i >= content_type.size()) break;
    if (content_type[i] != ';') return std::nullopt;
    ++i;
    skip_space(i);
    start = i;
    while (i < content_type.size() && is_token(content_type[i])) ++i;
    if (i == start || i >= content_type.size() || content_type[i] != '=') return std::nullopt;
    std::string name = lower_ascii(content_type.substr(start, i - start));
    ++i;
    std::string value;
    if (i < content_type.size() && content_type[i] == '"') {
      ++i;
      bool closed = false;
      while (i < content_type.size()) {
        char c = content_type[i++];
        if (c == '\\' && i < content_type.size()) {
          value += content_type[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          value += c;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      start = i;
      while (i < content_type.size() && is_token(content_type[i])) ++i;
      if (i == start) return std::nullopt;
      value = std::string(content_type.substr(start, i - start));
    }
    if (name == "charset" && !charset) charset = std::move(value);
  }
  return charset;
}

std::string decode_text(std::string_view bytes, std::optional<std::string_view> charset) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return utf8_lossy(bytes.substr(3));
  if (bytes.starts_with("\xFE\xFF")) return decode_with_icu(bytes.substr(2), "UTF-16BE");
  if (bytes.starts_with("\xFF\xFE")) return decode_with_icu(bytes.substr(2), "UTF-16LE");
  const char* converter = charset ? converter_for_label(*charset) : nullptr;
  if (!converter || std::string_view(converter) == "UTF-8") return utf8_lossy(bytes);
  return decode_with_icu(bytes, converter);
}

std::string decode_body_text(const Response& response) {
  std::optional<std::string> charset;
  if (auto type = response.header("Content-Type")) charset = content_type_charset(*type);
  return decode_text(response.body, charset);
}

}  // namespace morvanta::http
