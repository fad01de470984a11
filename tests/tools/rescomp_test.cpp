// The resource compiler, run as the build runs it, with its output read back
// through the engine's reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/runtime/resource_format.hpp"
#include "engine/runtime/resource_section.hpp"
#include "tests/platform/platform_test_support.hpp"

namespace {

namespace res = luma::resources;
using ::testing::ElementsAre;

// The path of the compiler binary comes from the SCENDRA_RC macro, which the build must define.
// Every test starts that binary as its own process.
const std::filesystem::path kCompiler = SCENDRA_RC;

// Reads the whole file as raw bytes; binary mode keeps any \r exactly as written. This reads both
// the captured standard error and the output section.
std::string fileText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// status holds the compiler's exit code, or -1 when the process did not exit normally. output is
// empty when no output file exists after the run; that is how the error tests show that a failing
// compile left nothing behind.
struct RunResult {
  int status = -1;
  std::string errors;  // standard error
  std::optional<std::string> output;
};

// Owns one temporary directory that holds the script, the output and the captured standard error.
// A Compiler reused across cases, as the loops below do, rewrites the same files on each run. run
// never deletes an earlier output on its own.
class Compiler {
 public:
  std::filesystem::path script() const { return dir_.path() / "script.rsc"; }
  std::filesystem::path output() const { return dir_.path() / "section.bin"; }

  // Writes the script, then runs the compiler through the shell with standard error sent to a
  // file. Empty arguments give the normal "script -o output" call. Any other string replaces that
  // whole argument list, which is how the command-line test leaves out -o or names a missing
  // script. Single quotes keep each path one shell word.
  RunResult run(std::string_view text, const std::string &arguments = {}) const {
    // The temporary stream is destroyed at the end of this statement. That flushes and closes the
    // script before the compiler reads it.
    std::ofstream(script(), std::ios::binary) << text;
    const std::filesystem::path errors = dir_.path() / "errors.txt";
    const std::string command =
        "'" + kCompiler.string() + "' " +
        (arguments.empty() ? "'" + script().string() + "' -o '" + output().string() + "'" : arguments) + " 2> '" +
        errors.string() + "'";
    // std::system returns a wait status, not the exit code, so WIFEXITED and WEXITSTATUS unpack it
    // below. A run ended by a signal becomes -1.
    const int status = std::system(command.c_str());
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(errors), std::nullopt};
    // The output is read whenever the file exists, whatever the status. A failing run that still
    // leaves a file is therefore caught.
    if (std::filesystem::exists(output())) result.output = fileText(output());
    return result;
  }

  // A script that must compile, read back.
  res::ResourceSection compile(std::string_view text) const {
    // Failures are recorded with EXPECT and ADD_FAILURE instead of stopping the test, and an empty
    // section is returned. Each later lookup on that section then fails on its own line.
    const RunResult result = run(text);
    EXPECT_EQ(result.status, 0) << result.errors;
    if (!result.output) return {};
    // parse takes the file's bytes and returns either a ResourceSection or a LoadFailure; a
    // LoadFailure's message is reported.
    auto parsed = res::ResourceSection::parse({result.output->begin(), result.output->end()});
    if (auto *failure = std::get_if<res::LoadFailure>(&parsed)) {
      ADD_FAILURE() << failure->message;
      return {};
    }
    return std::get<res::ResourceSection>(std::move(parsed));
  }

 private:
  platform_test::TempDir dir_;
};

// Copies the bytes stored for one resource, its header included. A missing resource gives an empty
// vector. No expected list below is empty, because each one begins with the two header bytes.
std::vector<uint8_t> stored(const res::ResourceSection &section, std::string_view type, int16_t number) {
  const auto bytes = section.resource(type, number);
  if (!bytes) return {};
  return {bytes->begin(), bytes->end()};
}

