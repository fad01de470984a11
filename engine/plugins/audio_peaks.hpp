// Waveform peaks: pairs {lowest, highest} of the samples that fall on each
// output position, mapped through a peak table (lumacore/audio_samples.h).
#pragma once

#include <cstdint>
#include <span>

namespace luma::fetch {

// How a 16-bit sample gives the byte its peak is taken from.
enum class PeakBytes {
  asDelivered,   // the sample's first byte in memory, whatever it means
  highByteOfPCM  // signed little-endian PCM: the high byte of the sample in offset binary (s + 0x8000) >> 8
};

// Fills pairs.size() / 2 pairs from the source bytes. Samples are bytes
// (8-bit) or two bytes (16-bit); the channels of a stereo source are not
// told apart. Each pair takes the samples its 16.16 share of the source
// covers and is {table[min(lowest, 128)], table[max(highest, 128)]}, so that
// it always spans the centre line; with more pairs than samples a pair
// repeats the one before, and pairs past the last sample are centre pairs.
void buildPeakPairs(std::span<const uint8_t> source, bool sixteenBit, PeakBytes bytes, const int8_t *table,
                    std::span<uint8_t> pairs);

}  // namespace luma::fetch
