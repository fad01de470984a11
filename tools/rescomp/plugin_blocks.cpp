#include "tools/rescomp/plugin_blocks.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "engine/runtime/resource_format.hpp"
#include "tools/rescomp/resource_data.hpp"

namespace rescomp {
namespace {

namespace res = luma::resources;
using res::fourCC;
using res::format::appendLittleEndian;
using res::format::putLittleEndian;

// Kinds and window handlers are resources 1000, 1001, … in the order given:
// discovery reads them until a number is missing.
constexpr int64_t kFirstListedNumber = 1000;
// Discovery keeps a type name in 20 bytes with its zero byte and stores a
// longer one empty.
constexpr size_t kMaxTypeName = 19;
constexpr uint32_t kVendorZQIM = fourCC("ZQIM");
constexpr uint32_t kVendorScMr = fourCC("ScMr");

void appendU32(std::vector<uint8_t> &out, uint64_t value) { appendLittleEndian(out, value, 4); }

void appendTerminated(std::vector<uint8_t> &out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// A code as text: its characters in order, the most significant byte first.
void appendCodeText(std::vector<uint8_t> &out, uint32_t code) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(code >> shift));
}

// Skips separators; true at the block's closing brace, which it consumes.
bool atBlockEnd(TokenStream &tokens) {
  while (tokens.accept(TokenKind::Semicolon)) {
  }
  return tokens.accept(TokenKind::CloseBrace);
}

int16_t resourceNumber(TokenStream &tokens) {
  return static_cast<int16_t>(tokens.number("resource number", INT16_MIN, INT16_MAX));
}

// A kind or a file-filter type, where 0 stands for "none" or ends a list.
uint32_t nonZeroCode(TokenStream &tokens, std::string_view what) {
  const Token &at = tokens.peek();
  const uint32_t code = tokens.code(what);
  if (code == 0) tokens.fail(at, std::string(what) + " cannot be 0");
  return code;
}

// A text stored after its length byte.
std::string lengthPrefixed(TokenStream &tokens, std::string_view what) {
  const Token &at = tokens.peek();
  std::string text = tokens.text(what);
  if (text.size() > UINT8_MAX) tokens.fail(at, std::string(what) + " holds at most 255 bytes");
  return text;
}

// Resource 1000 + index of a block that numbers its entries.
int16_t listedNumber(TokenStream &tokens, const Token &entry, size_t index, std::string_view entries) {
  const int64_t number = kFirstListedNumber + static_cast<int64_t>(index);
  if (number > INT16_MAX) tokens.fail(entry, "too many " + std::string(entries) + ": numbers would pass 32767");
  return static_cast<int16_t>(number);
}

// Refuses a second entry under the same key of one block.
template <typename Key>
void once(TokenStream &tokens, std::map<Key, int> &lines, const Key &key, const Token &entry,
          const std::string &what) {
  const auto [seen, added] = lines.try_emplace(key, entry.line);
  if (!added) tokens.fail(entry, what + " given twice " + firstAt(seen->second));
}

// pipl number { property ... }: version 0, the property count, then each
// property: vendor, key, number, data length, data padded to 4 bytes.
class PropertyListReader {
 public:
  explicit PropertyListReader(TokenStream &tokens) : tokens_(tokens) {}

  std::vector<uint8_t> read() {
    tokens_.expect(TokenKind::OpenBrace, "'{'");
    appendU32(data_, 0);  // version
    appendU32(data_, 0);  // the property count, set below
    uint32_t count = 0;
    while (!atBlockEnd(tokens_)) {
      const Token &keyword = tokens_.expect(TokenKind::Word, "a property");
      property(keyword);
      checkDataSize(tokens_, keyword, data_.size());
      ++count;
    }
    putLittleEndian(std::span(data_).subspan(4, 4), count);
    return std::move(data_);
  }

 private:
  enum class Value : uint8_t { Code, LengthPrefixed, Number, Terminated };

