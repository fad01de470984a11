// scendra-rc <script> -o <output>: compiles a resource script into the bytes
// of a module's resource section. A fault in the script is reported as
// "script:line: message" and leaves no output behind.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/rescomp/parser.hpp"
#include "tools/rescomp/script_error.hpp"
#include "tools/rescomp/section_writer.hpp"

namespace {

std::optional<std::string> readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// Written beside the output and renamed over it, so that a build never sees
// half a section.
bool writeFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

int usage() {
  std::cerr << "usage: scendra-rc <script> -o <output>\n";
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-o" && i + 1 < argc && !output) {
      output = argv[++i];
    } else if (!argument.starts_with('-') && !script) {
      script = argument;
    } else {
      return usage();
    }
  }
  if (!script || !output) return usage();

  std::error_code ignored;
  std::filesystem::remove(*output, ignored);
  const std::optional<std::string> text = readFile(*script);
  if (!text) {
    std::cerr << script->string() << ": cannot read: " << std::strerror(errno) << "\n";
    return 1;
  }
  try {
    if (!writeFile(*output, rescomp::writeSection(rescomp::parseScript(*text)))) {
      std::cerr << output->string() << ": cannot write\n";
      return 1;
    }
  } catch (const rescomp::ScriptError &error) {
    std::cerr << script->string();
    if (error.line() > 0) std::cerr << ":" << error.line();
    std::cerr << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
