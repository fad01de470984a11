/*
 * Implements the memory and file byte sources. The file source sizes the file once, when it is
 * built. It reads with pread at explicit offsets, so no file position is shared between reads. Its
 * descriptor can be closed and later reopened by path.
 */
#include "common/byte_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace importers {

bool SpanSource::read(uint64_t offset, std::span<uint8_t> out) const {
  // The offset is checked first, so size - offset cannot wrap and offset + size is never computed.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  // An empty span may carry a null data pointer, which memcpy must not be given.
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

FileSource::FileSource(std::string path) : path_(std::move(path)) {
  if (!reopen()) return;
  struct stat status {};
  // A path that is not a regular file is closed again, leaving ok() false and the size 0.
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    quiet();
    return;
  }
  size_ = static_cast<uint64_t>(status.st_size);
}

FileSource::~FileSource() { quiet(); }

void FileSource::quiet() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}

bool FileSource::reopen() const {
  if (descriptor_ >= 0) return true;
  // Retries an open interrupted by a signal.
  do {
    descriptor_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor_ < 0 && errno == EINTR);
  return descriptor_ >= 0;
}

bool FileSource::read(uint64_t offset, std::span<uint8_t> out) const {
  if (offset > size_ || out.size() > size_ - offset) return false;
  if (!reopen()) return false;
  size_t done = 0;
  while (done < out.size()) {
    // Short reads continue from offset + done until every byte has arrived.
    const ssize_t got = pread(descriptor_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file shrank under us
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace importers
