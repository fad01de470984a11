// Broadcast legality of single colours (for colour pickers): the colour is
// taken to the signal domain of NTSC or PAL, its luma and chroma are tested
// against the standard's limits in fixed point (units of 1/8192), and an
// illegal colour is pulled back by scaling the whole signal or its
// saturation only.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lumacore/pixel_aspect.h"
#include "lumacore/time.h"

namespace {

constexpr double kFixedOne = 8192.0;
constexpr double kDefaultLimit = 110.0;  // IRE

enum Component { kLuma, kChroma1, kChroma2 };
constexpr std::array<double, 3> kLumaWeights{0.2989, 0.5866, 0.1144};

struct Standard {
  double gamma;
  double setup;  // IRE of black
  // Red, green and blue weights of luma and the two chroma components
  // (I and Q for NTSC, U and V for PAL).
  std::array<std::array<double, 3>, 3> weights;
};

constexpr Standard kNTSC{2.2, 7.5, {{kLumaWeights, {0.5959, -0.2741, -0.3218}, {0.2113, -0.5227, 0.3113}}}};
constexpr Standard kPAL{2.8, 0.0, {{kLumaWeights, {-0.1473, -0.2891, 0.4364}, {0.6149, -0.5145, -0.1004}}}};

// A channel value 0 ... 255 in the signal domain, 0 ... 1.
double signal(const Standard &standard, int value) { return std::pow(value / 255.0, 1.0 / standard.gamma); }

// Each weight times each channel's signal in 1/8192, rounded by adding 0.5
// and truncating, as the legality test's integers are.
struct SignalTables {
  std::array<std::array<std::array<int32_t, 256>, 3>, 3> entry;  // [component][channel][value]

  explicit SignalTables(const Standard &standard) {
    for (int component = 0; component < 3; ++component)
      for (int channel = 0; channel < 3; ++channel)
        for (int v = 0; v < 256; ++v)
          entry[component][channel][v] =
              static_cast<int32_t>(signal(standard, v) * kFixedOne * standard.weights[component][channel] + 0.5);
  }

  int64_t sum(Component component, const std::array<int, 3> &rgb) const {
    int64_t total = 0;
    for (int channel = 0; channel < 3; ++channel) total += entry[component][channel][rgb[channel]];
    return total;
  }
};

const SignalTables &tablesFor(const Standard &standard) {
  static const SignalTables ntsc(kNTSC), pal(kPAL);
  return &standard == &kNTSC ? ntsc : pal;
}

int64_t toFixed(double value) {
  const double limited = std::clamp(value * kFixedOne + 0.5, double{std::numeric_limits<int32_t>::min()},
                                    double{std::numeric_limits<int32_t>::max()});
  return static_cast<int64_t>(limited);
}

// A channel value on the 0 ... 255 scale, rounded by adding 0.5 and truncating.
int toByte(double value) { return static_cast<int>(std::clamp(value + 0.5, 0.0, 255.0)); }

// Near the limits the correction can round back to the very colour given
// (the real-valued factor is a hair below 1, or the fixed-point test finds a
// colour illegal that the real values call legal), and a caller that corrects
// until the colour is legal would then stop at an illegal one. Each channel
// then moves one step toward where the correction leads: black when the
// signal is scaled, the colour's grey when its saturation is reduced.
void stepToward(std::array<int, 3> &rgb, int target) {
  for (int &channel : rgb) channel += channel < target ? 1 : channel > target ? -1 : 0;
}

uint32_t packColor(const std::array<int, 3> &rgb) {
  return static_cast<uint32_t>(rgb[0]) | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]) << 16;
}

const Standard &projectStandard() {
  const TDB *base = GetCurrentTimeBase(0);
  const bool pal = base && ((base->scale == 25 && base->samp == 1) || (base->scale == 2500 && base->samp == 100));
  return pal ? kPAL : kNTSC;
}

