/*
 * Collects bytes in a temporary file in the target's folder, then publishes it by rename, hard
 * link or exclusive create. An object goes through create, then writes, then one commit or
 * commit_as_new; both close the descriptor first, so a later write is refused. fd_ and tempExists_
 * record what is still to be cleaned up, and remove_temporary and the move constructor reset them
 * so that nothing is closed or unlinked twice. Failures come back as text built from errno.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace morvanta {
namespace {

// Pass the error explicitly when another call, such as close, runs between the failure and this
// one, since that call may overwrite errno.
std::string errno_text(const std::string& what, int error = errno) { return what + ": " + std::strerror(error); }

tl::expected<void, std::string> write_all(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return tl::unexpected(errno_text("cannot write " + path.string()));
    if (n == 0) return tl::unexpected("cannot write " + path.string() + ": no progress");
    // A short write leaves the rest for the next round: of 10 bytes with 4 written, 6 are tried
    // again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The errors of a file system that keeps no hard links (FAT, exFAT, some network mounts).
bool links_unsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

}  // namespace

tl::expected<AtomicFile, std::string> AtomicFile::create(std::filesystem::path target, mode_t mode) {
  // A target "dir/a.json" gives "dir/.a.json.XXXXXX", and mkstemp overwrites the X's in place, so
  // pattern then holds the real name. Staying in the target's folder matters because rename and
  // link do not work across file systems.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return tl::unexpected(errno_text("cannot create a temporary file beside " + target.string()));
  // From here the object owns the descriptor and the file, so the early return below cleans up
  // both through the destructor.
  AtomicFile file(std::move(target), std::filesystem::path(pattern), fd);
  if (::fchmod(fd, mode) != 0) return tl::unexpected(errno_text("cannot set the mode of " + pattern));
  return file;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_), tempExists_(other.tempExists_) {
  // Without these two resets the moved-from object's destructor would close the descriptor and
  // unlink the file that now belong to this one.
  other.fd_ = -1;
  other.tempExists_ = false;
}

AtomicFile::~AtomicFile() { remove_temporary(); }

tl::expected<void, std::string> AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0) return tl::unexpected("cannot write " + temp_.string() + ": already closed");
  return write_all(fd_, bytes, temp_);
}

tl::expected<void, std::string> AtomicFile::sync_and_close() {
  if (fd_ < 0) return tl::unexpected("cannot write " + temp_.string() + ": already closed");
  int fd = fd_;
  // Cleared before the outcome is known, so that no later cleanup closes the same number again; by
  // then it could belong to another open file.
  fd_ = -1;
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    return tl::unexpected(errno_text("cannot write " + temp_.string(), error));
  }
  if (::close(fd) != 0) return tl::unexpected(errno_text("cannot write " + temp_.string()));
  return {};
}

void AtomicFile::remove_temporary() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (tempExists_) ::unlink(temp_.c_str());
  tempExists_ = false;
}

tl::expected<void, std::string> AtomicFile::commit() {
  auto synced = sync_and_close();
  // The flush comes before the rename so that the target's name is not moved to data that failed
  // to reach the disk. rename replaces an existing target in one step.
  if (synced && ::rename(temp_.c_str(), target_.c_str()) == 0) {
    // The temporary name is gone after the rename, so the destructor must not unlink it.
    tempExists_ = false;
    return {};
  }
  if (synced) synced = tl::unexpected(errno_text("cannot replace " + target_.string()));
  remove_temporary();
  return synced;
}

tl::expected<std::filesystem::path, std::string> AtomicFile::commit_as_new(const NameFor& name_for, LinkStep link) {
  auto published = publish_as_new(name_for, link);
  // After a link both names refer to the same file, so dropping the temporary one leaves the
  // published file whole.
  remove_temporary();
  return published;
}

tl::expected<std::filesystem::path, std::string> AtomicFile::publish_as_new(const NameFor& name_for, LinkStep link) {
  if (auto synced = sync_and_close(); !synced) return tl::unexpected(synced.error());
  // A taken name (EEXIST) moves on to the next number: if the names for 0 and 1 exist, the file
  // gets the name for 2. Any other error ends the search.
  for (std::uint32_t n = 0;; ++n) {
    std::filesystem::path name = name_for(n);
    if (link(temp_.c_str(), name.c_str()) == 0) return name;
    int error = errno;
    // The copy starts at the current n, since the names before it were already found taken.
    if (links_unsupported(error)) return copy_to_new(name_for, n);
    if (error != EEXIST || n == UINT32_MAX) return tl::unexpected(errno_text("cannot create " + name.string(), error));
  }
}

tl::expected<std::filesystem::path, std::string> AtomicFile::copy_to_new(const NameFor& name_for,
                                                                          std::uint32_t first) const {
  struct stat info {};
  if (::stat(temp_.c_str(), &info) != 0) return tl::unexpected(errno_text("cannot read " + temp_.string()));
  std::string bytes;
  {
    int in = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return tl::unexpected(errno_text("cannot read " + temp_.string()));
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int error = errno;
        ::close(in);
        return tl::unexpected(errno_text("cannot read " + temp_.string(), error));
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
  }
  for (std::uint32_t n = first;; ++n) {
    std::filesystem::path name = name_for(n);
    // O_EXCL makes the create fail on an existing name, so the check and the create are one step
    // and no file is overwritten.
    int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
      if (errno == EEXIST && n != UINT32_MAX) continue;
      return tl::unexpected(errno_text("cannot create " + name.string()));
    }
    auto written = write_all(out, bytes, name);
    // The mode given to open is cut by the umask; fchmod sets the full bits of the temporary file.
    if (written && ::fchmod(out, info.st_mode & 07777) != 0)
      written = tl::unexpected(errno_text("cannot set the mode of " + name.string()));
    if (written && ::fsync(out) != 0) written = tl::unexpected(errno_text("cannot write " + name.string()));
    if (::close(out) != 0 && written) written = tl::unexpected(errno_text("cannot write " + name.string()));
    // Unlike a link, this name is visible while it is being filled, so a failed copy is removed.
    // The exclusive create ensures that it is this call's own file.
    if (!written) {
      ::unlink(name.c_str());
      return tl::unexpected(written.error());
    }
    return name;
  }
}

tl::expected<void, std::string> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                      mode_t mode) {
  auto file = AtomicFile::create(target, mode);
  if (!file) return tl::unexpected(file.error());
  if (auto written = file->write(bytes); !written) return written;
  return file->commit();
}

}  // namespace morvanta