// Every case becomes resource 'TEST', numbered by its index, in one script, so a single compiler
// run covers the whole table. Multi-byte values are stored little-endian. A four-character literal
// is a number whose first character is the high byte, so u32 'abcd' stores d c b a.
TEST(DataLanguage, EachStatementEmitsItsBytes) {
  struct Case {
    const char *data;
    std::vector<uint8_t> bytes;
  };
  // Worked alignment, first case: u8 1 ends at offset 1, count32 ends at 5, u8 7 ends at 6, and
  // align 4 pads two zeros to reach 8. The two header bytes in front are not counted. Second case:
  // the len16 word ends at offset 3, align 4 adds one zero, and the length stored is 1.
  const Case cases[] = {
      {"i8 -1 u8 255", {0xFF, 0xFF}},
      {"i16 -2 u16 0xBEEF", {0xFE, 0xFF, 0xEF, 0xBE}},
      {"i32 -3 u32 4000000000", {0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x28, 0x6B, 0xEE}},
      {"u16 1 2 3", {1, 0, 2, 0, 3, 0}},
      {"u32 'abcd' u8 'A'", {'d', 'c', 'b', 'a', 'A'}},
      {"cstring \"hi\"", {'h', 'i', 0}},
      {"pstring \"hi\"", {2, 'h', 'i'}},
      {"text \"a\\n\\r\\t\\\\\\\"\\x7f\"", {'a', '\n', '\r', '\t', '\\', '"', 0x7F}},
      {"cstring \"\xC3\xA9\"", {0xC3, 0xA9, 0}},
      {"bytes 0aFF 01", {0x0A, 0xFF, 0x01}},
      {"pad 3", {0, 0, 0}},
      {"len16 { u8 1 2 3 }", {3, 0, 1, 2, 3}},
      {"len32 { }", {0, 0, 0, 0}},
      {"count16 { { u8 1 } ; { u16 2 } }", {2, 0, 1, 2, 0}},
      // Alignment counts from the start of the data, also inside blocks.
      {"u8 1 count32 { { u8 7 align 4 } }", {1, 1, 0, 0, 0, 7, 0, 0}},
      {"u8 1 len16 { align 4 }", {1, 1, 0, 0}},
  };
  std::string script;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case gets its own line, so a compile error would name the line of the case that caused
    // it.
    script += "resource 'TEST' " + std::to_string(i) + " { " + cases[i].data + " }\n";
  }
  const res::ResourceSection section = Compiler().compile(script);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].data);
    // None of these resources has a name or is purgeable, so each stored form starts with the
    // header word 0.
    std::vector<uint8_t> expected{0, 0};
    expected.insert(expected.end(), cases[i].bytes.begin(), cases[i].bytes.end());
    EXPECT_EQ(stored(section, "TEST", static_cast<int16_t>(i)), expected);
  }
}

// The header word reads 3 for the purgeable resource with a name and 2 for the resource with an
// empty name. The name follows with a closing zero. 'MAX ' 1 stores 2 + 32755 = 32757 bytes. 'MAX
// ' 2 stores 2, then "ab" and its zero (3), then 32752, also 32757.
TEST(TypedResources, HeaderNameTypeNamesAndOrder) {
  const res::ResourceSection section = Compiler().compile(R"(
    resource 'PAT ' 5 purgeable name "Grey" { u8 1 }
    resource '3DFX' -5 name "" { }
    resource 'Rect' 3 { }
    resource 'Rect' 1 { }
    resource 'RECT' 2 { }
    # The largest resource: 32,757 stored bytes, its name counted.
    resource 'MAX ' 1 { pad 32755 }
    resource 'MAX ' 2 name "ab" { pad 32752 }
  )");
  EXPECT_THAT(stored(section, "pat", 5), ElementsAre(3, 0, 'G', 'r', 'e', 'y', 0, 1));
  // The reader finds type '3DFX', which starts with a digit, under the name "_3dfx".
  EXPECT_THAT(stored(section, "_3dfx", -5), ElementsAre(2, 0, 0));
  // Type names match without case; numbers stay in script order.
  EXPECT_EQ(section.numbers("rect"), (std::vector<int16_t>{3, 1, 2}));
  EXPECT_EQ(stored(section, "MAX", 1).size(), res::kMaxStoredSize);
  EXPECT_EQ(stored(section, "MAX", 2).size(), res::kMaxStoredSize);
}

