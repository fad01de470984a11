// Tokens of a resource script and a cursor over them with the checks every
// part of the parser needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/rescomp/script_error.hpp"

namespace rescomp {

enum class TokenKind : uint8_t {
  Word,       // letters, digits and '_', maybe after a '-': keywords, names, numbers, hex bytes
  String,     // "..." with its escapes resolved
  Character,  // '...' of one to four characters
  OpenBrace,
  CloseBrace,
  Semicolon,
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // a word as written; the bytes of a string or a character literal
  int line = 0;
};

std::vector<Token> tokenize(std::string_view script);

class TokenStream {
 public:
  explicit TokenStream(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  const Token &peek() const { return tokens_[position_]; }
  const Token &next();
  bool atWord(std::string_view word) const;
  bool atNumber() const;
  // Consumes the token when it matches.
  bool accept(TokenKind kind);
  bool acceptWord(std::string_view word);

  const Token &expect(TokenKind kind, std::string_view what);
  std::string string(std::string_view what) { return expect(TokenKind::String, what).text; }
  // A string that ends up zero-terminated, so it may hold no zero byte.
  std::string text(std::string_view what);
  // A four-character code, written as a character literal of exactly four
  // characters; `what` names it in messages ("a kind").
  uint32_t code(std::string_view what);
  // A number (decimal, 0x hex, negative, or a character literal's value)
  // that must lie in [min, max].
  int64_t number(std::string_view what, int64_t min, int64_t max);

  [[noreturn]] void fail(const Token &at, const std::string &message) const { throw ScriptError(at.line, message); }
  [[noreturn]] void expected(std::string_view what) const;

 private:
  std::vector<Token> tokens_;  // always ends with an End token
  size_t position_ = 0;
};

// A character literal's value: its characters from the most significant byte down.
uint32_t characterValue(std::string_view bytes);
// A four-character code as a message shows it: 'abcd', with \xNN for a
// character that does not print.
std::string quotedCode(uint32_t code);
// How a token reads in a message.
std::string describe(const Token &token);

}  // namespace rescomp
