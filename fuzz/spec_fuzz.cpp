// Keyframed parameters as damaged projects and modules may hand them in.
// The first byte chooses what the rest is:
//   0  a CompSpec: the keyframes around many times, its format text and
//      the descriptor that text yields, the upgrades;
//   1  a module's 'aPAR' properties (84 bytes each), then two blocks;
//   2  a module's 'FltD' pairs (length in the next byte), then two blocks;
//   3  two compositing-filter blocks: their rule, format and refresh;
//   4  a format text: the descriptor it yields.
// Nothing may be read or written outside the bytes given, and a format text
// made from a block must always yield a descriptor.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "engine/video/spec_descriptors.hpp"
#include "engine/video/spec_layout.hpp"
#include "engine/video/spec_lx.hpp"
#include "engine/video/spec_lx_format.hpp"
#include "engine/video/spec_lx_load.hpp"
#include "engine/video/spec_rules.hpp"

namespace {

namespace specs = luma::specs;
namespace lx = luma::specs::lx;
using Bytes = std::vector<uint8_t>;

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr double kFractions[] = {0.0, 0.29, 0.5, 1.0, -3.0, 7.5};

// The two halves of the bytes, each in a buffer of its own exact size.
std::pair<Bytes, Bytes> halves(std::span<const uint8_t> bytes) {
  const size_t half = bytes.size() / 2;
  return {Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(half)),
          Bytes(bytes.begin() + static_cast<ptrdiff_t>(half), bytes.end())};
}

void keyframes(std::span<const uint8_t> bytes) {
  const Bytes spec(bytes.begin(), bytes.end());
  const auto view = specs::ConstKeyframes::of(spec);
  if (!view) return;
  for (int32_t i = 0; i < view->count() && i < 64; ++i) {
    for (const double offset : {-0.5, 0.0, 0.5}) {
      if (const auto found = specs::findNeighbours(*view, view->time(i) + offset)) {
        require(found->before >= 0 && found->before < view->count());
        require(found->after >= 0 && found->after < view->count());
        require(view->time(found->before) <= view->time(i) + offset);
      }
    }
  }
  if (const auto text = lx::keyframesFormat(spec)) require(lx::descriptorOf(*text).has_value());
  const std::vector<lx::Definition> definitions(3);
  if (const auto grown = lx::upgradedKeyframes(spec, "KORMLX Fast Blur", definitions))
    require(specs::ConstKeyframes::of(*grown).has_value());
}

void rules(std::span<const uint8_t> bytes, bool filterData) {
  if (bytes.size() < 2) return;
  const bool editor = (bytes[0] & 1) != 0;
  const size_t declared = bytes[1] * (filterData ? sizeof(FilterDataPair) : sizeof(AnimParamInfo));
  bytes = bytes.subspan(2);
  const size_t length = std::min(declared, bytes.size());
  const auto declaration = bytes.first(length);
  const auto [a, b] = halves(bytes.subspan(length));
  std::vector<specs::AnimParam> params;
  for (size_t at = 0; at + sizeof(AnimParamInfo) <= declaration.size(); at += sizeof(AnimParamInfo)) {
    params.push_back(*specs::parseAnimParam(declaration.subspan(at, sizeof(AnimParamInfo))));
  }
  specs::animParamBytes(params, editor);
  const auto pairs = specs::parseFilterData(declaration);
  for (const size_t size : {a.size(), a.size() / 2, a.size() + 9}) {
    for (const double fraction : kFractions) {
      Bytes out(size, 0);
      std::copy_n(a.begin(), std::min(size, a.size()), out.begin());
      if (filterData) {
        specs::applyFilterData(a, b, out, pairs, editor, fraction);
      } else {
        specs::applyAnimParams(a, b, out, params, editor, fraction);
      }
    }
  }
}

void compositing(std::span<const uint8_t> bytes) {
  const auto [a, b] = halves(bytes);
  for (const double fraction : kFractions) {
    Bytes out = a;
    lx::applyRule(a, b, out, fraction, [](const lx::Param &, size_t, bool, double) {});
  }
  for (const Bytes &block : {a, b}) {
    if (const auto text = lx::blockFormat(block)) require(lx::descriptorOf(*text).has_value());
  }
  std::vector<lx::Definition> definitions(lx::presentParams(a).size());
  for (size_t i = 0; i < definitions.size() && (i + 1) * lx::kDefinitionBytes <= b.size(); ++i) {
    std::copy_n(b.begin() + static_cast<ptrdiff_t>(i * lx::kDefinitionBytes), lx::kDefinitionBytes,
                definitions[i].bytes.begin());
    definitions[i].text.assign(200, 't');
  }
  Bytes refreshed = a;
  lx::refreshBlock(refreshed, definitions);
  Bytes single = a;
  lx::upgradeSingle(single, "KORMLX Geometry", std::vector<lx::Definition>(11));
}

void format(std::span<const uint8_t> bytes) {
  const std::string text(bytes.begin(), bytes.end());
  if (const auto descriptor = lx::descriptorOf(text)) {
    const auto sizes = specs::fieldSizes(descriptor->types);
    require(sizes.has_value() && sizes->size() == descriptor->sizes.size());
  }
  specs::fieldSizes(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      keyframes(rest);
      break;
    case 1:
      rules(rest, false);
      break;
    case 2:
      rules(rest, true);
      break;
    case 3:
      compositing(rest);
      break;
    default:
      format(rest);
  }
  return 0;
}