// Each string list gets a block number in script order, and index k of block b is string id b*100
// + k. List 1003 comes first and gets block 1, so its index 74 is id 174. List -2 gets block 2, so
// its index 99 is id 299. strings gives its ids directly.
TEST(StringLists, BlocksFollowTheListsAndTheMapIsMadeForThem) {
  const res::ResourceSection section = Compiler().compile(R"(
    resource 'STR#' 1001 { u16 0 }
    stringlist 1003 { 0 "zero" 74 "\\plug-ins" }
    strings { 5 "five" 65535 "last" }
    stringlist -2 { 99 "ninety-nine" }
  )");
  EXPECT_EQ(section.string(100), "zero");
  EXPECT_EQ(section.string(174), "\\plug-ins");
  EXPECT_EQ(section.string(299), "ninety-nine");
  EXPECT_EQ(section.string(5), "five");
  EXPECT_EQ(section.string(65535), "last");
  // Block 1 holds only indexes 0 and 74, so id 101 does not exist.
  EXPECT_FALSE(section.string(101));
  // A count, then (list, block) pairs in the order of the lists; the map
  // comes after the script's own resources.
  EXPECT_THAT(stored(section, "STR#", 1000), ElementsAre(0, 0, 2, 0, 0xEB, 0x03, 1, 0, 0xFE, 0xFF, 2, 0));
  EXPECT_EQ(section.numbers("STR#"), (std::vector<int16_t>{1001, 1000}));

  // Without string lists a script may give the map itself.
  EXPECT_THAT(stored(Compiler().compile("resource 'STR#' 1000 { u16 0 }"), "STR#", 1000), ElementsAre(0, 0, 0, 0));
}

// An empty menu still exists and reads back as an empty item list. The separator counts as an
// item, so menu 1 has four top-level entries.
TEST(MenusAndAccelerators, TreesFlagsAndKeys) {
  const res::ResourceSection section = Compiler().compile(R"(
    menu 2 { }
    menu 1 {
      item "&Open..." 101 checked disabled; separator
      popup "&Window" checked {
        item "&Tile" 201
        popup "&More" { item "x" 202 }
      }
      item "E&xit" 102
    }
    accelerators 9 {
      key 'O' ctrl 101; key 'z' alt 102; key '7' 103
      key F1 shift 1201; key f24 104; key Tab 105; key escape 106; key SPACE 107
      key 0x2E ctrl shift alt 108
    }
  )");
  EXPECT_THAT(section.menu(2), ::testing::Optional(::testing::IsEmpty()));
  const auto menu = section.menu(1);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->size(), 4u);
  const res::MenuItem &open = (*menu)[0];
  EXPECT_EQ(open.text, "&Open...");
  EXPECT_EQ(open.command, 101);
  EXPECT_TRUE(open.checked && open.disabled && !open.separator && !open.popup);
  EXPECT_TRUE((*menu)[1].separator);
  const res::MenuItem &window = (*menu)[2];
  EXPECT_TRUE(window.popup && window.checked && !window.disabled);
  ASSERT_EQ(window.items.size(), 2u);
  EXPECT_EQ(window.items[0].command, 201);
  ASSERT_EQ(window.items[1].items.size(), 1u);
  EXPECT_EQ(window.items[1].items[0].text, "x");
  EXPECT_EQ((*menu)[3].text, "E&xit");

  // Every key is stored with the virtual-key flag. A letter is upper-cased, so 'z' becomes 'Z'.
  // Key names match without case (f24, escape, SPACE), F1 to F24 give 0x70 to 0x87, and a plain
  // number is the key code itself.
  const uint16_t vk = res::kAccelVirtualKey;
  const std::vector<res::Accelerator> keys{
      {vk | res::kAccelControl, 'O', 101},
      {vk | res::kAccelAlt, 'Z', 102},
      {vk, '7', 103},
      {vk | res::kAccelShift, 0x70, 1201},
      {vk, 0x87, 104},
      {vk, 0x09, 105},
      {vk, 0x1B, 106},
      {vk, 0x20, 107},
      {vk | res::kAccelControl | res::kAccelShift | res::kAccelAlt, 0x2E, 108},
  };
  EXPECT_EQ(section.accelerators(9), keys);
}

TEST(Version, PartsThenFourTexts) {
  const res::ResourceSection section = Compiler().compile(R"(
    version { file "6.5.0" productversion "6.5.1.2" product "Korrim Scendra" copyright "(c) Korrim" }
  )");
  // Flags and reserved byte, the file version, the product version.
  std::vector<uint8_t> expected{0, 0, 6, 0, 5, 0, 0, 0, 0, 0, 6, 0, 5, 0, 1, 0, 2, 0};
  for (const std::string_view text : {"Korrim Scendra", "", "", "(c) Korrim"}) {
    expected.insert(expected.end(), text.begin(), text.end());
    expected.push_back(0);
  }
  EXPECT_EQ(stored(section, "vers", 1), expected);
}