  struct Readable {
    std::string_view keyword;
    uint32_t vendor;
    uint32_t key;
    Value value;
    std::string_view what;  // the value in messages
  };
  static constexpr Readable kReadable[] = {
      {"kind", kVendorZQIM, fourCC("kind"), Value::Code, "a kind"},
      {"name", kVendorZQIM, fourCC("name"), Value::LengthPrefixed, "the name"},
      {"category", kVendorZQIM, fourCC("catg"), Value::LengthPrefixed, "the category"},
      {"matchname", kVendorZQIM, fourCC("eMNA"), Value::LengthPrefixed, "the match name"},
      {"interface", kVendorZQIM, fourCC("eSVR"), Value::Number, "interface version"},
      {"editorversion", kVendorZQIM, fourCC("vers"), Value::Number, "image-editor version"},
      {"entry", kVendorZQIM, fourCC("wx86"), Value::Terminated, "the entry point"},
      {"description", kVendorScMr, fourCC("TEXT"), Value::LengthPrefixed, "the description"},
  };

  void property(const Token &keyword) {
    if (keyword.text == "property") return generic(keyword);
    const auto *known = std::find_if(std::begin(kReadable), std::end(kReadable),
                                     [&](const Readable &readable) { return readable.keyword == keyword.text; });
    if (known == std::end(kReadable)) {
      tokens_.fail(keyword, "unknown property " + describe(keyword) +
                                " (kind, name, category, matchname, interface, editorversion, entry, description, "
                                "property)");
    }
    const size_t lengthAt = header(keyword, known->vendor, known->key, 0);
    switch (known->value) {
      case Value::Code: appendU32(data_, nonZeroCode(tokens_, known->what)); break;
      case Value::LengthPrefixed: {
        const std::string text = lengthPrefixed(tokens_, known->what);
        data_.push_back(static_cast<uint8_t>(text.size()));
        data_.insert(data_.end(), text.begin(), text.end());
        break;
      }
      case Value::Number:
        appendU32(data_, static_cast<uint64_t>(tokens_.number(known->what, INT32_MIN, UINT32_MAX)));
        break;
      case Value::Terminated: appendTerminated(data_, tokens_.text(known->what)); break;
    }
    finish(lengthAt);
  }

  // property 'vend' 'key ' [number] { data }
  void generic(const Token &keyword) {
    const uint32_t vendor = tokens_.code("a vendor");
    const uint32_t key = tokens_.code("a property key");
    const uint32_t number =
        tokens_.atNumber() ? static_cast<uint32_t>(tokens_.number("property number", 0, UINT32_MAX)) : 0;
    tokens_.expect(TokenKind::OpenBrace, "'{' (or the property number)");
    const size_t lengthAt = header(keyword, vendor, key, number);
    parseResourceData(tokens_, data_);
    finish(lengthAt);
  }

  // The property's vendor, key and number; returns where its length goes.
  size_t header(const Token &keyword, uint32_t vendor, uint32_t key, uint32_t number) {
    // Discovery takes the first match, so a second one would never be read.
    once(tokens_, lines_, std::tuple(vendor, key, number), keyword,
         "property " + quotedCode(vendor) + " " + quotedCode(key) + " " + std::to_string(number));
    appendU32(data_, vendor);
    appendU32(data_, key);
    appendU32(data_, number);
    appendU32(data_, 0);
    return data_.size() - 4;
  }

  // The data's length, then zeros up to a multiple of 4 (not counted in it).
  void finish(size_t lengthAt) {
    putLittleEndian(std::span(data_).subspan(lengthAt, 4), data_.size() - lengthAt - 4);
    data_.resize((data_.size() + 3) / 4 * 4);
  }

