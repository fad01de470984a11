// scendra render, formats and info run as a user runs them: the program in
// a run-time folder of its own (the engine beside it, our importers,
// compilers and transitions in its plug-ins folder), its exit status, what
// it prints, and what it leaves on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media_writer.hpp"

extern char **environ;

namespace {

namespace fs = std::filesystem;

// The child's exit status (-1 when the spawn failed, 128 plus the signal number when it was
// killed) together with everything it wrote to stdout and stderr.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Reads the whole file as bytes; if the file cannot be opened the iterator range is empty and the
// result is an empty string.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RenderCommand : public ::testing::Test {
 protected:
  // Builds a run-time folder: the engine library is symlinked into program and four plug-in
  // modules into program/plug-ins under .scx names; run() passes this folder to the child as
  // SCENDRA_PROGRAM_DIR.
  void SetUp() override {
    program_ = folder_.path() / "program";
    fs::create_directories(program_ / "plug-ins");
    fs::create_symlink(LUMACORE_LIBRARY, program_ / "liblumacore.so");
    for (const auto &[module, name] :
         {std::pair{UNCOMPRESSED_MODULE, "uncompressed.scx"}, std::pair{SYNTHETIC_MODULE, "synthetic.scx"},
          std::pair{UNCOMPRESSED_EXPORT_MODULE, "uncompressed_export.scx"},
          std::pair{CROSS_DISSOLVE_MODULE, "cross_dissolve.scx"}})
      fs::create_symlink(module, program_ / "plug-ins" / name);
    media_ = folder_.path() / "media";
    fs::create_directories(media_);
  }

  // Runs the program with the arguments (no shell), its output in files.
  Outcome run(std::vector<std::string> arguments) {
    const fs::path out = folder_.path() / "stdout", err = folder_.path() / "stderr";
    // The child gets only these variables: home, config, documents, runtime and system config all
    // point inside the temporary folder, so the user's own settings are not read and nothing is
    // written outside it.
    std::vector<std::string> env{"SCENDRA_PROGRAM_DIR=" + program_.string(),
                                 "SCENDRA_PROGRAM_FILE=" + std::string(SCENDRA_PROGRAM),
                                 "HOME=" + folder_.path().string(),
                                 "XDG_CONFIG_HOME=" + (folder_.path() / "config").string(),
                                 "XDG_DOCUMENTS_DIR=" + (folder_.path() / "documents").string(),
                                 "XDG_RUNTIME_DIR=" + (folder_.path() / "run").string(),
                                 "SCENDRA_SYSTEM_CONFIG_DIR=" + (folder_.path() / "system").string()};
    // Sanitizer options and PATH are passed through when set, so instrumented builds behave the
    // same way in the child.
    for (const char *keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PATH"})
      if (const char *value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    // argv[0] is the program path itself.
    arguments.insert(arguments.begin(), SCENDRA_PROGRAM);
    std::vector<char *> argv, envp;
    // argv and envp point into arguments and env, which must stay alive until posix_spawn returns.
    for (std::string &a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout and stderr go to files that are truncated on each run; stdin is /dev/null, so a read
    // from it ends at once instead of blocking.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    Outcome result;
    if (posix_spawn(&pid, SCENDRA_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      // Shell-style status: a death by signal becomes 128 plus the signal number, so SIGSEGV (11)
      // gives 139.
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
  }

  // Writes a 16x12 AVI at 25 fps (rate 25, scale 1) with one patterned frame per index, so the
  // frames differ from one another.
  fs::path movie(const std::string &name, int frames) {
    media_test::AviSpec spec;
    spec.width = 16;
    spec.height = 12;
    spec.rate = 25;
    spec.scale = 1;
    for (int i = 0; i < frames; ++i)
      spec.frames.push_back(media_test::dibRows(media_test::pattern(16, 12, static_cast<uint32_t>(i), true), 24, false));
    return folder_.write("media/" + name, media_test::aviFile(spec));
  }

  media_test::TempFolder folder_;
  fs::path program_, media_;
};

TEST_F(RenderCommand, FormatsListTheCompilersAndImporters) {
  const Outcome r = run({"formats"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Compiler, importer and format names that must appear in the listing.
  for (const char *shown : {"AVIV", "WAVE", "BMP", "Uncompressed AVI", "COLR"})
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << " in\n" << r.out;
}

TEST_F(RenderCommand, InfoPrintsWhatTheImporterReports) {
  const fs::path file = movie("clip.avi", 5);
  const Outcome r = run({"info", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("video: 16x12"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("25.000 frames/s, 5 frames"), std::string::npos) << r.out;
  // A file named .avi that holds "hello" has the right extension, but no importer accepts its
  // contents.
  const fs::path text = folder_.write("media/notes.avi", {'h', 'e', 'l', 'l', 'o'});
  const Outcome bad = run({"info", text.string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("unknown format: no importer reads " + text.string()), std::string::npos) << bad.err;
}

TEST_F(RenderCommand, EveryBadInputGivesOneLineAndLeavesNoFile) {
  const fs::path out = folder_.path() / "out.avi";
  const fs::path clip = movie("clip.avi", 5);
  struct Row {
    const char *name;
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  // A path under media that is never written.
  const std::string missing = (media_ / "nowhere.avi").string();
  // Usage mistakes exit with status 2 and failures at run time exit with status 1; each row's
  // message must appear somewhere in stderr.
  const Row rows[] = {
      {"an unknown option", {"render", "-o", out.string(), "--colour", "red", "--video", clip.string()}, 2,
       "scendra: unknown option '--colour'"},
      {"a missing media file", {"render", "-o", out.string(), "--video", missing}, 1,
       "scendra: missing media file: " + missing},
      {"a missing output folder", {"render", "-o", (folder_.path() / "no" / "out.avi").string(), "--video", clip.string()},
       1, "does not exist"},
      {"a missing project", {"render", (media_ / "gone.svp").string(), "-o", out.string()}, 1,
       "scendra: missing project file: " + (media_ / "gone.svp").string()},
      {"an unknown format", {"render", "-o", (folder_.path() / "out.xyz").string(), "--video", clip.string()}, 1,
       "unknown format"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome r = run(row.arguments);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    // Exactly one newline, so stderr holds the single error line and nothing else.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // No output file may be left behind by any failure, including the one with the unknown format.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(folder_.path() / "out.xyz"));
  }
}

}  // namespace
