#pragma once
// A file opened read-only as a TagLib stream: a read is one positioned read of the file,
// and a seek only moves the stream's own position.

#include <taglib/tiostream.h>

#include <string>

namespace morvanta {

class FileReadStream : public TagLib::IOStream {
 public:
  explicit FileReadStream(std::string path);
  FileReadStream(const FileReadStream&) = delete;
  FileReadStream& operator=(const FileReadStream&) = delete;
  ~FileReadStream() override;

  TagLib::FileName name() const override { return path_.c_str(); }
  // At most what the file holds from the position on: a length read from a damaged header
  // allocates no more than that.
  TagLib::ByteVector readBlock(unsigned long length) override;
  // The stream never writes.
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  void truncate(long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return fd_ >= 0; }
  // A position before the start leaves the position as it was.
  void seek(long offset, Position from = Beginning) override;
  long tell() const override { return position_; }
  long length() override { return size_; }

 private:
  std::string path_;
  int fd_ = -1;
  long size_ = 0;
  long position_ = 0;
};

}  // namespace morvanta