// Each plug-in block beside the typed resources it stands for: the two
// scripts must compile into the same section, byte for byte.
TEST(PluginBlocks, EachGivesExactlyWhatItsDataStatementsGive) {
  struct Case {
    std::string block;
    std::string raw;
  };
  // Worked sizes: an empty name is a one-byte pstring, so its len32 is 1 and align 4 pads three
  // zeros. A 255-byte name is a 256-byte pstring, already a multiple of 4, so no pad follows.
  // filetypes starts with the entry count less one (-1 for none) and ends with u32 0. kinds and
  // handlers number their resources from 1000.
  const Case cases[] = {
      {R"(pipl 16000 {
            kind 'VFlt'; name "Gain"; category "Audio"; matchname "KORMSC Gain"
            interface 3; editorversion -1; entry "xFilter"; description "Fades"
            property 'ZQIM' 'aPAR' 1 { u32 0 pstring "Level" }
            property 'ScMr' 'pWIP' { u8 1 }
            property 'ZQIM' 'nuch' 0x80000000 { u8 7 align 8 u8 9 }
          })",
       R"(resource 'PiPL' 16000 {
            u32 0
            count32 {
              { u32 'ZQIM' 'kind' 0 len32 { u32 'VFlt' } align 4 }
              { u32 'ZQIM' 'name' 0 len32 { pstring "Gain" } align 4 }
              { u32 'ZQIM' 'catg' 0 len32 { pstring "Audio" } align 4 }
              { u32 'ZQIM' 'eMNA' 0 len32 { pstring "KORMSC Gain" } align 4 }
              { u32 'ZQIM' 'eSVR' 0 len32 { u32 3 } align 4 }
              { u32 'ZQIM' 'vers' 0 len32 { i32 -1 } align 4 }
              { u32 'ZQIM' 'wx86' 0 len32 { cstring "xFilter" } align 4 }
              { u32 'ScMr' 'TEXT' 0 len32 { pstring "Fades" } align 4 }
              { u32 'ZQIM' 'aPAR' 1 len32 { u32 0 pstring "Level" } align 4 }
              { u32 'ScMr' 'pWIP' 0 len32 { u8 1 } align 4 }
              { u32 'ZQIM' 'nuch' 0x80000000 len32 { u8 7 align 8 u8 9 } align 4 }
            }
          })"},
      // The same key under another number or vendor is another property.
      {"pipl -3 { name \"\" property 'ZQIM' 'name' 1 { } property 'ScMr' 'name' { } }",
       "resource 'PiPL' -3 { u32 0 3 u32 'ZQIM' 'name' 0 1 u8 0 pad 3 "
       "u32 'ZQIM' 'name' 1 0 u32 'ScMr' 'name' 0 0 }"},
      {"pipl 1 { name \"" + std::string(255, 'n') + "\" }",
       "resource 'PiPL' 1 { u32 0 1 'ZQIM' 'name' 0 256 pstring \"" + std::string(255, 'n') + "\" }"},
      {"pipl 1 { }", "resource 'PiPL' 1 { u32 0 0 }"},
      {"kinds { 'VFlt' 'AFlt'; 'PAT ' }",
       "resource 'TYPE' 1000 { u32 'VFlt' } resource 'TYPE' 1001 { u32 'AFlt' } resource 'TYPE' 1002 { u32 'PAT ' }"},
      {"kinds { }", ""},
      {"filetypes 1000 { type 'PROJ' key 'PROJ' draw 'PROJ' flags 0x8000\n"
       "                 type 'WAVE' key 'IMwv' draw 'sfil' }",
       "resource 'XREF' 1000 { i16 1 u32 'PROJ' 'PROJ' 'PROJ' u16 0x8000 u32 'WAVE' 'IMwv' 'sfil' u16 0 u32 0 }"},
      {"filetypes 7 { }", "resource 'XREF' 7 { i16 -1 u32 0 }"},
      {"filefilters 1000 { 'WAVE' \"Waveform Audio (*.wav)\" \"*.wav;*.wave\"; 'PAL ' \"\" \"*.pal\" }",
       "resource 'XRFF' 1000 { u32 'WAVE' cstring \"Waveform Audio (*.wav)\" cstring \"*.wav;*.wave\"\n"
       "                       u32 'PAL ' cstring \"\" cstring \"*.pal\" u32 0 }"},
      {"filefilters 1000 { }", "resource 'XRFF' 1000 { u32 0 }"},
      {"typenames 1000 { type 'COLR' \"Color Matte\" flag 0x10 \"Still Image\" flag 0x8000 \"19 characters long.\" }",
       "resource 'OVRD' 1000 { i16 3 u32 'COLR' i16 0 cstring \"Color Matte\" u32 0x10 i16 1 cstring \"Still Image\"\n"
       "                       u32 0x8000 i16 1 cstring \"19 characters long.\" }"},
      {"typenames 1000 { }", "resource 'OVRD' 1000 { i16 0 }"},
      {"recompress 1000 { 'VCLP' }", "resource 'RCMP' 1000 { u32 'VCLP' }"},
      // A window type is stored as text, its characters in order.
      {"handlers { 'TEST'; 'PROJ' menu \"Project\" subtype '1PRJ'; 'BINS' menu \"x\" }",
       "resource 'HDLR' 1000 { text \"TEST\" } resource 'HDLR' 1001 { text \"PROJProject\" }\n"
       "resource 'SUBT' 1001 { text \"1PRJ\" } resource 'HDLR' 1002 { text \"BINSx\" }"},
  };
  const Compiler compiler;
  for (const Case &c : cases) {
    // The trace is cut to 80 characters so the 255-character name cases stay readable.
    SCOPED_TRACE(c.block.substr(0, 80));
    const RunResult block = compiler.run(c.block);
    ASSERT_EQ(block.status, 0) << block.errors;
    const RunResult raw = compiler.run(c.raw);
    ASSERT_EQ(raw.status, 0) << raw.errors;
    // Comparing the optionals also fails when only one of the two runs left a file.
    EXPECT_EQ(block.output, raw.output);
  }
}

