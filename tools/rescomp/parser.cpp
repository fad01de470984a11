/*
 * Turns the tokens of a resource script into a Script: typed resources as stored bytes, strings,
 * menus and accelerator tables. ScriptParser::run reads top-level blocks in turn, trying plugin
 * blocks before the built-in keywords. Each block pulls its tokens through the shared TokenStream
 * and checks duplicates against maps holding the line where each id was first given. Typed
 * resources from every source pass through addResource. After the whole script is read, the string
 * lists' map is added as one more resource, and the first fault throws ScriptError.
 */
#include "tools/rescomp/parser.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/resource_format.hpp"
#include "tools/rescomp/key_names.hpp"
#include "tools/rescomp/lexer.hpp"
#include "tools/rescomp/plugin_blocks.hpp"
#include "tools/rescomp/resource_data.hpp"

namespace rescomp {
namespace {

namespace res = luma::resources;
using res::format::appendLittleEndian;

// "6.5.0": one to four parts of 0 to 65535.
std::optional<std::array<uint16_t, res::kVersionParts>> versionParts(std::string_view text) {
  std::array<uint16_t, res::kVersionParts> parts{};
  const char *position = text.data();
  const char *const end = text.data() + text.size();
  for (size_t i = 0; i < parts.size(); ++i) {
    // For "6.5.0", the parts 6, 5 and 0 are read and the fourth stays 0. "1.2.3.4.5" runs out of
    // parts and fails, as do "6." and "". "70000" fails because from_chars reports it out of range
    // for uint16_t.
    const auto [next, error] = std::from_chars(position, end, parts[i]);
    if (error != std::errc()) return std::nullopt;
    if (next == end) return parts;
    if (*next != '.') return std::nullopt;
    position = next + 1;
  }
  return std::nullopt;
}

class ScriptParser {
 public:
  explicit ScriptParser(std::string_view text) : tokens_(tokenize(text)) {}

  Script run() {
    while (tokens_.peek().kind != TokenKind::End) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      const Token &keyword = tokens_.expect(TokenKind::Word,
                                            "a block (resource, stringlist, strings, menu, accelerators, version, "
                                            "pipl, kinds, filetypes, filefilters, typenames, recompress, handlers)");
      // A name that a plugin block claims is read by that block, even when it matches a built-in
      // keyword below. Its resources are stored unnamed and with flags 0.
      if (const BlockReader read = pluginBlock(keyword.text)) {
        for (const BlockResource &resource : read(tokens_, keyword.line)) {
          addResource(resource.line, resource.type, resource.number, 0, {}, resource.data);
        }
      } else if (keyword.text == "resource") {
        typedResource(keyword.line);
      } else if (keyword.text == "stringlist") {
        stringList(keyword.line);
      } else if (keyword.text == "strings") {
        strings();
      } else if (keyword.text == "menu") {
        menu();
      } else if (keyword.text == "accelerators") {
        accelerators();
      } else if (keyword.text == "version") {
        version(keyword.line);
      } else {
        tokens_.fail(keyword, "unknown block " + describe(keyword));
      }
    }
    // This runs after every block, so it sees a clashing resource given anywhere in the script,
    // before or after the lists.
    addStringListMap();
    return std::move(script_);
  }

 private:
  // resource 'TYPE' number [purgeable] [name "text"] { data }
  void typedResource(int line) {
    const uint32_t type = tokens_.code("a resource type");
    const auto number = static_cast<int16_t>(tokens_.number("resource number", INT16_MIN, INT16_MAX));
    uint8_t flags = 0;
    std::string name;
    // purgeable and name may come in any order and more than once; a later name replaces the
    // earlier one.
    while (true) {
      if (tokens_.acceptWord("purgeable")) {
        flags |= res::kStoredPurgeable;
      } else if (tokens_.acceptWord("name")) {
        name = tokens_.text("the resource name");
        flags |= res::kStoredNamed;
      } else {
        break;
      }
    }
    tokens_.expect(TokenKind::OpenBrace, "'{' (or purgeable, name)");
    std::vector<uint8_t> data;
    parseResourceData(tokens_, data);
    addResource(line, type, number, flags, name, data);
  }

