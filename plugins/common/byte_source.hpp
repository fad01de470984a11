// Random access to the bytes of a medium: a file read with pread, or bytes
// in memory (tests and fuzz targets). Parsers read through this interface
// only, at offsets they have checked against size(); a read past the end
// fails instead of reading out of bounds.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace importers {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Reads exactly out.size() bytes at offset; false when they are not all
  // there or the system refuses.
  virtual bool read(uint64_t offset, std::span<uint8_t> out) const = 0;
};

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  bool read(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  std::span<const uint8_t> bytes_;
};

// A file opened for reading. The descriptor can be let go (a quiet file)
// and is opened again by path on the next read.
class FileSource final : public ByteSource {
 public:
  // Opens the file; ok() tells whether that worked.
  explicit FileSource(std::string path);
  ~FileSource() override;
  FileSource(const FileSource &) = delete;
  FileSource &operator=(const FileSource &) = delete;

  bool ok() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }
  uint64_t size() const override { return size_; }
  bool read(uint64_t offset, std::span<uint8_t> out) const override;
  // Closes the descriptor; the next read opens the file again.
  void quiet();
  // Opens it again now; false when the file is gone.
  bool reopen() const;

 private:
  std::string path_;
  mutable int descriptor_ = -1;
  uint64_t size_ = 0;
};

}  // namespace importers