// Wraps inner in levels nested blocks, each opened by open. For example, nested("len16", 2) gives
// "len16 { len16 {  } }".
std::string nested(const std::string &open, int levels, const std::string &inner = {}) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open + " { ";
  text += inner;
  for (int i = 0; i < levels; ++i) text += " }";
  return text;
}

// `count` distinct four-character codes, none of them 0.
std::string manyCodes(int count) {
  std::string codes;
  for (int i = 0; i < count; ++i) {
    // Index i is written in base 26 after a 'k': 0 gives 'kaaa' and 27 gives 'kabb'. The letter
    // i/676 keeps growing with i, so every code differs.
    codes += "'k" + std::string(1, static_cast<char>('a' + i / 676)) + static_cast<char>('a' + i / 26 % 26) +
             static_cast<char>('a' + i % 26) + "' ";
  }
  return codes;
}

// Each case must exit with status 1, print exactly one line "script:line: message", and leave no
// output file. 'BIG ' 1 stores 2 + 32756 = 32758 bytes. With name "ab" it stores 2 + 3 + 32753,
// also 32758. Kinds are numbered from 1000, so 31768 fit below 32767, and manyCodes asks for one
// more.
TEST(Errors, EachFaultIsReportedAtItsLineAndLeavesNoOutput) {
  struct Case {
    std::string script;
    int line;
    std::string message;
  };
  const Case cases[] = {
      // Limits of a stored resource.
      {"resource 'BIG ' 1 { pad 32756 }", 1, "resource 'BIG ' 1 stores 32758 bytes, more than 32757"},
      {"resource 'BIG ' 1 name \"ab\" { pad 32753 }", 1, "resource 'BIG ' 1 stores 32758 bytes, more than 32757"},
      {"resource 'BIG ' 1 {\n pad 32757\n u8 0\n}", 3, "resource data grows past 32757 bytes"},
      // Duplicates.
      {"resource 'Rect' 1 { }\nresource 'RECT' 1 { }", 2, "duplicate resource 'RECT' 1 (first at line 1)"},
      {"version { }\n\nversion { }", 3, "duplicate resource 'vers' 1 (first at line 1)"},
      {"strings { 5 \"a\"\n 5 \"b\" }", 2, "duplicate string id 5 (first at line 1)"},
      {"stringlist 1 { 50 \"a\" }\nstrings { 150 \"b\" }", 2, "duplicate string id 150 (first at line 1)"},
      {"strings { 150 \"b\" }\nstringlist 1 { 50 \"a\" }", 2,
       "string list 1 index 50 is string id 150 (first at line 1)"},
      {"stringlist 7 { }\nstringlist 7 { }", 2, "duplicate string list 7 (first at line 1)"},
      {"stringlist 7 {\n 3 \"a\"\n 3 \"b\" }", 3, "duplicate string list 7 index 3 (first at line 2)"},
      {"menu 5 { }\nmenu 5 { }", 2, "duplicate menu 5 (first at line 1)"},
      {"accelerators 5 { }\naccelerators 5 { }", 2, "duplicate accelerator table 5 (first at line 1)"},
      {"stringlist 1 { }\nresource 'str#' 1000 { u16 0 }", 2,
       "resource 'STR#' 1000 is made from the string lists; a script with string lists cannot give its own"},
      // String lists.
      {"stringlist 7 { 100 \"a\" }", 1, "string list index 100 out of range 0 to 99"},
      {"stringlist 7 { -1 \"a\" }", 1, "string list index -1 out of range 0 to 99"},
      // The lexer.
      {"strings { 1 \"open\n }", 1, "string not closed on its line"},
      {"strings { 1 \"\\q\" }", 1, "unknown escape '\\q'"},
      {"strings { 1 \"\\x4\" }", 1, "\\x needs two hex digits"},
      {"strings { 1 \"a\" }\n@", 2, "unexpected character '@'"},
      {"resource 'ABCDE' 1 { }", 1, "a character literal holds one to four characters"},
      // Typed resources and their data.
      {"bogus 1", 1, "unknown block 'bogus'"},
      {"resource 'TEST' 1 { }\n}", 2,
       "expected a block (resource, stringlist, strings, menu, accelerators, version, pipl, kinds, filetypes, "
       "filefilters, typenames, recompress, handlers), found '}'"},
      {"resource 'PAT' 1 { }", 1, "a resource type has four characters; pad a shorter one with spaces, as in 'PAT '"},
      {"resource ' ABC' 1 { }", 1, "resource ' ABC' 1 has an empty type name (it starts with a space)"},
      {"resource 'TEST' 40000 { }", 1, "resource number 40000 out of range -32768 to 32767"},
      {"resource 'TEST' 1 name \"a\\x00b\" { }", 1, "the resource name cannot hold a zero byte"},
      {"resource 'TEST' 1 { i8 128 }", 1, "i8 value 128 out of range -128 to 127"},
      {"resource 'TEST' 1 { u8 -1 }", 1, "u8 value -1 out of range 0 to 255"},
      {"resource 'TEST' 1 { u16 12x }", 1, "'12x' is not a number"},
      {"resource 'TEST' 1 { u32 99999999999999999999 }", 1, "'99999999999999999999' is not a number"},
      {"resource 'TEST' 1 { u32 }", 1, "expected a number after u32, found '}'"},
      {"resource 'TEST' 1 { word 1 }", 1, "unknown data statement 'word'"},
      {"resource 'TEST' 1 {\n u8 1\n", 3, "expected a data statement, found the end of the script"},
      {"resource 'TEST' 1 { pstring \"" + std::string(256, 'x') + "\" }", 1, "a pstring holds at most 255 bytes"},
      {"resource 'TEST' 1 { bytes abc }", 1, "hex digits come in pairs, one pair a byte"},
      {"resource 'TEST' 1 { bytes u8 }", 1, "expected hex digits after bytes, found 'u8'"},
      {"resource 'TEST' 1 { align 0 }", 1, "alignment 0 out of range 1 to 4096"},
      {"resource 'TEST' 1 { count16 { u8 1 } }", 1, "expected an item in braces, found 'u8'"},
      {"resource 'TEST' 1 { " + nested("len16", 32) + " }", 1, "blocks nest deeper than 32 levels"},
      // Strings, menus, accelerators, version.
      {"strings { 1 \"a\\x00\" }", 1, "the string's text cannot hold a zero byte"},
      {"menu 1 { " + nested("popup \"p\"", 16) + " }", 1, "popups nest deeper than 16 levels"},
      {"menu 1 { entry \"x\" 1 }", 1, "expected item, separator or popup, found 'entry'"},
      {"menu 1 { item \"x\" 70000 }", 1, "command id 70000 out of range 0 to 65535"},
      {"accelerators 1 { key Banana 5 }", 1, "unknown key name 'Banana'"},
      {"accelerators 1 { key F25 5 }", 1, "unknown key name 'F25'"},
      {"accelerators 1 { key '+' 5 }", 1, "no key for '+'; give the key's number"},
      {"accelerators 1 { key 0 5 }", 1, "virtual key 0 out of range 1 to 255"},
      {"accelerators 1 { key F1 ctl 5 }", 1, "expected command id, found 'ctl'"},
      {"version { file \"6.x\" }", 1, "a version is one to four numbers 0 to 65535 joined by '.'"},
      {"version { file \"1.2.3.4.5\" }", 1, "a version is one to four numbers 0 to 65535 joined by '.'"},
      {"version { build \"1\" }", 1,
       "unknown version field 'build' (file, productversion, product, company, description, copyright)"},
      {"version { product \"a\"\n product \"b\" }", 2, "version field 'product' given twice (first at line 1)"},
      // Plug-in blocks: property lists.
      {"pipl 1 { name \"" + std::string(256, 'x') + "\" }", 1, "the name holds at most 255 bytes"},
      {"pipl 1 { description \"" + std::string(256, 'x') + "\" }", 1, "the description holds at most 255 bytes"},
      {"pipl 1 { matchname \"a\\x00\" }", 1, "the match name cannot hold a zero byte"},
      {"pipl 1 { entry \"x\\x00\" }", 1, "the entry point cannot hold a zero byte"},
      {"pipl 1 { kind 'VFL' }", 1, "a kind has four characters; pad a shorter one with spaces, as in 'PAT '"},
      {"pipl 1 { kind 3 }", 1, "expected a kind (four characters in quotes), found '3'"},
      {"pipl 1 { kind '\\x00\\x00\\x00\\x00' }", 1, "a kind cannot be 0"},
      {"pipl 1 { interface 5000000000 }", 1, "interface version 5000000000 out of range -2147483648 to 4294967295"},
      {"pipl 1 { colour \"x\" }", 1,
       "unknown property 'colour' (kind, name, category, matchname, interface, editorversion, entry, description, "
       "property)"},
      {"pipl 1 {\n name \"a\"\n property 'ZQIM' 'name' { } }", 3,
       "property 'ZQIM' 'name' 0 given twice (first at line 2)"},
      {"pipl 1 { property 'ZQIM' 'aPAR' 2 { }\n property 'ZQIM' 'aPAR' 2 { } }", 2,
       "property 'ZQIM' 'aPAR' 2 given twice (first at line 1)"},
      {"pipl 1 { property 'ZQIM' { } }", 1, "expected a property key (four characters in quotes), found '{'"},
      {"pipl 1 { property 'ZQIM' 'aPAR' -1 { } }", 1, "property number -1 out of range 0 to 4294967295"},
      {"pipl 1 { property 'ZQIM' 'aPAR' u32 0 }", 1, "expected '{' (or the property number), found 'u32'"},
      {"pipl 1 {\n property 'ZQIM' 'aFLT' { pad 32729 }\n name \"a\" }", 3, "resource data grows past 32757 bytes"},
      {"pipl 1 { property 'ZQIM' 'aFLT' {\n pad 32734 } }", 2, "resource data grows past 32757 bytes"},
      {"pipl 1 { }\npipl 1 { }", 2, "duplicate resource 'PiPL' 1 (first at line 1)"},
      // Kinds: one number each from 1000.
      {"kinds { 'VFlt'\n 'VFlt' }", 2, "kind 'VFlt' given twice (first at line 1)"},
      {"resource 'TYPE' 1001 { u32 'AFlt' }\nkinds { 'VFlt'\n 'AFlt' }", 3,
       "duplicate resource 'TYPE' 1001 (first at line 1)"},
      {"kinds { 'VFlt' }\nkinds { 'AFlt' }", 2, "duplicate resource 'TYPE' 1000 (first at line 1)"},
      {"kinds { " + manyCodes(INT16_MAX - 1000 + 2) + " }", 1, "too many kinds: numbers would pass 32767"},
      // File-type and file-filter tables, type names, recompress types.
      {"filetypes 1000 { type 'WAVE' draw 'sfil' }", 1, "expected key, found 'draw'"},
      {"filetypes 1000 { 'WAVE' }", 1, "expected type, found a character literal"},
      {"filetypes 1000 { type 'WAVE' key 'WAVE' draw 'sfil' flags 0x10000 }", 1, "flags 65536 out of range 0 to 65535"},
      {"filetypes 1000 { type 'WAVE' key 'WAV' draw 'sfil' }", 1,
       "a handler key has four characters; pad a shorter one with spaces, as in 'PAT '"},
      {"filefilters 1000 { 'WAVE' \"Wave\" }", 1, "expected the patterns, found '}'"},
      {"filefilters 1000 { '\\x00\\x00\\x00\\x00' \"a\" \"b\" }", 1, "a file type cannot be 0"},
      {"typenames 1000 {\n type 'COLR' \"Twenty characters!!!\" }", 2, "a type name holds at most 19 bytes"},
      {"typenames 1000 { flag 3 \"x\" }", 1, "a flag is one bit of the file-type flags, such as 0x10"},
      {"typenames 1000 { flag 0x10000 \"x\" }", 1, "flag 65536 out of range 1 to 65535"},
      {"typenames 1000 { kind 'COLR' \"x\" }", 1, "expected type or flag, found 'kind'"},
      {"recompress 1000 { 'AVI ' 'WAVE' }", 1,
       "expected '}' (a recompress block holds one file type), found a character literal"},
      {"recompress 1000 { }", 1, "expected a file type (four characters in quotes), found '}'"},
      // Window handlers.
      {"handlers { 'TEST'\n 'TEST' menu \"x\" }", 2, "handler 'TEST' given twice (first at line 1)"},
      {"handlers { 'TEST' subtype '1ABC' }", 1, "subtype needs menu \"text\" before it: only the window menus read it"},
      {"handlers { 'TEST' menu \"\" }", 1, "the menu text is empty; leave out menu for a handler not in the menus"},
      {"handlers { 'TEST' menu \"x\" subtype '1AB' }", 1,
       "a subtype has four characters; pad a shorter one with spaces, as in 'PAT '"},
  };
  const Compiler compiler;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script.substr(0, 80));
    // A stale file is put in place first. The later no-output check then shows that the compiler
    // removes an earlier output on failure, not just that it wrote nothing.
    std::ofstream(compiler.output()) << "an earlier output";
    const RunResult result = compiler.run(c.script);
    EXPECT_EQ(result.status, 1);
    // The message begins with the script path exactly as it was passed on the command line.
    EXPECT_EQ(result.errors, compiler.script().string() + ":" + std::to_string(c.line) + ": " + c.message + "\n");
    EXPECT_FALSE(result.output);
  }
}

