// Reading one section of an ELF64 file from its bytes on disk, without
// loading the file as a module: opening a plug-in's resources must never run
// its code. Every offset and size the file gives is checked against the
// file's length before anything is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace luma::resources {

// Why a module's resources could not be read. The resource layer reports
// FileNotFound as −43 and Damaged (not an ELF file, a truncated or
// inconsistent one, a damaged resource section, a file that cannot be read)
// as −1.
enum class LoadError : uint8_t { FileNotFound, Damaged };

struct LoadFailure {
  LoadError error;
  std::string message;
};

template <typename T>
using Loaded = std::variant<T, LoadFailure>;

// The bytes of the named section, or nullopt when the file has no section of
// that name.
using SectionBytes = std::optional<std::vector<uint8_t>>;

Loaded<SectionBytes> readElfSection(const std::filesystem::path &file, std::string_view name);
// The same from an image of the file in memory.
Loaded<SectionBytes> readElfSection(std::span<const uint8_t> image, std::string_view name);

}  // namespace luma::resources
