/*
 * Splits a resource script into tokens and gives the parser a cursor with checked reads. tokenize
 * runs the Lexer over the text once, yielding words, quoted strings, character literals, braces
 * and semicolons, each tagged with the line it starts on, and closes the list with an End token.
 * TokenStream walks that list, and next never moves past End. Every read that finds the wrong
 * token throws ScriptError through fail, naming the line and what was expected.
 */
#include "tools/rescomp/lexer.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

namespace rescomp {
namespace {

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes from '!' to '~' print as themselves. A space, a control byte or a byte from 0x7F up
// becomes \xNN, so 0x07 shows as \x07 and a space as \x20.
std::string printable(char c) {
  if (c > ' ' && c < 0x7F) return std::string(1, c);
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<uint8_t>(c);
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

class Lexer {
 public:
  explicit Lexer(std::string_view script) : script_(script) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (skipBlanks()) {
      const char c = script_[position_];
      if (c == '"' || c == '\'') {
        tokens.push_back(quoted(c));
      } else if (isWordCharacter(c) ||
                 (c == '-' && position_ + 1 < script_.size() && isWordCharacter(script_[position_ + 1]))) {
        // The word keeps its leading '-', so "-0x10" reaches wordValue whole. A '-' starts a word
        // only when a word character follows, so a lone '-' falls through to the error below.
        const size_t start = position_++;
        while (position_ < script_.size() && isWordCharacter(script_[position_])) ++position_;
        tokens.push_back({TokenKind::Word, std::string(script_.substr(start, position_ - start)), line_});
      } else if (c == '{' || c == '}' || c == ';') {
        ++position_;
        const TokenKind kind = c == '{'   ? TokenKind::OpenBrace
                               : c == '}' ? TokenKind::CloseBrace
                                          : TokenKind::Semicolon;
        tokens.push_back({kind, std::string(1, c), line_});
      } else {
        // Anything else, such as a single '/' or a '(', stops the scan with no recovery.
        throw ScriptError(line_, "unexpected character '" + printable(c) + "'");
      }
    }
    tokens.push_back({TokenKind::End, {}, line_});
    return tokens;
  }

 private:
  // Skips blanks and comments (from '#' or "//" to the end of the line);
  // false at the end of the script.
  bool skipBlanks() {
    while (position_ < script_.size()) {
      const char c = script_[position_];
      if (c == '\n') {
        ++line_;
        ++position_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++position_;
      } else if (c == '#' || script_.substr(position_, 2) == "//") {
        while (position_ < script_.size() && script_[position_] != '\n') ++position_;
      } else {
        return true;
      }
    }
    return false;
  }

  Token quoted(char quote) {
    const bool isString = quote == '"';
    // The token's line is taken at the opening quote. A literal cannot span lines, because a
    // newline before the closing quote throws.
    Token token{isString ? TokenKind::String : TokenKind::Character, {}, line_};
    ++position_;
    while (true) {
      if (position_ >= script_.size() || script_[position_] == '\n') {
        throw ScriptError(token.line, isString ? "string not closed on its line" : "character literal not closed");
      }
      const char c = script_[position_++];
      if (c == quote) break;
      token.text.push_back(c == '\\' ? escape() : c);
    }
    // The length limit applies to the resolved bytes, each escape counting as one. So '' and
    // 'ABCDE' are refused, '\x00AB' holds three bytes, and a string has no limit.
    if (!isString && (token.text.empty() || token.text.size() > 4)) {
      throw ScriptError(token.line, "a character literal holds one to four characters");
    }
    return token;
  }

  char escape() {
    if (position_ >= script_.size()) throw ScriptError(line_, "escape at the end of the script");
    const char c = script_[position_++];
    switch (c) {
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      case '\\': return '\\';
      case '"': return '"';
      case '\'': return '\'';
      case 'x': {
        // For \x4a, high is 4 and low is 10, giving the byte 0x4A. Both digits are checked before
        // position_ moves, so a \x at the end of the script throws instead of reading past it.
        const int high = position_ < script_.size() ? hexDigit(script_[position_]) : -1;
        const int low = position_ + 1 < script_.size() ? hexDigit(script_[position_ + 1]) : -1;
        if (high < 0 || low < 0) throw ScriptError(line_, "\\x needs two hex digits");
        position_ += 2;
        return static_cast<char>(high << 4 | low);
      }
      default: throw ScriptError(line_, "unknown escape '\\" + printable(c) + "'");
    }
  }

  std::string_view script_;
  size_t position_ = 0;
  int line_ = 1;
};

// The value of a number word, or nothing when it is no number or too large.
std::optional<int64_t> wordValue(std::string_view word) {
  const bool negative = word.starts_with('-');
  if (negative) word.remove_prefix(1);
  int base = 10;
  // "-0x10" drops the '-' and then the 0x, parses "10" in base 16 and returns -16. "0x" alone is
  // too short to switch base, so from_chars stops at the x and the word fails.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
  // The magnitude must fit int64_t before the sign is applied. Parsing into an unsigned value
  // keeps from_chars from accepting a second '-'.
  if (error != std::errc() || end != word.data() + word.size() || magnitude > uint64_t{INT64_MAX}) return std::nullopt;
  const auto value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

}  // namespace

std::vector<Token> tokenize(std::string_view script) { return Lexer(script).run(); }

uint32_t characterValue(std::string_view bytes) {
  uint32_t value = 0;
  // Bytes go in from the most significant end: "AB" gives 0x4142, and "PAT " gives four bytes with
  // the space lowest.
  for (const char c : bytes) value = value << 8 | static_cast<uint8_t>(c);
  return value;
}

std::string quotedCode(uint32_t code) {
  std::string text = "'";
  // Always four characters, high byte first, so a code below 0x01000000 shows leading \x00s. A
  // space is kept as a space here, where printable alone would escape it.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>(code >> shift & 0xFF);
    text += c == ' ' ? std::string(1, c) : printable(c);
  }
  return text + "'";
}

std::string describe(const Token &token) {
  switch (token.kind) {
    case TokenKind::Word: return "'" + token.text + "'";
    case TokenKind::String: return "a string";
    case TokenKind::Character: return "a character literal";
    case TokenKind::End: return "the end of the script";
    default: return "'" + token.text + "'";
  }
}

const Token &TokenStream::next() {
  const Token &token = tokens_[position_];
  // Stopping at End lets callers keep reading after the script runs out. Each read then sees End
  // and fails with "found the end of the script".
  if (token.kind != TokenKind::End) ++position_;
  return token;
}

bool TokenStream::atWord(std::string_view word) const { return peek().kind == TokenKind::Word && peek().text == word; }

bool TokenStream::atNumber() const {
  const Token &token = peek();
  if (token.kind == TokenKind::Character) return true;
  if (token.kind != TokenKind::Word) return false;
  // A word starting with '-' always has a second character, as the lexer requires. So "-7" and "7"
  // count as numbers while "-x" does not, and a character literal counts too.
  const char first = token.text[0] == '-' ? token.text[1] : token.text[0];
  return first >= '0' && first <= '9';
}

bool TokenStream::accept(TokenKind kind) {
  if (peek().kind != kind) return false;
  next();
  return true;
}

bool TokenStream::acceptWord(std::string_view word) {
  if (!atWord(word)) return false;
  next();
  return true;
}

void TokenStream::expected(std::string_view what) const {
  fail(peek(), "expected " + std::string(what) + ", found " + describe(peek()));
}

const Token &TokenStream::expect(TokenKind kind, std::string_view what) {
  if (peek().kind != kind) expected(what);
  return next();
}

std::string TokenStream::text(std::string_view what) {
  const Token &token = expect(TokenKind::String, what);
  // A \x00 escape could put a zero byte in the string, so it is refused here.
  if (token.text.find('\0') != std::string::npos) fail(token, std::string(what) + " cannot hold a zero byte");
  return token.text;
}

uint32_t TokenStream::code(std::string_view what) {
  if (peek().kind != TokenKind::Character) expected(std::string(what) + " (four characters in quotes)");
  const Token &token = next();
  // The lexer already allows one to four characters, but a code needs exactly four so that
  // characterValue fills all 32 bits.
  if (token.text.size() != 4) {
    fail(token, std::string(what) + " has four characters; pad a shorter one with spaces, as in 'PAT '");
  }
  return characterValue(token.text);
}

int64_t TokenStream::number(std::string_view what, int64_t min, int64_t max) {
  if (!atNumber()) expected(what);
  const Token &token = next();
  const std::optional<int64_t> value =
      token.kind == TokenKind::Character ? int64_t{characterValue(token.text)} : wordValue(token.text);
  if (!value) fail(token, describe(token) + " is not a number");
  // The range is checked on the full int64_t value, so callers can cast the result to int16_t or
  // uint16_t without loss.
  if (*value < min || *value > max) {
    fail(token, std::string(what) + " " + std::to_string(*value) + " out of range " + std::to_string(min) + " to " +
                    std::to_string(max));
  }
  return *value;
}

}  // namespace rescomp
