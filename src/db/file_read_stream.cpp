/*
 * Reads with pread at the object's own position, within the size taken once at open, so the
 * descriptor's file offset plays no part.
 */
#include "db/file_read_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace morvanta {

FileReadStream::FileReadStream(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // If open or fstat fails, the size stays 0 and every readBlock answers empty.
  if (fd_ >= 0 && fstat(fd_, &st) == 0) size_ = static_cast<long>(st.st_size);
}

FileReadStream::~FileReadStream() {
  if (fd_ >= 0) ::close(fd_);
}

TagLib::ByteVector FileReadStream::readBlock(unsigned long length) {
  if (fd_ < 0 || position_ >= size_) return {};
  const auto wanted = static_cast<unsigned int>(std::min<unsigned long>(length, static_cast<unsigned long>(size_ - position_)));
  TagLib::ByteVector block(wanted, '\0');
  unsigned int got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(fd_, block.data() + got, wanted - got, position_ + got);
    if (n < 0 && errno == EINTR) continue;
    // End of file or an error ends the loop; the block is then cut to the bytes read.
    if (n <= 0) break;
    got += static_cast<unsigned int>(n);
  }
  block.resize(got);
  position_ += got;
  return block;
}

void FileReadStream::seek(long offset, Position from) {
  const long base = from == Beginning ? 0 : from == Current ? position_ : size_;
  // A position past the end is accepted, and readBlock answers empty there.
  if (base + offset >= 0) position_ = base + offset;
}

}  // namespace morvanta
