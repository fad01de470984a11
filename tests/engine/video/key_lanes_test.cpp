// The vectorised key rules against the scalar rules: every source colour
// (all 2^24 of them, each beside a different destination and alpha) for
// settings that reach every branch, then random settings. Any difference
// in any byte fails.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/video/key_lanes.hpp"
#include "key_test_support.hpp"

namespace {

using namespace keytest;
using luma::keys::KeyCall;
using luma::keys::KeyLine;
using luma::keys::KeyLineProc;
using luma::video::KernelIsa;

// Under the sanitizers (unoptimised and instrumented) every 61st colour
// stands for the rest, so that the suite stays within its time.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kColourStep = 61;
#else
constexpr uint32_t kColourStep = 1;
#endif

constexpr int16_t kVectorTypes[] = {kKeyChroma, kKeyLuminance, kKeyAlphaChannel, kKeyBlueScreen, kKeyGreenScreen,
                                    kKeyNonRed};

struct Forms {
  KeyLineProc reference;
  std::vector<std::pair<const char *, KeyLineProc>> vectors;
};

Forms formsOf(int16_t type) {
  Forms f{luma::keys::referenceLineProc(type), {}};
  f.vectors.emplace_back("SSE2", luma::keys::vectorLineProc(type, KernelIsa::Baseline));
  if (luma::video::processorHas(KernelIsa::Avx2))
    f.vectors.emplace_back("AVX2", luma::keys::vectorLineProc(type, KernelIsa::Avx2));
  return f;
}

// One line of sources against the same destinations through each form; the
// count of differing pixels and the first of them.
struct Compared {
  size_t differing = 0;
  uint32_t source = 0, dest = 0, expected = 0, got = 0;
};

void compareLine(const KeyCall &call, const Forms &forms, const std::vector<uint32_t> &src,
                 const std::vector<uint32_t> &dst, Compared &c) {
  const auto width = static_cast<int32_t>(src.size());
  std::vector<uint32_t> want = dst, got;
  std::vector<uint8_t> wantMask(src.size()), gotMask(src.size());
  forms.reference(call, KeyLine{src.data(), want.data(), nullptr, wantMask.data(), width});
  for (const auto &[isa, proc] : forms.vectors) {
    got = dst;
    proc(call, KeyLine{src.data(), got.data(), nullptr, gotMask.data(), width});
    for (size_t i = 0; i < src.size(); ++i) {
      if (got[i] == want[i] && (!call.writeMask || gotMask[i] == wantMask[i])) continue;
      if (c.differing++ == 0) c = {1, src[i], dst[i], want[i], got[i]};
    }
  }
}

KeyCall callOf(const KeySetup &setup, uint32_t q, bool writeMask) {
  KeyCall call;
  const auto tables = luma::keys::startupTables();
  EXPECT_TRUE(tables.has_value());
  luma::keys::prepareKeyCall(call, luma::keys::readKeySettings(*KeyItem(setup).get()), *tables, q, writeMask);
  return call;
}

std::string describe(int16_t type, const KeySetup &k, uint32_t q, bool writeMask) {
  return std::string(GetKeyTypeName(type)) + " similarity " + std::to_string(k.similarity) + " blend " +
         std::to_string(k.blend) + " threshold " + std::to_string(k.threshold) + " cutoff " +
         std::to_string(k.cutoff) + " q " + std::to_string(q) + (writeMask ? " with mask" : "") +
         (k.maskOnly ? " mask only" : "");
}

void expectSame(const Compared &c, const std::string &what) {
  EXPECT_EQ(c.differing, 0u) << what << std::hex << ": source " << c.source << " over " << c.dest << " gives "
                             << c.got << ", the scalar rule " << c.expected;
}

// Settings that reach every branch of the vectorised rules: both ramp
// directions and equal levels, wide and no blend, the mask-writing form,
// mask only, reverse, full, middle, the lowest and no opacity, the
// non-red blend bands.
std::vector<KeySetup> branchSettings(int16_t type) {
  std::vector<KeySetup> out;
  for (const uint8_t threshold : {0, 60, 200})
    for (const uint8_t cutoff : {0, 60, 180}) {
      KeySetup k;
      k.type = type;
      k.threshold = threshold;
      k.cutoff = cutoff;
      k.colorRef = 0x0040C020;
      k.similarity = threshold / 4;
      k.blend = static_cast<uint8_t>(cutoff / 2 + 10);
      k.reverse = threshold == 60;
      out.push_back(k);
    }
  KeySetup k = out[4];
  k.maskOnly = 1;
  out.push_back(k);
  for (const uint8_t blend : {0, 20, 50, 70, 255}) {
    k = out[5];
    k.blend = blend;
    out.push_back(k);
  }
  return out;
}

TEST_F(KeyTest, VectorRulesEqualTheScalarRulesForEverySourceColour) {
  std::mt19937 rng(3);
  for (const int16_t type : kVectorTypes) {
    const Forms forms = formsOf(type);
    ASSERT_NE(forms.vectors.front().second, nullptr) << GetKeyTypeName(type);
    const std::vector<KeySetup> settings = branchSettings(type);
    for (size_t s = 0; s < settings.size(); ++s) {
      // Every colour under the first settings; the others take turns over
      // the opacities and the two forms with a stride through the colours.
      const uint32_t q = s % 4 == 0 ? 65535 : s % 4 == 1 ? 32768 + s : s % 4 == 2 ? 256 + s : 100;
      const bool writeMask = s % 2 == 1;
      const uint32_t step = s == 0 || s == settings.size() - 1 ? kColourStep : 251 * kColourStep;
      const KeyCall call = callOf(settings[s], q, writeMask);
      Compared c;
      std::vector<uint32_t> src, dst;
      for (uint32_t first = 0; first < (1u << 24); first += 65536) {
        src.clear();
        dst.clear();
        for (uint32_t colour = first; colour < first + 65536; colour += step) {
          src.push_back(colour | (rng() & 0xFF000000u));
          dst.push_back(rng());
        }
        compareLine(call, forms, src, dst, c);
      }
      expectSame(c, describe(type, settings[s], q, writeMask));
    }
  }
}

TEST_F(KeyTest, VectorRulesEqualTheScalarRulesForRandomSettings) {
  std::mt19937 rng(17);
  for (const int16_t type : kVectorTypes) {
    const Forms forms = formsOf(type);
    for (int trial = 0; trial < 300; ++trial) {
      KeySetup k;
      k.type = type;
      k.colorRef = rng() & 0xFFFFFF;
      k.similarity = static_cast<uint8_t>(rng());
      k.blend = static_cast<uint8_t>(rng());
      k.threshold = static_cast<uint8_t>(rng());
      k.cutoff = static_cast<uint8_t>(rng());
      k.maskOnly = rng() % 4 == 0;
      k.reverse = rng() % 2;
      const uint32_t q = rng() % 65536;
      const bool writeMask = rng() % 2;
      const KeyCall call = callOf(k, q, writeMask);
      std::vector<uint32_t> src(1027), dst(1027);
      for (size_t i = 0; i < src.size(); ++i) {
        src[i] = rng();
        dst[i] = rng();
      }
      Compared c;
      compareLine(call, forms, src, dst, c);
      expectSame(c, describe(type, k, q, writeMask));
      if (c.differing) break;
    }
  }
}

}  // namespace