int16_t legalize(uint32_t color, uint32_t *out, const Standard &standard, double limit, int16_t method,
                 Boolean *illegal) {
  if (illegal) *illegal = 0;
  if (out) *out = color;
  // A limit that is no number gives no test.
  if (!std::isfinite(limit)) return 0;
  const std::array<int, 3> rgb{static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                               static_cast<int>(color >> 16 & 0xFF)};
  const SignalTables &tables = tablesFor(standard);
  const int64_t luma = tables.sum(kLuma, rgb);
  const int64_t chroma1 = tables.sum(kChroma1, rgb), chroma2 = tables.sum(kChroma2, rgb);
  const int64_t chromaSquared = chroma1 * chroma1 + chroma2 * chroma2;

  const double chromaLimit = 53.0 / (100.0 - standard.setup);
  const double levelLimit = (limit - standard.setup) / (100.0 - standard.setup);
  const int64_t chromaLimitFixed = toFixed(chromaLimit), levelLimitFixed = toFixed(levelLimit);
  const int64_t headroom = levelLimitFixed - luma;
  if (chromaSquared <= chromaLimitFixed * chromaLimitFixed && chromaSquared <= headroom * headroom + 9) return 1;

  if (illegal) *illegal = 1;
  const double y = luma / kFixedOne;
  // Never 0 here: an illegal colour has chroma.
  const double amplitude = std::sqrt(chromaSquared / (kFixedOne * kFixedOne));
  std::array<int, 3> fixed{};
  if (method == kLegalizeScaleSignal) {
    // A factor outside 0 ... 1 (a limit below the set-up level) would turn
    // the colour negative or brighten it.
    const double k = std::clamp(std::min(levelLimit / (amplitude + y), chromaLimit / amplitude), 0.0, 1.0);
    const double gain = std::pow(k, standard.gamma);
    for (int channel = 0; channel < 3; ++channel) fixed[channel] = toByte(gain * rgb[channel]);
    if (fixed == rgb) stepToward(fixed, 0);
  } else if (method == kLegalizeReduceSaturation) {
    // Above the level limit the luma alone is too high and no saturation
    // helps: the colour becomes its grey rather than its complement.
    const double k = std::clamp(std::min((levelLimit - y) / amplitude, chromaLimit / amplitude), 0.0, 1.0);
    std::array<double, 3> signals{};
    double grey = 0;
    for (int channel = 0; channel < 3; ++channel) {
      signals[channel] = signal(standard, rgb[channel]);
      grey += kLumaWeights[channel] * signals[channel];
    }
    for (int channel = 0; channel < 3; ++channel)
      fixed[channel] = toByte(std::pow(grey + (signals[channel] - grey) * k, standard.gamma) * 255.0);
    if (fixed == rgb) stepToward(fixed, toByte(std::pow(grey, standard.gamma) * 255.0));
  } else {
    return 0;
  }
  if (out) *out = packColor(fixed);
  return 1;
}

}  // namespace

extern "C" {

LUMA_API int16_t LegalizeScColor(uint32_t color, uint32_t *out, int16_t standard, double limit, int16_t method,
                                 Boolean *illegal) {
  return legalize(color, out, standard == kVideoStandardNTSC ? kNTSC : kPAL, limit, method, illegal);
}

LUMA_API int16_t IsLegalNTSCColor(uint32_t color) {
  Boolean illegal = 0;
  legalize(color, nullptr, kNTSC, kDefaultLimit, kLegalizeScaleSignal, &illegal);
  return illegal ? 0 : 1;
}

LUMA_API int16_t IsLegalPALColor(uint32_t color) {
  Boolean illegal = 0;
  legalize(color, nullptr, kPAL, kDefaultLimit, kLegalizeScaleSignal, &illegal);
  return illegal ? 0 : 1;
}

LUMA_API int16_t IsScColorLegalForProject(uint32_t color) {
  Boolean illegal = 0;
  legalize(color, nullptr, projectStandard(), kDefaultLimit, kLegalizeScaleSignal, &illegal);
  return illegal ? 0 : 1;
}

LUMA_API Boolean LegalizeScColorForProject(uint32_t color, uint32_t *out) {
  Boolean illegal = 0;
  legalize(color, out, projectStandard(), kDefaultLimit, kLegalizeScaleSignal, &illegal);
  return illegal;
}

}  // extern "C"
