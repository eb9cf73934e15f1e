/*
 * Gives the updater tests real signatures and real HTTP in place of mocks. KeyPair shells out to
 * the minisign program, UpdateServer answers on a loopback port from its own thread, and
 * manifest_for joins the two by embedding the package address and the base64 of a signature text.
 * The handlers read the manifest and package strings at request time, so a test can change them
 * between requests; they are read without a lock, so change them only while no request is under
 * way.
 */
#pragma once
// Update fixtures: throwaway minisign keys made at test time, a loopback server for
// the manifest and the package, and manifests of our format.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <sodium.h>

#include "fixture_text.h"

namespace morvanta::test_support {

// The stream closes at the end of the function, so the whole content is on disk before minisign or
// the updater opens the file.
inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string base64(std::string_view bytes) {
  // The library's length counts a closing NUL, which the resize below drops: "hello" needs 8
  // characters, gets 9 and ends at 8.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// ASSERT_EQ returns from this function only, so after a failed command the caller still runs on,
// with the test marked as failed.
inline void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A throwaway minisign key pair made with Debian's minisign.
struct KeyPair {
  std::filesystem::path pub, sec;
  KeyPair(const std::filesystem::path& dir, const std::string& name) : pub(dir / (name + ".pub")), sec(dir / (name + ".key")) {
    // -W makes a key without a password, so signing does not stop at a prompt. The paths stand in
    // single quotes and must not contain one themselves.
    run("minisign -G -W -f -p '" + pub.string() + "' -s '" + sec.string() + "' >/dev/null 2>&1");
  }
  std::string pubkey_setting() const { return base64(read_file(pub)); }
  // The .minisig text of `bytes`, signed with this key (legacy: not prehashed).
  std::string sign(const std::filesystem::path& dir, std::string_view bytes, bool legacy = false) const {
    // Each call reuses this one file name, so two signings in the same folder must not overlap.
    auto file = dir / "to-sign";
    write_file(file, bytes);
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + sec.string() + "' -m '" + file.string() +
        "' >/dev/null 2>&1");
    std::string sig = read_file(file.string() + ".minisig");
    // Removed so that a later failed signing cannot hand back this signature.
    std::filesystem::remove(file.string() + ".minisig");
    return sig;
  }
};

// Serves the manifest at /latest.json and the package at /package; /missing.json is 404.
class UpdateServer {
 public:
  UpdateServer() {
    server_.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(manifest, "application/json");
    });
    server_.Get("/package", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(package, "application/octet-stream");
    });
    // Binding happens before the thread starts, so port_ is set once the constructor returns and
    // url() is usable at once. The system picks a free port.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~UpdateServer() {
    // The stop must come before the join, which would otherwise wait on a listen loop that does
    // not end.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::string manifest;
  std::string package;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// The values go into the JSON unescaped, so they must hold no quotes or backslashes. The Windows
// entry has an address that cannot resolve, so picking the wrong platform shows up as a failure.
inline std::string manifest_for(const std::string& version, const std::string& url, const std::string& signature_text) {
  return R"({"version":")" + version + R"(","notes":"Fixes","pub_date":"2026-12-01T12:00:00Z","platforms":{)"
         R"("windows-x86_64":{"url":"https://example.invalid/x.exe","signature":"AAAA"},)"
         R"("linux-x86_64":{"url":")" + url + R"(","signature":")" + base64(signature_text) + R"("}}})";
}

}  // namespace morvanta::test_support