  void addResource(int line, uint32_t type, int16_t number, uint8_t flags, std::string_view name,
                   std::span<const uint8_t> data) {
    const std::string what = "resource " + quotedCode(type) + " " + std::to_string(number);
    std::string typeName = res::typeName(type);
    // Resources are told apart by type name and number, so a type whose name comes out empty
    // cannot be stored.
    if (typeName.empty()) throw ScriptError(line, what + " has an empty type name (it starts with a space)");
    // Each new resource is compared with every earlier one. resourceLines_ at the same index gives
    // the line of the first.
    for (size_t i = 0; i < script_.resources.size(); ++i) {
      const TypedResource &earlier = script_.resources[i];
      if (earlier.number == number && res::namesEqual(earlier.typeName, typeName)) {
        throw ScriptError(line, "duplicate " + what + " " + firstAt(resourceLines_[i]));
      }
    }
    std::vector<uint8_t> stored;
    stored.reserve(res::kStoredHeaderSize + name.size() + 1 + data.size());
    // The stored bytes are the flags, a reserved zero, the name and its zero byte only when named,
    // and then the data. The size limit covers all of them, so a long name leaves less room for
    // data.
    stored.push_back(flags);
    stored.push_back(0);  // reserved
    if ((flags & res::kStoredNamed) != 0) {
      stored.insert(stored.end(), name.begin(), name.end());
      stored.push_back(0);
    }
    stored.insert(stored.end(), data.begin(), data.end());
    if (stored.size() > res::kMaxStoredSize) {
      throw ScriptError(line, what + " stores " + std::to_string(stored.size()) + " bytes, more than " +
                                  std::to_string(res::kMaxStoredSize));
    }
    script_.resources.push_back({std::move(typeName), number, std::move(stored)});
    resourceLines_.push_back(line);
  }

  // stringlist number { index "text" ... }: the list gets the next block of
  // the string table.
  void stringList(int line) {
    // This is a reference into the token vector, which never changes after tokenizing, so it stays
    // valid after number consumes the token.
    const Token &numberToken = tokens_.peek();
    const auto list = static_cast<int16_t>(tokens_.number("string list number", INT16_MIN, INT16_MAX));
    if (const auto seen = listLines_.find(list); seen != listLines_.end()) {
      tokens_.fail(numberToken, "duplicate string list " + std::to_string(list) + " " + firstAt(seen->second));
    }
    // Blocks start at 1 in script order: the first list gets block 1 and the third gets block 3,
    // whatever their list numbers.
    const uint32_t block = static_cast<uint32_t>(lists_.size()) + 1;
    // This checks only that the block's first id fits 16 bits. A higher index in the last block
    // can still pass 65535, and the id check below catches that.
    if (block * res::kStringsPerList > UINT16_MAX) {
      tokens_.fail(numberToken, "too many string lists: the string table holds " +
                                    std::to_string(UINT16_MAX / res::kStringsPerList) + " blocks");
    }
    listLines_.emplace(list, line);
    if (lists_.empty()) firstListLine_ = line;
    lists_.emplace_back(list, static_cast<uint16_t>(block));

    tokens_.expect(TokenKind::OpenBrace, "'{'");
    std::map<int64_t, int> indexLines;
    while (!tokens_.accept(TokenKind::CloseBrace)) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      const Token &indexToken = tokens_.peek();
      const int64_t index = tokens_.number("string list index", 0, res::kStringsPerList - 1);
      const std::string entry = "string list " + std::to_string(list) + " index " + std::to_string(index);
      if (const auto seen = indexLines.find(index); seen != indexLines.end()) {
        tokens_.fail(indexToken, "duplicate " + entry + " " + firstAt(seen->second));
      }
      indexLines.emplace(index, indexToken.line);
      // The id is block * kStringsPerList + index, so list entries never take ids below
      // kStringsPerList, since no block 0 is handed out.
      const uint32_t id = block * res::kStringsPerList + static_cast<uint32_t>(index);
      if (id > UINT16_MAX) tokens_.fail(indexToken, entry + " would be string " + std::to_string(id) + ", past 65535");
      // List entries and strings blocks share stringLines_, so an id given both ways counts as a
      // duplicate. The message prefix names the list entry that made it.
      addString(indexToken, static_cast<uint16_t>(id), tokens_.text("the string's text"), entry + " is string id ");
    }
  }

