// The path and string utilities: the parts of a path with either separator
// and in a double-byte script, the selection list, bounded copies, and
// length-prefixed strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/path_selection.hpp"
#include "lumacore/files.h"
#include "tests/engine/runtime/file_test_support.hpp"

using namespace std::string_view_literals;

namespace {

// Fill byte for output buffers, so a test can tell which bytes a function wrote and which it left
// alone.
constexpr char kUntouched = 'x';

std::string repeated(size_t count, char c) { return std::string(count, c); }

// A selection list: each part followed by a zero byte, then one more.
std::vector<char> listOf(std::initializer_list<std::string_view> parts) {
  // Builds the list byte by byte: {"/m", "a"} gives "/m\0a\0\0", six bytes, where the last zero
  // marks the end of the list.
  std::vector<char> list;
  for (std::string_view part : parts) {
    list.insert(list.end(), part.begin(), part.end());
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

// Expected results of every path function for one input path; choppedExtension is the path after
// ChopExtension and choppedFileName is the path after ChopFileName.
struct SplitCase {
  std::string path;
  std::string fileName;
  std::string dirName;
  const char *extension;  // null: none
  std::string choppedExtension;
  std::string choppedFileName;
};

// Runs FileNameFromPath, DirNameFromPath, FindExtension, ChopExtension and ChopFileName on the
// same path and compares each result with the case, tagging failures with the path.
void expectSplit(const SplitCase &c) {
  SCOPED_TRACE("path \"" + c.path + "\"");
  const char *path = c.path.c_str();
  const char *name = FileNameFromPath(path);
  ASSERT_NE(name, nullptr);
  // The name must point into the caller's path rather than be a copy: for "/a/b.txt" (8 bytes) and
  // "b.txt" (5 bytes) it must be path + 3.
  EXPECT_EQ(name, path + (c.path.size() - c.fileName.size())) << "points into the path";
  EXPECT_STREQ(name, c.fileName.c_str());

  // Zero-filled and sized to the path limit, so an empty folder result still reads as a terminated
  // string.
  std::array<char, kFSSpecPathBytes> dir{};
  DirNameFromPath(path, dir.data());
  EXPECT_STREQ(dir.data(), c.dirName.c_str());

  const char *extension = FindExtension(path);
  if (c.extension) {
    ASSERT_NE(extension, nullptr);
    EXPECT_STREQ(extension, c.extension);
  } else {
    EXPECT_EQ(extension, nullptr) << extension;
  }

  // Each chop edits a fresh copy in place, so the second function sees the whole path and not the
  // first one's result.
  std::string chopped = c.path;
  ChopExtension(chopped.data());
  EXPECT_STREQ(chopped.c_str(), c.choppedExtension.c_str());
  chopped = c.path;
  ChopFileName(chopped.data());
  EXPECT_STREQ(chopped.c_str(), c.choppedFileName.c_str());
}

TEST(PathSplit, PartsOfAPathWithEitherSeparator) {
  // '/' and '\' both separate parts, even within one path as in "a/b\\c.tar.gz", and only the last
  // dot counts, so ".tar" stays with the chopped name; "dir/" has an empty name and a folder
  // without its trailing separator.
  const SplitCase cases[] = {
      {"/a/b.txt", "b.txt", "/a", ".txt", "/a/b", "/a"},
      {"C:\\a\\b.txt", "b.txt", "C:\\a", ".txt", "C:\\a\\b", "C:\\a"},
      {"a/b\\c.tar.gz", "c.tar.gz", "a/b", ".gz", "a/b\\c.tar", "a/b"},
      // A dot in a folder name is no extension.
      {"/a.b/c", "c", "/a.b", nullptr, "/a.b/c", "/a.b"},
      {"C:\\a.b\\c", "c", "C:\\a.b", nullptr, "C:\\a.b\\c", "C:\\a.b"},
      // A name that starts with its only dot has no extension.
      {".profile", ".profile", "", nullptr, ".profile", ".profile"},
      {"/home/u/.profile", ".profile", "/home/u", nullptr, "/home/u/.profile", "/home/u"},
      {"/a/b.", "b.", "/a", ".", "/a/b", "/a"},
      // A file in the root keeps "/" as its folder; with a drive, the drive alone.
      {"/b.txt", "b.txt", "/", ".txt", "/b", "/"},
      {"C:\\b.txt", "b.txt", "C:", ".txt", "C:\\b", "C:"},
      // No directory: the folder is the drive, and ChopFileName leaves the path alone.
      {"C:b.txt", "b.txt", "C:", ".txt", "C:b", "C:b.txt"},
      {"name", "name", "", nullptr, "name", "name"},
      {"dir/", "", "dir", nullptr, "dir/", "dir"},
      {"", "", "", nullptr, "", ""},
  };
  for (const SplitCase &c : cases) expectSplit(c);
}

// With a double-byte interface script a lead byte (0x95, 0x81 here) takes
// the next byte with it: a '\', ':' or '.' in second place is part of a
// character. The single-byte script splits the same bytes as they come.
TEST(PathSplit, SecondBytesOfDoubleByteCharactersNeverSplit) {
  // Without a script 0x95 is an ordinary byte, so the '\' after it splits "d/\x95\\x.txt" into
  // folder "d/\x95" and name "x.txt", and "\x95:" reads as a drive.
  const SplitCase singleByte[] = {
      {"d/\x95\\x.txt", "x.txt", "d/\x95", ".txt", "d/\x95\\x", "d/\x95"},
      {"\x95:x", "x", "\x95:", nullptr, "\x95:x", "\x95:x"},
      {"a/b\x81.", "b\x81.", "a", ".", "a/b\x81", "a"},
  };
  for (const SplitCase &c : singleByte) expectSplit(c);
  // Installs the lead-byte predicate until the end of the test; the single-byte cases above ran
  // before it existed.
  const filetest::DoubleByteScript script;
  // Here 0x95 takes the '\' and the ':' with it and 0x81 takes the '.', so "d/\x95\\x.txt" splits
  // only at '/', "\x95:x" has no drive and "a/b\x81." has no extension.
  const SplitCase doubleByte[] = {
      {"d/\x95\\x.txt", "\x95\\x.txt", "d", ".txt", "d/\x95\\x", "d"},
      {"\x95:x", "\x95:x", "", nullptr, "\x95:x", "\x95:x"},
      {"a/b\x81.", "b\x81.", "a", nullptr, "a/b\x81.", "a"},
      {"a/\x81", "\x81", "a", nullptr, "a/\x81", "a"},  // a lead byte at the end stands alone
  };
  for (const SplitCase &c : doubleByte) expectSplit(c);
}

// Results that do not fit 260 bytes are refused with an empty string and
// nothing written past the first byte; sources are read no further than
// they must be.
TEST(PathCopies, ResultsTooLongForTheirBufferAreRefusedWhole) {
  // 400 bytes, well past the 260-byte limit, so any write beyond the limit shows up as a changed
  // fill byte.
  std::vector<char> out(400, kUntouched);
  // The largest folder still accepted: 259 characters and the zero byte fill exactly 260 bytes.
  const std::string fits = "/" + repeated(258, 'a');  // 259 bytes and the zero byte
  DirNameFromPath((fits + "/f").c_str(), out.data());
  EXPECT_EQ(out.data(), fits);
  std::fill(out.begin(), out.end(), kUntouched);
  // A 300-byte folder does not fit, so the result is an empty string and the 399 bytes after it
  // keep the fill byte.
  DirNameFromPath((repeated(300, 'b') + "/f").c_str(), out.data());
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(std::count(out.begin() + 1, out.end(), kUntouched), 399) << "the refusal wrote only the first byte";
  // Only the folder part is copied, so a 500-byte name after "/d/" never meets the limit.
  DirNameFromPath(("/d/" + repeated(500, 'n')).c_str(), out.data());
  EXPECT_EQ(out.data(), "/d"sv) << "a long file name does not matter";

  TitleString(fits.c_str(), out.data());
  EXPECT_EQ(out.data(), fits);
  // 260 bytes without a zero byte: read no further, refuse.
  std::array<char, kFSSpecPathBytes> unterminated;
  unterminated.fill('t');
  std::fill(out.begin(), out.end(), kUntouched);
  TitleString(unterminated.data(), out.data());
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(out[1], kUntouched);
}

TEST(TextUtilities, RemoveAmpersandsKeepsTheCharacterAfterEach) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Without a script each '&' is dropped and the byte after it is kept, so "&&" leaves one '&' and
  // a trailing '&' simply vanishes; 0x83 is ordinary here, so the '&' after it goes too.
  const Case singleByte[] = {
      {"&File", "File"},         {"Save && Exit", "Save & Exit"}, {"&&", "&"}, {"a&", "a"},
      {"&&&x", "&x"},            {"", ""},                        {"Open (&O)", "Open (O)"},
      {"\x83&A", "\x83" "A"},
  };
  for (Case c : singleByte) {
    RemoveAmpersands(c.text.data());
    EXPECT_STREQ(c.text.c_str(), c.expected.c_str());
  }
  const filetest::DoubleByteScript script;
  // With the double-byte script a parenthesized group "(&X)" is removed whole, parentheses
  // included, but only the first such group; other '&'s follow the single-byte rule, so
  // "a(&b)(&c)" becomes "a(c)".
  const Case doubleByte[] = {
      {"Open(&O)", "Open"},
      {"(&O) &Save", " Save"},
      {"Open(&\x83\x40)", "Open"},      // the accelerator may be a double-byte character
      {"a(&b)(&c)", "a(c)"},            // only the first group goes
      {"(&)", "()"},                    // no character inside: no group
      {"\x83&A", "\x83&A"},             // '&' as a second byte is no '&'
      {"x&&\x83", "x&\x83"},
  };
  for (Case c : doubleByte) {
    RemoveAmpersands(c.text.data());
    EXPECT_STREQ(c.text.c_str(), c.expected.c_str());
  }
}

TEST(TextUtilities, StringToFileNameCutsLongTextsToEightSafeCharacters) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Texts of 8 bytes or fewer stay as they are. Longer ones keep 8 bytes with the first byte
  // unchanged, as the leading space and leading 0xC3 show. Later spaces, dots and bytes above
  // ASCII become '_', while '!', '-', '_' and backspace remain.
  const Case cases[] = {
      {"my clip name", "my_clip_"},
      {"short me", "short me"},  // 8 characters: left alone, space and all
      {"a.b.c.d.e", "a_b_c_d_"},
      {" first char kept", " first_c"},
      {"Ab!-_\bxyz", "Ab!-_\bxy"},
      {"\xC3\xA9t\xC3\xA9 long", "\xC3_t___lo"},
  };
  for (Case c : cases) {
    StringToFileName(c.text.data());
    EXPECT_EQ(c.text.c_str(), c.expected);
  }
  // Only the first 9 bytes are ever read.
  std::array<char, 9> unterminated{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
  StringToFileName(unterminated.data());
  EXPECT_STREQ(unterminated.data(), "abcdefgh");
}

TEST(TextUtilities, NullSpaceEndsTheTextAtItsFirstSpace) {
  std::string text = "my clip name";
  // NullSpace answers 1 when it replaced a space with the zero byte, and 0 when the text had no
  // space.
  EXPECT_EQ(NullSpace(text.data()), 1);
  EXPECT_STREQ(text.c_str(), "my");
  text = "clip";
  EXPECT_EQ(NullSpace(text.data()), 0);
  EXPECT_STREQ(text.c_str(), "clip");
}

TEST(SelectionList, DeliversEachNameUnderItsFolderThenStops) {
  // The list's first entry is the folder, and each parsename call joins it with the next name.
  std::vector<char> list = listOf({"/media", "a.avi", "b.wav"});
  std::array<char, kFSSpecPathBytes> out{};
  EXPECT_EQ(parsename(list.data(), out.data()), 1);
  EXPECT_STREQ(out.data(), "/media/a.avi");
  // After the first call the taken name is gone and the remaining bytes have moved up, so the list
  // reads as if it were built from the folder and "b.wav" alone.
  const std::vector<char> rest = listOf({"/media", "b.wav"});
  EXPECT_EQ(std::vector<char>(list.begin(), list.begin() + rest.size()), rest);
  EXPECT_EQ(parsename(list.data(), out.data()), 1);
  EXPECT_STREQ(out.data(), "/media/b.wav");
  // With no names left, parsename answers 0 and writes an empty string.
  EXPECT_EQ(parsename(list.data(), out.data()), 0);
  EXPECT_STREQ(out.data(), "");

  struct Case {
    std::vector<char> list;
    std::string expected;  // empty: refused
  };
  // A folder already ending in '/' or '\' gets no second separator, and an empty folder gives the
  // bare name. 250 + 1 + 8 = 259 bytes fits, while 250 + 1 + 9 = 260 plus the zero byte does not.
  const Case cases[] = {
      {listOf({"/media/", "a"}), "/media/a"},
      {listOf({"C:\\clips\\", "a.avi"}), "C:\\clips\\a.avi"},
      {listOf({"", "a"}), "a"},
      {listOf({repeated(250, 'f'), repeated(8, 'n')}), repeated(250, 'f') + "/" + repeated(8, 'n')},  // 259 bytes
      {listOf({repeated(250, 'f'), repeated(9, 'n')}), ""},
  };
  for (Case c : cases) {
    const std::vector<char> before = c.list;
    EXPECT_EQ(parsename(c.list.data(), out.data()), c.expected.empty() ? 0 : 1) << c.expected;
    EXPECT_EQ(out.data(), c.expected);
    if (c.expected.empty()) {
      EXPECT_EQ(c.list, before) << "a refused name stays in the list";
    }
  }
}

// The list as the file dialog hands it over, bounded by its buffer: a list
// whose final zero byte is missing is refused without reading past it.
TEST(SelectionList, ListsNotEndedWithinTheirBufferAreRefused) {
  // Each byte string lacks the zero that ends a list. The string_view literals keep their embedded
  // zeros, so "/m\0a\0" is five bytes without the final zero.
  const std::string_view unended[] = {""sv, "/m"sv, "/m\0"sv, "/m\0a"sv, "/m\0a\0"sv, "/m\0a\0b\0"sv};
  std::array<char, 32> out{};
  for (std::string_view bytes : unended) {
    std::vector<char> list(bytes.begin(), bytes.end());
    out.fill(kUntouched);
    // Each unended list is refused with out[0] set to zero, and the list stays byte for byte as it
    // was.
    EXPECT_FALSE(luma::files::takeFirstSelection(list, out)) << bytes.size();
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(std::string_view(list.data(), list.size()), bytes);
  }
  std::vector<char> list = listOf({"/m", "a"});
  // "/m/a" needs four characters and the zero byte, so a 4-byte output span is refused and a
  // 5-byte span is accepted.
  EXPECT_FALSE(luma::files::takeFirstSelection(list, std::span<char>(out.data(), 4))) << "\"/m/a\" needs 5 bytes";
  EXPECT_TRUE(luma::files::takeFirstSelection(list, std::span<char>(out.data(), 5)));
  EXPECT_STREQ(out.data(), "/m/a");
}

// Without a script the trailing '\' of "d\x95\\" is a separator, so no '/' is added. Under the
// double-byte script it is the second byte of 0x95, the folder ends without a separator, and '/'
// is appended.
TEST(SelectionList, AFolderEndingInASecondByteGetsItsSeparator) {
  std::array<char, kFSSpecPathBytes> out{};
  std::vector<char> list = listOf({"d\x95\\", "a"});
  EXPECT_EQ(parsename(list.data(), out.data()), 1);
  EXPECT_STREQ(out.data(), "d\x95\\a");
  const filetest::DoubleByteScript script;
  list = listOf({"d\x95\\", "a"});
  EXPECT_EQ(parsename(list.data(), out.data()), 1);
  EXPECT_STREQ(out.data(), "d\x95\\/a");
}

// DefExtFromFilter skips the description and answers a pointer into the pattern just after its
// last dot, or to the pattern's final zero byte when the pattern has no dot.
TEST(DialogFilters, DefaultExtensionIsTheTextAfterThePatternsLastDot) {
  struct Case {
    std::string_view filter;
    std::string_view expected;
  };
  const Case cases[] = {
      {"Movies\0*.avi\0"sv, "avi"},
      {"Media\0*.avi;*.mov\0"sv, "mov"},
      {"All files\0*.*\0"sv, "*"},
      {"Any\0*\0"sv, ""},
      {"A.B description\0*\0"sv, ""},  // dots of the description do not count
  };
  for (const Case &c : cases) {
    const std::string filter(c.filter);
    const char *extension = DefExtFromFilter(filter.c_str());
    ASSERT_NE(extension, nullptr);
    // The std::string keeps every byte of the literal, so size - 1 is the pattern's zero byte. For
    // "Movies\0*.avi\0" (13 bytes) that gives 13 - 1 - 3 = 9, the index of "avi".
    EXPECT_EQ(extension, filter.data() + filter.size() - 1 - c.expected.size()) << "points into the pattern";
    EXPECT_EQ(std::string_view(extension), c.expected);
  }
}

// GetBaseName finds the path through the installed file table and writes the first three bytes of
// the file name. It pads with spaces where the name is shorter or where a character would be cut.
TEST(FileNames, GetBaseNameGivesThreeWholeCharactersPaddedWithSpaces) {
  const filetest::FakeFileTable table({
      {1, "/media/clip.avi"},
      {2, "/m/ab.wav"},
      {3, "/m/.x"},
      {4, "/m/ab\xC3\xA9.mov"},  // a UTF-8 character across the cut is left out
      {5, "/m/\xC3\xA9t\xC3\xA9.mov"},
      {6, "C:\\m\\noext"},
      {7, "/m/ab\x83\x41.avi"},
  });
  struct Case {
    int16_t fileID;
    const char *singleByte;
    const char *doubleByte;
  };
  // Without a script the é starting at the third byte of "abé" is dropped whole. The double-byte
  // script has no lead at 0xC3 and keeps it, but drops 0x83, whose pair crosses the cut; unknown
  // file 99 gives the empty string.
  const Case cases[] = {
      {1, "cli", "cli"},          {2, "ab ", "ab "},          {3, ".x ", ".x "},    {4, "ab ", "ab\xC3"},
      {5, "\xC3\xA9t", "\xC3\xA9t"}, {6, "noe", "noe"},       {7, "ab\x83", "ab "}, {99, "", ""},
  };
  // Three characters and the zero byte.
  std::array<char, 4> out{};
  for (const Case &c : cases) {
    out.fill(kUntouched);
    GetBaseName(c.fileID, out.data());
    EXPECT_STREQ(out.data(), c.singleByte) << c.fileID;
  }
  const filetest::DoubleByteScript script;
  for (const Case &c : cases) {
    out.fill(kUntouched);
    GetBaseName(c.fileID, out.data());
    EXPECT_STREQ(out.data(), c.doubleByte) << c.fileID;
  }
}

TEST(PascalStrings, CopiesStayWithinTwoHundredFiftySixBytes) {
  std::array<unsigned char, 300> pascal;
  pascal.fill(kUntouched);
  // Only the length byte and the characters are written, "\x03abc", and byte 4 keeps the fill
  // byte.
  CopyCStringToPascal("abc", pascal.data());
  EXPECT_EQ(std::string_view(reinterpret_cast<char *>(pascal.data()), 5), "\x03" "abcx"sv);

  const std::string longest = repeated(255, 'l');
  CopyCStringToPascal(longest.c_str(), pascal.data());
  EXPECT_EQ(pascal[0], 255);
  std::array<char, 256> text;  // exactly a length-prefixed string's worth
  text.fill(kUntouched);
  // 255 characters and the zero byte fill the 256-byte array exactly.
  CopyPascalStringToC(pascal.data(), text.data());
  EXPECT_EQ(text.data(), longest);

  pascal.fill(kUntouched);
  // 256 characters do not fit a length byte, so only a zero length is written and byte 1 keeps the
  // fill byte.
  CopyCStringToPascal(repeated(256, 'm').c_str(), pascal.data());
  EXPECT_EQ(pascal[0], 0) << "too long: the empty string";
  EXPECT_EQ(pascal[1], kUntouched);
  // 256 bytes with no zero: the copy refuses without reading past them.
  std::array<char, 256> unterminated;
  unterminated.fill('u');
  CopyCStringToPascal(unterminated.data(), pascal.data());
  EXPECT_EQ(pascal[0], 0);
}

TEST(PascalStrings, InPlaceConversionsRoundTrip) {
  std::array<char, 300> buffer{};
  std::memcpy(buffer.data(), "hello", 6);
  // c2pstr converts within the same buffer and returns it, so the pointer equals buffer.data().
  unsigned char *pascal = c2pstr(buffer.data());
  EXPECT_EQ(reinterpret_cast<char *>(pascal), buffer.data());
  EXPECT_EQ(std::string_view(buffer.data(), 6), "\x05hello"sv);
  EXPECT_STREQ(p2cstr(pascal), "hello");

  buffer.fill('\0');
  c2pstr(buffer.data());
  EXPECT_EQ(buffer[0], 0);
  EXPECT_STREQ(p2cstr(reinterpret_cast<unsigned char *>(buffer.data())), "");

  // After the zero fill, index 256 still holds a zero behind the 256 'z's. The text is too long,
  // so the length byte becomes 0 and the characters are not moved, as buffer[1] shows.
  std::fill_n(buffer.begin(), 256, 'z');
  c2pstr(buffer.data());
  EXPECT_EQ(buffer[0], 0) << "more than 255 characters: the empty string";
  EXPECT_EQ(buffer[1], 'z');
}

TEST(ByteOrder, SwapsReverseInPlaceAtAnyAlignment) {
  int16_t shortValue = 0x1234;
  SwapShort(&shortValue);
  EXPECT_EQ(shortValue, 0x3412);
  int32_t longValue = 0x12345678;
  SwapLong(&longValue);
  EXPECT_EQ(longValue, 0x78563412);
  // Offsets 1 and 5 are misaligned for their types. Bytes 1 to 4 become 4 3 2 1, bytes 5 and 6
  // become 6 5, and bytes 0 and 7 stay as they were.
  alignas(4) std::array<unsigned char, 8> packed{0, 1, 2, 3, 4, 5, 6, 7};
  SwapLong(reinterpret_cast<int32_t *>(packed.data() + 1));
  SwapShort(reinterpret_cast<int16_t *>(packed.data() + 5));
  EXPECT_EQ(packed, (std::array<unsigned char, 8>{0, 4, 3, 2, 1, 6, 5, 7}));
}

// Calls given a null pointer return without writing; calls given a null source but a real output
// write the empty result there.
TEST(NullArguments, UtilitiesDoNothingAndAnswerNullOrEmpty) {
  std::array<char, kFSSpecPathBytes> out;
  out.fill(kUntouched);
  EXPECT_EQ(FileNameFromPath(nullptr), nullptr);
  EXPECT_EQ(FindExtension(nullptr), nullptr);
  EXPECT_EQ(DefExtFromFilter(nullptr), nullptr);
  EXPECT_EQ(NullSpace(nullptr), 0);
  EXPECT_EQ(c2pstr(nullptr), nullptr);
  EXPECT_EQ(p2cstr(nullptr), nullptr);
  ChopExtension(nullptr);
  ChopFileName(nullptr);
  RemoveAmpersands(nullptr);
  StringToFileName(nullptr);
  SwapShort(nullptr);
  SwapLong(nullptr);
  DirNameFromPath("/a/b", nullptr);
  TitleString("x", nullptr);
  GetBaseName(1, nullptr);
  CopyPascalStringToC(reinterpret_cast<const unsigned char *>("\x01x"), nullptr);
  CopyCStringToPascal("x", nullptr);

  DirNameFromPath(nullptr, out.data());
  EXPECT_STREQ(out.data(), "");
  out.fill(kUntouched);
  TitleString(nullptr, out.data());
  EXPECT_STREQ(out.data(), "");
  out.fill(kUntouched);
  CopyPascalStringToC(nullptr, out.data());
  EXPECT_STREQ(out.data(), "");
  out.fill(kUntouched);
  CopyCStringToPascal(nullptr, reinterpret_cast<unsigned char *>(out.data()));
  // For the length-prefixed form the empty result is a zero length byte.
  EXPECT_EQ(out[0], 0);
  out.fill(kUntouched);
  EXPECT_EQ(parsename(nullptr, out.data()), 0);
  EXPECT_STREQ(out.data(), "");
  std::vector<char> list = listOf({"/m", "a"});
  const std::vector<char> before = list;
  // A null output makes parsename answer 0 and leave the list unchanged.
  EXPECT_EQ(parsename(list.data(), nullptr), 0);
  EXPECT_EQ(list, before);
}

}  // namespace

TEST(TextUtilities, CompareStringIgnoresAsciiCaseOnly) {
  // Letters compare without regard to ASCII case, and a longer text with an equal start sorts
  // after. A null string sorts before the empty string, and two nulls are equal.
  EXPECT_EQ(scCompareString("Clip.AVI", "clip.avi"), 0);
  EXPECT_LT(scCompareString("abc", "ABD"), 0);
  EXPECT_GT(scCompareString("abcd", "ABC"), 0);
  EXPECT_NE(scCompareString("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"), 0);  // bytes above ASCII compare as they are
  EXPECT_LT(scCompareString(nullptr, ""), 0);
  EXPECT_EQ(scCompareString(nullptr, nullptr), 0);
}