// One level inside each limit still compiles. The resource or menu around the blocks counts as a
// level, so 31 len16 blocks plus the resource make 32. The stored size is the 2-byte header plus a
// 2-byte length word for each of the 31 empty blocks, 64 in all.
TEST(Errors, TheDeepestAllowedNestingCompiles) {
  const res::ResourceSection section = Compiler().compile("resource 'TEST' 1 { " + nested("len16", 31) +
                                                          " }\nmenu 1 { " + nested("popup \"p\"", 15) + " }");
  EXPECT_EQ(stored(section, "TEST", 1).size(), 2u + 31 * 2);
  EXPECT_TRUE(section.menu(1));
}

TEST(CommandLine, UsageAndAnUnreadableScript) {
  const Compiler compiler;
  // run still writes the empty script. These arguments name that script but give no -o, which
  // brings exit status 2 and the usage line.
  const RunResult noOutput = compiler.run("", "'" + compiler.script().string() + "'");
  EXPECT_EQ(noOutput.status, 2);
  EXPECT_EQ(noOutput.errors, "usage: scendra-rc <script> -o <output>\n");

  const std::filesystem::path missing = compiler.script().parent_path() / "missing.rsc";
  // This file name is never written, so reading it fails with status 1. The message ends with the
  // system's error text.
  const RunResult unreadable = compiler.run("", "'" + missing.string() + "' -o '" + compiler.output().string() + "'");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.errors, missing.string() + ": cannot read: No such file or directory\n");
  EXPECT_FALSE(unreadable.output);
}

}  // namespace