  TokenStream &tokens_;
  std::vector<uint8_t> data_;
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int> lines_;
};

std::vector<BlockResource> readPropertyList(TokenStream &tokens, int line) {
  const int16_t number = resourceNumber(tokens);
  return {{fourCC("PiPL"), number, PropertyListReader(tokens).read(), line}};
}

// kinds { 'kind' ... }: 'TYPE' 1000, 1001, … each holding one kind.
std::vector<BlockResource> readKinds(TokenStream &tokens, int /*line*/) {
  tokens.expect(TokenKind::OpenBrace, "'{'");
  std::vector<BlockResource> resources;
  std::map<uint32_t, int> lines;
  while (!atBlockEnd(tokens)) {
    const Token &entry = tokens.peek();
    const uint32_t kind = nonZeroCode(tokens, "a kind");
    once(tokens, lines, kind, entry, "kind " + quotedCode(kind));
    BlockResource &resource = resources.emplace_back(
        BlockResource{fourCC("TYPE"), listedNumber(tokens, entry, resources.size(), "kinds"), {}, entry.line});
    appendU32(resource.data, kind);
  }
  return resources;
}

// filetypes number { type 'type' key 'key ' draw 'draw' [flags n] ... }: the
// entry count less one (16-bit), entries of 14 bytes, a 32-bit zero.
std::vector<BlockResource> readFileTypes(TokenStream &tokens, int line) {
  const int16_t number = resourceNumber(tokens);
  tokens.expect(TokenKind::OpenBrace, "'{'");
  std::vector<uint8_t> data(2);
  int64_t count = 0;
  while (!atBlockEnd(tokens)) {
    const Token &entry = tokens.peek();
    if (!tokens.acceptWord("type")) tokens.expected("type");
    appendU32(data, tokens.code("a file type"));
    if (!tokens.acceptWord("key")) tokens.expected("key");
    appendU32(data, tokens.code("a handler key"));
    if (!tokens.acceptWord("draw")) tokens.expected("draw");
    appendU32(data, tokens.code("a draw type"));
    const int64_t flags = tokens.acceptWord("flags") ? tokens.number("flags", 0, UINT16_MAX) : 0;
    appendLittleEndian(data, static_cast<uint64_t>(flags), 2);
    checkDataSize(tokens, entry, data.size() + 4);
    ++count;
  }
  putLittleEndian(std::span(data).first(2), static_cast<uint64_t>(count - 1));
  appendU32(data, 0);
  return {{fourCC("XREF"), number, std::move(data), line}};
}

// filefilters number { 'type' "description" "patterns" ... }: each entry's
// type and two zero-terminated texts; a zero type ends the list.
std::vector<BlockResource> readFileFilters(TokenStream &tokens, int line) {
  const int16_t number = resourceNumber(tokens);
  tokens.expect(TokenKind::OpenBrace, "'{'");
  std::vector<uint8_t> data;
  while (!atBlockEnd(tokens)) {
    const Token &entry = tokens.peek();
    appendU32(data, nonZeroCode(tokens, "a file type"));
    appendTerminated(data, tokens.text("the description"));
    appendTerminated(data, tokens.text("the patterns"));
    checkDataSize(tokens, entry, data.size() + 4);
  }
  appendU32(data, 0);
  return {{fourCC("XRFF"), number, std::move(data), line}};
}

// typenames number { type 'type' "name"  flag bit "name" ... }: a 16-bit
// count, then each record's key, selector (0 a file type, 1 a flag bit of the
// file-type table) and zero-terminated name.
std::vector<BlockResource> readTypeNames(TokenStream &tokens, int line) {
  const int16_t number = resourceNumber(tokens);
  tokens.expect(TokenKind::OpenBrace, "'{'");
  std::vector<uint8_t> data(2);
  int64_t count = 0;
  while (!atBlockEnd(tokens)) {
    const Token &entry = tokens.peek();
    if (tokens.acceptWord("type")) {
      appendU32(data, tokens.code("a file type"));
      appendLittleEndian(data, 0, 2);
    } else if (tokens.acceptWord("flag")) {
      const Token &bit = tokens.peek();
      const int64_t flag = tokens.number("flag", 1, UINT16_MAX);
      if ((flag & (flag - 1)) != 0) tokens.fail(bit, "a flag is one bit of the file-type flags, such as 0x10");
      appendU32(data, static_cast<uint64_t>(flag));
      appendLittleEndian(data, 1, 2);
    } else {
      tokens.expected("type or flag");
    }
    const Token &nameToken = tokens.peek();
    const std::string name = tokens.text("the type name");
    if (name.size() > kMaxTypeName) {
      tokens.fail(nameToken, "a type name holds at most " + std::to_string(kMaxTypeName) + " bytes");
    }
    appendTerminated(data, name);
    checkDataSize(tokens, entry, data.size());
    ++count;
  }
  putLittleEndian(std::span(data).first(2), static_cast<uint64_t>(count));
  return {{fourCC("OVRD"), number, std::move(data), line}};
}

// recompress number { 'type' }
std::vector<BlockResource> readRecompress(TokenStream &tokens, int line) {
  const int16_t number = resourceNumber(tokens);
  tokens.expect(TokenKind::OpenBrace, "'{'");
  std::vector<uint8_t> data;
  while (tokens.accept(TokenKind::Semicolon)) {
  }
  appendU32(data, tokens.code("a file type"));
  if (!atBlockEnd(tokens)) tokens.expected("'}' (a recompress block holds one file type)");
  return {{fourCC("RCMP"), number, std::move(data), line}};
}

// handlers { 'type' [menu "text" [subtype 'subt']] ... }: 'HDLR' 1000,
// 1001, … each holding the type's characters and the menu text, and 'SUBT'
// of the same number holding the subtype's characters.
std::vector<BlockResource> readHandlers(TokenStream &tokens, int /*line*/) {
  tokens.expect(TokenKind::OpenBrace, "'{'");
  std::vector<BlockResource> resources;
  std::map<uint32_t, int> lines;
  size_t index = 0;
  while (!atBlockEnd(tokens)) {
    const Token &entry = tokens.peek();
    const uint32_t type = tokens.code("a window type");
    once(tokens, lines, type, entry, "handler " + quotedCode(type));
    const int16_t number = listedNumber(tokens, entry, index++, "handlers");
    BlockResource handler{fourCC("HDLR"), number, {}, entry.line};
    appendCodeText(handler.data, type);
    if (tokens.acceptWord("menu")) {
      const Token &textToken = tokens.peek();
      const std::string text = tokens.text("the menu text");
      // The text past the type's four characters is what lists the handler.
      if (text.empty()) tokens.fail(textToken, "the menu text is empty; leave out menu for a handler not in the menus");
      handler.data.insert(handler.data.end(), text.begin(), text.end());
      resources.push_back(std::move(handler));
      if (tokens.acceptWord("subtype")) {
        BlockResource &subtype = resources.emplace_back(BlockResource{fourCC("SUBT"), number, {}, entry.line});
        appendCodeText(subtype.data, tokens.code("a subtype"));
      }
    } else {
      if (tokens.atWord("subtype")) {
        tokens.fail(tokens.peek(), "subtype needs menu \"text\" before it: only the window menus read it");
      }
      resources.push_back(std::move(handler));
    }
  }
  return resources;
}

constexpr std::pair<std::string_view, BlockReader> kBlocks[] = {
    {"pipl", readPropertyList},     {"kinds", readKinds},          {"filetypes", readFileTypes},
    {"filefilters", readFileFilters}, {"typenames", readTypeNames}, {"recompress", readRecompress},
    {"handlers", readHandlers},
};

}  // namespace

BlockReader pluginBlock(std::string_view keyword) {
  for (const auto &[word, reader] : kBlocks) {
    if (word == keyword) return reader;
  }
  return nullptr;
}

}  // namespace rescomp
