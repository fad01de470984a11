/*
 * Unpacks a track item's key fields into plain KeySettings: the colour reference splits into red,
 * green and blue bytes from low to high, the packed value into four setting bytes, the parameter
 * words into a smoothing count and flags, and the garbage matte is copied as raw bytes.
 * GetKeyTypeName gives the display name of a key type index.
 */
#include "engine/video/key_settings.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace luma::keys {

KeySettings readKeySettings(const TrackItem &item) {
  KeySettings k;
  k.type = item.keyType;
  // Cast to unsigned before shifting; for example 0x00112233 gives red 0x33, green 0x22 and blue
  // 0x11.
  const auto color = static_cast<uint32_t>(item.keyColor);
  k.keyRed = static_cast<uint8_t>(color);
  k.keyGreen = static_cast<uint8_t>(color >> 8);
  k.keyBlue = static_cast<uint8_t>(color >> 16);
  // The four setting bytes in the order they are stored.
  const auto value = static_cast<uint32_t>(item.keyValue);
  k.similarity = static_cast<uint8_t>(value);
  k.blend = static_cast<uint8_t>(value >> 8);
  k.threshold = static_cast<uint8_t>(value >> 16);
  k.cutoff = static_cast<uint8_t>(value >> 24);
  // Smoothing offers none, low and high; a damaged item cannot ask for
  // thousands of passes.
  k.smoothing = std::clamp<int16_t>(item.keyParams[0], 0, 2);
  k.dropShadow = item.keyParams[1] != 0;
  k.reverse = item.keyParams[2] != 0;
  k.maskOnly = item.keyParams[3] != 0;
  // Copied byte for byte from the item's garbageMatte field, as many bytes as the four ItemPoint
  // entries hold.
  std::memcpy(k.garbage, reinterpret_cast<const uint8_t *>(&item) + offsetof(TrackItem, garbageMatte),
              sizeof k.garbage);
  k.matteFile = item.keyData;
  k.bypass = item.keyOption != 0;
  return k;
}

}  // namespace luma::keys

extern "C" LUMA_API const char *GetKeyTypeName(int16_t keyType) {
  static const char *const names[kKeyTypeCount] = {
      "None",          "Chroma",          "RGB Difference", "Luminance",       "Alpha Channel",
      "Black Alpha Matte", "White Alpha Matte", "Image Matte", "Difference Matte", "Blue Screen",
      "Green Screen",  "Multiply",        "Screen",         "Track Matte",     "Non-Red"};
  static_assert(std::size(names) == kKeyTypeCount);
  // Any index outside the table, negative ones included, gives an empty string rather than null.
  return keyType >= 0 && keyType < kKeyTypeCount ? names[keyType] : "";
}
