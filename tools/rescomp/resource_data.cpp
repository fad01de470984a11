/*
 * Turns the data statements of a typed resource into bytes appended to the caller's vector.
 * DataParser keeps references to the token stream and that vector. block reads statements up to a
 * closing brace, and statement dispatches on each keyword. counted reserves a length or count
 * field, recurses into block one level deeper, then writes the figure into the reserved bytes.
 * After every statement the size of the whole vector is checked against the stored-resource limit,
 * so nested blocks are checked as they grow.
 */
#include "tools/rescomp/resource_data.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/resource_format.hpp"

namespace rescomp {
namespace {

using luma::resources::kMaxStoredSize;
using luma::resources::format::appendLittleEndian;
using luma::resources::format::putLittleEndian;

// Blocks nest at most this deep, which keeps the parser's recursion shallow.
constexpr int kMaxNesting = 32;
// The largest alignment an align statement accepts.
constexpr int64_t kMaxAlignment = 4096;

// A number statement's keyword, the bytes each value takes and the inclusive range a value must
// fall in: u16, for example, takes 0 to 65535 in 2 bytes.
struct Width {
  std::string_view keyword;
  size_t bytes;
  int64_t min;
  int64_t max;
};
constexpr Width kWidths[] = {
    {"i8", 1, INT8_MIN, INT8_MAX}, {"u8", 1, 0, UINT8_MAX},          {"i16", 2, INT16_MIN, INT16_MAX},
    {"u16", 2, 0, UINT16_MAX},     {"i32", 4, INT32_MIN, INT32_MAX}, {"u32", 4, 0, UINT32_MAX},
};

// A bytes statement reads words while they pass this. No statement keyword is made only of hex
// digits, so the next statement ends the run.
bool isHexWord(const Token &token) {
  return token.kind == TokenKind::Word && std::all_of(token.text.begin(), token.text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// Expects two hex digits and puts the first in the high half. OR-ing 0x20 lowercases a letter, so
// 'A' and 'a' both give 10, and "3F" gives 3 << 4 | 15.
uint8_t hexByte(const char *pair) {
  const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  return static_cast<uint8_t>(digit(pair[0]) << 4 | digit(pair[1]));
}

class DataParser {
 public:
  DataParser(TokenStream &tokens, std::vector<uint8_t> &out) : tokens_(tokens), out_(out) {}

  // Statements up to the closing brace, which is consumed.
  void block(int depth) {
    // parseResourceData starts at depth 1 and each counted block adds one, so the check fails
    // before the recursion goes deeper.
    if (depth > kMaxNesting)
      tokens_.fail(tokens_.peek(), "blocks nest deeper than " + std::to_string(kMaxNesting) + " levels");
    while (!tokens_.accept(TokenKind::CloseBrace)) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      const Token &start = tokens_.peek();
      statement(depth);
      // The check covers the whole resource, including bytes from before this block, so an
      // overgrown resource fails at the first statement, at any depth, that takes it past the
      // limit.
      checkDataSize(tokens_, start, out_.size());
    }
  }

 private:
  void statement(int depth) {
    const Token &keyword = tokens_.expect(TokenKind::Word, "a data statement");
    const std::string_view word = keyword.text;
    for (const Width &width : kWidths) {
      // The widths are tried first; a match reads values and ends the statement.
      if (word == width.keyword) return values(width);
    }
    if (word == "cstring") {
      append(tokens_.string("a string after cstring"));
      out_.push_back(0);
    } else if (word == "pstring") {
      const Token &text = tokens_.expect(TokenKind::String, "a string after pstring");
      if (text.text.size() > UINT8_MAX) tokens_.fail(text, "a pstring holds at most 255 bytes");
      out_.push_back(static_cast<uint8_t>(text.text.size()));
      append(text.text);
    } else if (word == "text") {
      append(tokens_.string("a string after text"));
    } else if (word == "bytes") {
      hexBytes();
    } else if (word == "align") {
      const auto alignment = static_cast<size_t>(tokens_.number("alignment", 1, kMaxAlignment));
      // Rounds the size up with zeros: a size of 5 with align 4 gives (5 + 3) / 4 * 4 = 8, and
      // align 1 adds nothing.
      out_.resize((out_.size() + alignment - 1) / alignment * alignment);
    } else if (word == "pad") {
      // A large pad is caught by the size check in block once this statement returns.
      out_.resize(out_.size() + static_cast<size_t>(tokens_.number("padding", 0, kMaxStoredSize)));
    } else if (word == "len16" || word == "len32") {
      counted(word == "len16" ? 2 : 4, depth, false);
    } else if (word == "count16" || word == "count32") {
      counted(word == "count16" ? 2 : 4, depth, true);
    } else {
      tokens_.fail(keyword, "unknown data statement " + describe(keyword));
    }
  }

  void values(const Width &width) {
    // At least one number must follow; then every number token up to the next non-number is read.
    if (!tokens_.atNumber()) tokens_.expected("a number after " + std::string(width.keyword));
    while (tokens_.atNumber()) {
      const int64_t value = tokens_.number(std::string(width.keyword) + " value", width.min, width.max);
      appendLittleEndian(out_, static_cast<uint64_t>(value), width.bytes);
    }
  }

  void hexBytes() {
    if (!isHexWord(tokens_.peek())) tokens_.expected("hex digits after bytes");
    while (isHexWord(tokens_.peek())) {
      const Token &hex = tokens_.next();
      // "ab cd" and "abcd" give the same two bytes, but "abc" fails.
      if (hex.text.size() % 2 != 0) tokens_.fail(hex, "hex digits come in pairs, one pair a byte");
      for (size_t i = 0; i < hex.text.size(); i += 2) out_.push_back(hexByte(&hex.text[i]));
    }
  }

  // len16/len32 { data }: the data's byte length, then the data.
  // count16/count32 { { item } ... }: the number of items, then the items.
  // A resource never exceeds 32,757 bytes, so a length fits 16 bits; empty
  // items take no room, so a count may not.
  void counted(size_t bytes, int depth, bool countItems) {
    tokens_.expect(TokenKind::OpenBrace, "'{'");
    const size_t at = out_.size();
    // Reserves the field as zeros and fills it once the block is read, since the figure is known
    // only then.
    out_.resize(at + bytes);
    uint64_t figure = 0;
    if (countItems) {
      while (!tokens_.accept(TokenKind::CloseBrace)) {
        if (tokens_.accept(TokenKind::Semicolon)) continue;
        const Token &item = tokens_.expect(TokenKind::OpenBrace, "an item in braces");
        // Fails before the 65536th item, the first that count16 could not hold.
        if (bytes == 2 && figure == UINT16_MAX) tokens_.fail(item, "count16 counts at most 65535 items");
        block(depth + 1);
        ++figure;
      }
    } else {
      block(depth + 1);
      // Only the bytes after the field: len16 { u8 1 2 } gives 2.
      figure = out_.size() - at - bytes;
    }
    putLittleEndian(std::span(out_).subspan(at, bytes), figure);
  }

  void append(std::string_view bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

  TokenStream &tokens_;
  std::vector<uint8_t> &out_;
};

}  // namespace

void checkDataSize(TokenStream &tokens, const Token &item, size_t size) {
  if (size > kMaxStoredSize) tokens.fail(item, "resource data grows past " + std::to_string(kMaxStoredSize) + " bytes");
}

// Depth 1 is the resource's own block, so counted blocks may nest 31 levels inside it.
void parseResourceData(TokenStream &tokens, std::vector<uint8_t> &out) { DataParser(tokens, out).block(1); }

}  // namespace rescomp
