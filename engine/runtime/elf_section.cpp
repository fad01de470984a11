/*
 * Finds a named section in a 64-bit little-endian ELF image and copies its bytes out. It reads
 * either from a span in memory or from an open file, through one ByteSource interface. findSection
 * reads the header, the section-header table and the section-name string table. It then scans the
 * headers in order and returns the first section whose name matches. Each offset and length taken
 * from the file passes a within() check before it is read, and each problem becomes a Damaged
 * LoadFailure with a message. The file entry point adds the path to that message and reports a
 * missing path as FileNotFound.
 */
#include "engine/runtime/elf_section.hpp"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace luma::resources {
namespace {

// Random access to the bytes of a file or of an image in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Fills `out` from `offset`; the caller has checked the range against size().
  virtual bool read(uint64_t offset, std::span<uint8_t> out) const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> image) : image_(image) {}
  uint64_t size() const override { return image_.size(); }
  // There is no range check here because readBytes has already confined offset and size to image_.
  bool read(uint64_t offset, std::span<uint8_t> out) const override {
    std::memcpy(out.data(), image_.data() + offset, out.size());
    return true;
  }

 private:
  std::span<const uint8_t> image_;
};

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t size() const override { return size_; }
  bool read(uint64_t offset, std::span<uint8_t> out) const override {
    size_t done = 0;
    while (done < out.size()) {
      // pread leaves the descriptor's own offset unchanged and may return fewer bytes than asked,
      // so the loop advances by what each call delivers. On EINTR it retries.
      const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // an error, or the file shrank under us
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

// Owns a descriptor and closes it when it goes out of scope, which covers every early return in
// readElfSection. Copying is deleted, so the descriptor is closed exactly once.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

LoadFailure damaged(std::string message) { return {LoadError::Damaged, std::move(message)}; }

// Whether `length` bytes from `offset` lie within `size` bytes, without
// overflowing on offsets the file made up.
bool within(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// within() allows offset == size when the length is 0, so an empty table placed exactly at the end
// of the file is accepted.
bool readBytes(const ByteSource &source, uint64_t offset, std::span<uint8_t> out) {
  // An empty section or table has no buffer to copy into.
  return within(offset, out.size(), source.size()) && (out.empty() || source.read(offset, out));
}

// Copies sizeof(Record) raw bytes into the struct. A source too short for the record fails the
// within() check, and the record is not read.
template <typename Record>
bool readRecord(const ByteSource &source, uint64_t offset, Record &record) {
  return readBytes(source, offset, {reinterpret_cast<uint8_t *>(&record), sizeof record});
}

Loaded<SectionBytes> findSection(const ByteSource &source, std::string_view name) {
  Elf64_Ehdr header;
  if (!readRecord(source, 0, header)) return damaged("shorter than an ELF header");
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return damaged("not an ELF file");
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
    return damaged("not a 64-bit little-endian ELF file");
  }
  if (header.e_shoff == 0) return SectionBytes{};  // no section headers: no sections
  // The header table is copied as an array of Elf64_Shdr. Any other entry size would shift every
  // entry after the first.
  if (header.e_shentsize != sizeof(Elf64_Shdr)) return damaged("section headers of an unknown size");

  // With 0xff00 sections or more the count lives in the first section header
  // and the index of the section-name table in its link field.
  Elf64_Shdr first;
  if (!readRecord(source, header.e_shoff, first)) return damaged("section headers past the end of the file");
  // Example: e_shnum 0 with first.sh_size 70000 gives 70000 headers.
  const uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
  const uint64_t namesIndex = header.e_shstrndx == SHN_XINDEX ? first.sh_link : header.e_shstrndx;
  // The count is bounded by what fits after e_shoff before the vector is sized, so a made-up count
  // cannot force a huge allocation. The subtraction cannot underflow, because the first header was
  // already read from e_shoff.
  if (count > (source.size() - header.e_shoff) / sizeof(Elf64_Shdr)) {
    return damaged("section headers past the end of the file");
  }
  std::vector<Elf64_Shdr> sections(count);
  // count * sizeof(Elf64_Shdr) cannot overflow, since count was just bounded by the file's size.
  if (!readBytes(source, header.e_shoff, {reinterpret_cast<uint8_t *>(sections.data()), count * sizeof(Elf64_Shdr)})) {
    return damaged("cannot read the section headers");
  }
  if (namesIndex >= count) return damaged("section-name table index " + std::to_string(namesIndex) + " out of range");

  const Elf64_Shdr &namesSection = sections[namesIndex];
  if (namesSection.sh_type != SHT_STRTAB) return damaged("the section-name table is not a string table");
  // This is checked before names is sized, so a false sh_size cannot force a huge allocation
  // either.
  if (!within(namesSection.sh_offset, namesSection.sh_size, source.size())) {
    return damaged("the section-name table runs past the end of the file");
  }
  std::vector<uint8_t> names(namesSection.sh_size);
  if (!readBytes(source, namesSection.sh_offset, names)) return damaged("cannot read the section-name table");

  for (const Elf64_Shdr &section : sections) {
    // Null entries have no name to check. This includes the first entry when it only carries the
    // extended count.
    if (section.sh_type == SHT_NULL) continue;
    if (section.sh_name >= names.size()) return damaged("a section name lies outside the section-name table");
    const auto *start = reinterpret_cast<const char *>(names.data()) + section.sh_name;
    const size_t room = names.size() - section.sh_name;
    // strnlen stops at the table's end. Example: a 10-byte table with sh_name 7 gives room 3, so
    // at most 3 bytes are scanned, and a name with no zero among them is rejected.
    const size_t length = strnlen(start, room);
    if (length == room) return damaged("a section name has no ending zero");
    if (std::string_view(start, length) != name) continue;

    // SHT_NOBITS sections take no space in the file, so their offset and size describe nothing to
    // copy.
    if (section.sh_type == SHT_NOBITS) return damaged("section " + std::string(name) + " has no bytes in the file");
    if (!within(section.sh_offset, section.sh_size, source.size())) {
      return damaged("section " + std::string(name) + " runs past the end of the file");
    }
    std::vector<uint8_t> bytes(section.sh_size);
    if (!readBytes(source, section.sh_offset, bytes)) return damaged("cannot read section " + std::string(name));
    // The first match wins, and later sections with the same name are never examined.
    return SectionBytes{std::move(bytes)};
  }
  // The file has no section of that name, which gives an empty optional rather than a failure.
  return SectionBytes{};
}

}  // namespace

Loaded<SectionBytes> readElfSection(std::span<const uint8_t> image, std::string_view name) {
  // The MemorySource temporary lives until findSection returns, and the result holds its own copy
  // of the bytes, so nothing refers to image afterwards.
  return findSection(MemorySource(image), name);
}

Loaded<SectionBytes> readElfSection(const std::filesystem::path &file, std::string_view name) {
  // Non-blocking, so that a FIFO put in a module's place cannot hang the open.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    const int error = errno;
    const std::string reason = std::generic_category().message(error);
    // ENOENT and ENOTDIR mean the path leads to no file. Every other open error counts as Damaged.
    if (error == ENOENT || error == ENOTDIR) return LoadFailure{LoadError::FileNotFound, file.string() + ": " + reason};
    return damaged(file.string() + ": " + reason);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return damaged(file.string() + ": cannot read its status");
  // FileSource takes fstat's size as the file's length for every bounds check, so only regular
  // files are read.
  if (!S_ISREG(status.st_mode)) return damaged(file.string() + ": not a regular file");

  auto result = findSection(FileSource(fd.get(), static_cast<uint64_t>(status.st_size)), name);
  // The path is put in front of the failure message, so "not an ELF file" becomes "<path>: not an
  // ELF file".
  if (auto *failure = std::get_if<LoadFailure>(&result)) failure->message = file.string() + ": " + failure->message;
  return result;
}

}  // namespace luma::resources
