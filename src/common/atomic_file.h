#pragma once
// A file written whole under a temporary name in its target's folder and then moved
// into place, so that readers see the old file or the new one, never a part of it.
// The temporary file is removed on every failure and whenever the object goes away
// uncommitted.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace morvanta {

class AtomicFile {
 public:
  // Creates the temporary file beside `target` with the permission bits `mode`
  // (0600 for a file that may hold credentials, 0755 for a program).
  static tl::expected<AtomicFile, std::string> create(std::filesystem::path target, mode_t mode);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();

  // Appends the bytes; interrupted and short writes are carried on.
  tl::expected<void, std::string> write(std::string_view bytes);

  // Flushes the bytes to the disk and renames the file onto the target. After a
  // commit, successful or not, the temporary file is gone.
  tl::expected<void, std::string> commit();

  // The name for the n-th attempt (n = 0, 1, ...), in the target's folder.
  using NameFor = std::function<std::filesystem::path(std::uint32_t n)>;
  // link(2), or a stand-in for it.
  using LinkStep = int (*)(const char* existing, const char* new_name);

  // Flushes the bytes and publishes them under the first name that does not exist yet,
  // never replacing a file: by a hard link where the file system has them, otherwise by
  // an exclusive create of that name. Answers the name taken.
  tl::expected<std::filesystem::path, std::string> commit_as_new(const NameFor& name_for, LinkStep link = ::link);

  const std::filesystem::path& temporary_path() const { return temp_; }

 private:
  AtomicFile(std::filesystem::path target, std::filesystem::path temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  tl::expected<void, std::string> sync_and_close();
  void remove_temporary();
  tl::expected<std::filesystem::path, std::string> publish_as_new(const NameFor& name_for, LinkStep link);
  tl::expected<std::filesystem::path, std::string> copy_to_new(const NameFor& name_for, std::uint32_t first) const;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool tempExists_ = true;
};

// create, write and commit in one step.
tl::expected<void, std::string> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                      mode_t mode);

}  // namespace morvanta