  // strings { id "text" ... }
  void strings() {
    tokens_.expect(TokenKind::OpenBrace, "'{'");
    while (!tokens_.accept(TokenKind::CloseBrace)) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      const Token &idToken = tokens_.peek();
      const auto id = static_cast<uint16_t>(tokens_.number("string id", 0, UINT16_MAX));
      addString(idToken, id, tokens_.text("the string's text"), "duplicate string id ");
    }
  }

  void addString(const Token &where, uint16_t id, std::string text, const std::string &duplicate) {
    if (const auto seen = stringLines_.find(id); seen != stringLines_.end()) {
      tokens_.fail(where, duplicate + std::to_string(id) + " " + firstAt(seen->second));
    }
    stringLines_.emplace(id, where.line);
    script_.strings.emplace(id, std::move(text));
  }

  // The map from list numbers to blocks, as typed resource 'STR#' 1000.
  void addStringListMap() {
    // With no string lists, no map is written, and a script may then give its own resource at that
    // type and number.
    if (lists_.empty()) return;
    for (size_t i = 0; i < script_.resources.size(); ++i) {
      const TypedResource &resource = script_.resources[i];
      if (resource.number == res::kStringListMapNumber &&
          res::namesEqual(resource.typeName, res::typeName(res::kStringListMapType))) {
        throw ScriptError(resourceLines_[i],
                          "resource 'STR#' 1000 is made from the string lists; a script with string lists cannot "
                          "give its own");
      }
    }
    std::vector<uint8_t> map;
    // The map is little-endian: the count in two bytes, then for each list its number as 16 bits
    // and its block. Lists 128 and then -1 give 2, (128, 1), (0xFFFF, 2).
    appendLittleEndian(map, lists_.size(), 2);
    for (const auto &[list, block] : lists_) {
      appendLittleEndian(map, static_cast<uint16_t>(list), 2);
      appendLittleEndian(map, block, 2);
    }
    // Errors about the map, such as its size, point at the first stringlist line.
    addResource(firstListLine_, res::kStringListMapType, res::kStringListMapNumber, 0, {}, map);
  }

  // menu id { item "text" command [checked] [disabled]; separator;
  //           popup "text" [checked] [disabled] { ... } }
  void menu() {
    const Token &idToken = tokens_.peek();
    const auto id = static_cast<uint16_t>(tokens_.number("menu id", 0, UINT16_MAX));
    if (const auto seen = menuLines_.find(id); seen != menuLines_.end()) {
      tokens_.fail(idToken, "duplicate menu " + std::to_string(id) + " " + firstAt(seen->second));
    }
    menuLines_.emplace(id, idToken.line);
    tokens_.expect(TokenKind::OpenBrace, "'{'");
    script_.menus.emplace(id, menuItems(1));
  }

  std::vector<MenuItem> menuItems(int level) {
    std::vector<MenuItem> items;
    while (!tokens_.accept(TokenKind::CloseBrace)) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      if (!tokens_.atWord("item") && !tokens_.atWord("separator") && !tokens_.atWord("popup")) {
        tokens_.expected("item, separator or popup");
      }
      const Token &keyword = tokens_.next();
      MenuItem item;
      if (keyword.text == "separator") {
        // A separator takes no text, command or flag words; only its flag is set.
        item.flags = res::kMenuSeparator;
      } else if (keyword.text == "item") {
        item.text = tokens_.text("the item's text");
        item.command = static_cast<uint16_t>(tokens_.number("command id", 0, UINT16_MAX));
        item.flags = itemFlags();
      } else {
        // The top menu's items are level 1 and each popup's items one level more. So a popup is
        // refused when its items would reach level kMaxMenuDepth + 1.
        if (level >= res::kMaxMenuDepth) {
          tokens_.fail(keyword, "popups nest deeper than " + std::to_string(res::kMaxMenuDepth) + " levels");
        }
        item.text = tokens_.text("the popup's text");
        // checked and disabled are read before the brace, and the popup flag is added to them.
        item.flags = itemFlags() | res::kMenuPopup;
        tokens_.expect(TokenKind::OpenBrace, "'{'");
        item.items = menuItems(level + 1);
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  uint16_t itemFlags() {
    uint16_t flags = 0;
    while (true) {
      if (tokens_.acceptWord("checked")) {
        flags |= res::kMenuChecked;
      } else if (tokens_.acceptWord("disabled")) {
        flags |= res::kMenuDisabled;
      } else {
        return flags;
      }
    }
  }

  // accelerators id { key <key> [ctrl] [shift] [alt] command; ... }
  void accelerators() {
    const Token &idToken = tokens_.peek();
    const auto id = static_cast<uint16_t>(tokens_.number("accelerator table id", 0, UINT16_MAX));
    if (const auto seen = acceleratorLines_.find(id); seen != acceleratorLines_.end()) {
      tokens_.fail(idToken, "duplicate accelerator table " + std::to_string(id) + " " + firstAt(seen->second));
    }
    acceleratorLines_.emplace(id, idToken.line);
    tokens_.expect(TokenKind::OpenBrace, "'{'");
    std::vector<res::format::AcceleratorEntry> entries;
    while (!tokens_.accept(TokenKind::CloseBrace)) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      if (!tokens_.acceptWord("key")) tokens_.expected("key");
      // Every entry is marked as a virtual key. virtualKey runs while the initializer is built,
      // before the modifier words are read.
      res::format::AcceleratorEntry entry{.flags = res::kAccelVirtualKey, .key = virtualKey(), .command = 0};
      // Modifiers come after the key and before the command, in any order.
      while (true) {
        if (tokens_.acceptWord("ctrl")) {
          entry.flags |= res::kAccelControl;
        } else if (tokens_.acceptWord("shift")) {
          entry.flags |= res::kAccelShift;
        } else if (tokens_.acceptWord("alt")) {
          entry.flags |= res::kAccelAlt;
        } else {
          break;
        }
      }
      entry.command = static_cast<uint16_t>(tokens_.number("command id", 0, UINT16_MAX));
      entries.push_back(entry);
    }
    script_.acceleratorTables.emplace(id, std::move(entries));
  }

  // 'O' (a letter or a digit), a key name such as F1, or the key's number.
  uint8_t virtualKey() {
    const Token &token = tokens_.peek();
    if (token.kind == TokenKind::Character) {
      tokens_.next();
      // Only a one-character literal names a key: 'o' gives 'O' and '5' gives the digit key 0x35,
      // while 'ab' fails.
      const auto key = token.text.size() == 1 ? characterKey(token.text[0]) : std::nullopt;
      if (!key) tokens_.fail(token, "no key for '" + token.text + "'; give the key's number");
      return *key;
    }
    // A word that is not a number, such as Tab or f5, is a key name. A number word like 5 is the
    // key code 5 itself, unlike '5', and 0 or a negative fails the range below.
    if (token.kind == TokenKind::Word && !tokens_.atNumber()) {
      tokens_.next();
      const auto key = namedKey(token.text);
      if (!key) tokens_.fail(token, "unknown key name " + describe(token));
      return *key;
    }
    return static_cast<uint8_t>(tokens_.number("virtual key", 1, UINT8_MAX));
  }

  // version { file "6.5.0" productversion "6.5" product "..." company "..."
  //           description "..." copyright "..." }
  void version(int line) {
    static constexpr std::string_view kNumbers[] = {"file", "productversion"};
    static constexpr std::string_view kTexts[] = {"product", "company", "description", "copyright"};
    // Fields not given stay zero or empty, so an empty version block still makes a resource.
    std::array<std::array<uint16_t, res::kVersionParts>, std::size(kNumbers)> numbers{};
    std::array<std::string, std::size(kTexts)> texts;
    std::map<std::string, int> given;

    tokens_.expect(TokenKind::OpenBrace, "'{'");
    while (!tokens_.accept(TokenKind::CloseBrace)) {
      if (tokens_.accept(TokenKind::Semicolon)) continue;
      const Token &field = tokens_.expect(TokenKind::Word, "a version field");
      // given is keyed by the field's text, so each field may appear once. A second use fails and
      // names the line of the first.
      if (const auto seen = given.find(field.text); seen != given.end()) {
        tokens_.fail(field, "version field " + describe(field) + " given twice " + firstAt(seen->second));
      }
      given.emplace(field.text, field.line);
      if (const auto *known = std::find(std::begin(kNumbers), std::end(kNumbers), field.text);
          known != std::end(kNumbers)) {
        const Token &value = tokens_.expect(TokenKind::String, "a version such as \"6.5.0\"");
        const auto parts = versionParts(value.text);
        if (!parts) tokens_.fail(value, "a version is one to four numbers 0 to 65535 joined by '.'");
        // known - begin is the field's slot, so file fills numbers[0] and productversion fills
        // numbers[1], whatever order they come in.
        numbers[known - std::begin(kNumbers)] = *parts;
      } else if (const auto *textField = std::find(std::begin(kTexts), std::end(kTexts), field.text);
                 textField != std::end(kTexts)) {
        texts[textField - std::begin(kTexts)] = tokens_.text("the field's text");
      } else {
        tokens_.fail(field, "unknown version field " + describe(field) +
                                " (file, productversion, product, company, description, copyright)");
      }
    }
    std::vector<uint8_t> data;
    for (const auto &parts : numbers) {
      for (const uint16_t part : parts) appendLittleEndian(data, part, 2);
    }
    for (const std::string &value : texts) {
      data.insert(data.end(), value.begin(), value.end());
      data.push_back(0);
    }
    addResource(line, res::kVersionType, res::kVersionNumber, 0, {}, data);
  }

  TokenStream tokens_;
  Script script_;
  std::vector<int> resourceLines_;                   // beside script_.resources
  std::vector<std::pair<int16_t, uint16_t>> lists_;  // list number and block, in order
  int firstListLine_ = 0;
  // These maps hold the line where each list, string id, menu and accelerator table was first
  // given, for duplicate messages.
  std::map<int16_t, int> listLines_;
  std::map<uint16_t, int> stringLines_;
  std::map<uint16_t, int> menuLines_;
  std::map<uint16_t, int> acceleratorLines_;
};

}  // namespace

// A new parser is made for each call; the first fault in the script throws ScriptError and nothing
// is returned.
Script parseScript(std::string_view text) { return ScriptParser(text).run(); }

}  // namespace rescomp
