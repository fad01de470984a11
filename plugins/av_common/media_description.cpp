/*
 * Turns an opened file into a checked description of its best picture and sound streams.
 * describeMedia picks each stream with bestStream and refuses picture sizes outside 1 ...
 * kMaxPictureSide. It calls describeVideo before describeAudio, an order the sound side relies on
 * to tell a movie from a sound file. Lengths come from the file's header where it states them;
 * otherwise the stream's packets are counted or summed through the demuxer. Problems that leave a
 * usable stream are reported and the file is accepted; a file with neither stream is refused.
 */
#include "av_common/media_description.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "av_common/problems.hpp"
#include "common/import_results.hpp"

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/pixdesc.h>
}

namespace av {
namespace {

using importers::kBadFrameSize;
using importers::kNotThisFormat;

// Frames a second, over a denominator of 1, used when the stream gives no rate steadyRate accepts.
constexpr int32_t kFallbackScale = 25;
// Highest sample rate accepted; a stream above it is left out.
constexpr int32_t kMaxAudioRate = 768000;

bool isPictureFile(const AVFormatContext &context) {
  const std::string_view name = context.iformat->name;
  // A picture file is one read by the image2 demuxer, or by one whose name is longer than five
  // letters and ends in "_pipe", such as "png_pipe".
  return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

bool decodable(const AVCodecParameters &codec) { return avcodec_find_decoder(codec.codec_id) != nullptr; }

int bestStream(AVFormatContext &context, AVMediaType type) {
  const int index = av_find_best_stream(&context, type, -1, -1, nullptr, 0);
  if (index < 0) return -1;
  const AVStream &stream = *context.streams[index];
  // A cover picture of a sound file is no video.
  if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) return -1;
  // Only a stream the libraries can decode is chosen; otherwise the file is taken as having none
  // of this type.
  return decodable(*stream.codecpar) ? index : -1;
}

// Seconds of the stream, or of the file when the stream does not say; < 0
// when neither knows.
double knownSeconds(const AVFormatContext &context, const AVStream &stream) {
  // The stream's duration counts only with a positive time base: 90000 ticks at 1 / 90000 is 1
  // second. The file's duration is in AV_TIME_BASE units, microseconds.
  if (stream.duration > 0 && stream.time_base.num > 0 && stream.time_base.den > 0)
    return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  if (context.duration > 0) return static_cast<double>(context.duration) / AV_TIME_BASE;
  return -1;
}

// The stream's packets counted, within the open's deadline: for files that
// state no length. Returns the count and the end time of the last packet in
// seconds from the stream's start.
int64_t countPackets(Demuxer &demuxer, int index, double &endSeconds) {
  PacketPtr packet = newPacket();
  const AVStream &stream = *demuxer.stream(index);
  // Packet times are taken relative to the start time, or to 0 when the stream has none.
  const int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
  int64_t count = 0, end = 0;
  // The loop stops at the first read that is not 0: end of file, an error, or the deadline
  // passing, which leaves a partial count.
  while (packet && demuxer.read(index, packet.get()) == 0) {
    ++count;
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // The end is the latest pts (dts when pts is unknown) plus duration, less the start: a packet
    // at 4000 lasting 1000, in a stream starting at 1000, gives 4000 ticks.
    if (at != AV_NOPTS_VALUE) end = std::max(end, at + packet->duration - start);
  }
  endSeconds = static_cast<double>(end) * av_q2d(stream.time_base);
  // Seeks back to the start so the stream can be read again from its beginning.
  demuxer.seek(index, start);
  return count;
}

void describeVideo(Demuxer &demuxer, const std::string &path, int index, MediaDescription &out) {
  AVFormatContext &context = *demuxer.context();
  const AVStream &stream = *context.streams[index];
  const AVCodecParameters &codec = *stream.codecpar;
  VideoDescription video;
  video.stream = index;
  video.width = codec.width;
  video.height = codec.height;
  video.still = isPictureFile(context);
  const AVPixFmtDescriptor *format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(codec.format));
  video.alpha = format != nullptr && (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  // The stream's aspect wins over the codec's when it is set.
  const AVRational aspect = stream.sample_aspect_ratio.num > 0 ? stream.sample_aspect_ratio : codec.sample_aspect_ratio;
  if (aspect.num > 0 && aspect.den > 0) {
    AVRational reduced{};
    // Reduced to terms of at most 65535 each: 128 / 90 becomes 64 / 45.
    av_reduce(&reduced.num, &reduced.den, aspect.num, aspect.den, 65535);
    video.aspectNum = reduced.num;
    video.aspectDen = reduced.den;
  }
  // Orders with the top field coded first map to 1 and bottom ones to 2; progressive and unknown
  // orders stay 0.
  switch (codec.field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_TB: video.fieldType = 1; break;
    case AV_FIELD_BB:
    case AV_FIELD_BT: video.fieldType = 2; break;
    default: break;
  }
  // The average rate is preferred; r_frame_rate is used when the average is unknown.
  const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
  if (!steadyRate(rate, video.scale, video.samp)) {
    // A still falls back without a report, since its one frame has no duration.
    if (!video.still) reportProblem(path, -1, "no usable frame rate; shown at 25 frames a second");
    video.scale = kFallbackScale;
    video.samp = 1;
  }
  // The count comes from the first source that has one: a still's single frame, the stream's frame
  // count, its length in seconds times the rate, or a count of its packets.
  if (video.still) {
    video.frames = 1;
  } else if (stream.nb_frames > 0) {
    video.frames = stream.nb_frames;
  } else if (const double seconds = knownSeconds(context, stream); seconds > 0) {
    // Ten seconds at 30000 / 1001 gives 299.7, rounded to 300.
    video.frames = std::llround(seconds * video.scale / video.samp);
  } else {
    double counted = 0;
    const int64_t packets = countPackets(demuxer, index, counted);
    // The larger of the packets read and the time they span, so gaps in the timing still count:
    // 250 packets ending at 10.4 seconds at 25 / 1 give 260 frames.
    video.frames = std::max<int64_t>(packets, std::llround(counted * video.scale / video.samp));
    reportProblem(path, -1, "the file states no length; counted " + std::to_string(video.frames) + " frames");
  }
  // At least one frame, and at most INT32_MAX / samp so that frames times samp fits 32 bits: with
  // samp 1001 that is 2145338 frames.
  video.frames = std::clamp<int64_t>(video.frames, 1, INT32_MAX / std::max(video.samp, 1));
  out.video = video;
}

// The sample frames the decoder will give, from the packets alone (no
// decoding): their durations less the samples their side data asks the
// decoder to drop (an encoder's delay, the padding of the last frame).
// Negative when a packet has no duration or the deadline passed.
int64_t scanSamples(Demuxer &demuxer, int index, int32_t rate) {
  PacketPtr packet = newPacket();
  const AVStream &stream = *demuxer.stream(index);
  int64_t ticks = 0, dropped = 0;
  int result = 0;
  // Ends at the first read that is not 0; only an end of file makes the sum usable below.
  while (packet && (result = demuxer.read(index, packet.get())) == 0) {
    // A packet without duration makes the sum unknowable, so the scan gives up and the caller
    // falls back to the stated lengths.
    if (packet->duration <= 0) return -1;
    ticks += packet->duration;
    size_t size = 0;
    // The skip side data holds two little-endian 32-bit counts: samples dropped from the packet's
    // start and from its end. Data shorter than 8 bytes is ignored, and the sum is widened to 64
    // bits before adding.
    if (const uint8_t *skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
        skip != nullptr && size >= 8)
      dropped += int64_t{AV_RL32(skip)} + AV_RL32(skip + 4);
  }
  // Back to the start of the stream for the readers that follow, before the result is judged.
  demuxer.seek(index, stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0);
  if (result != AVERROR_EOF) return -1;
  // Ticks become sample frames at the stream's rate. 100 packets of 1152 at time base 1 / 44100
  // are 115200 samples; less 2112 dropped, that is 113088. A result below 0 becomes 0.
  return std::max<int64_t>(0, av_rescale_q(ticks, stream.time_base, AVRational{1, rate}) - dropped);
}

void describeAudio(Demuxer &demuxer, const std::string &path, int index, MediaDescription &out) {
  AVFormatContext &context = *demuxer.context();
  const AVStream &stream = *context.streams[index];
  const AVCodecParameters &codec = *stream.codecpar;
  // A rate of 1 ... 768000 and at least one channel are needed; otherwise the sound is left out
  // and the picture, if any, stands alone.
  if (codec.sample_rate <= 0 || codec.sample_rate > kMaxAudioRate || codec.ch_layout.nb_channels <= 0) {
    reportProblem(path, -1, "the sound has no usable rate or channels; left out");
    return;
  }
  AudioDescription audio;
  audio.stream = index;
  audio.rate = codec.sample_rate;
  // More than two channels are described as two.
  audio.channels = std::min(codec.ch_layout.nb_channels, 2);
  // A sound file is counted from its packets, which is exact where the
  // stated length is not (an encoder's delay and padding); in a movie that
  // would read the whole file, so PCM takes its stored sample count and
  // other codecs the stated length.
  const int64_t scanned = out.video ? -1 : scanSamples(demuxer, index, audio.rate);
  if (scanned >= 0) {
    audio.frames = scanned;
  } else if (av_get_exact_bits_per_sample(codec.codec_id) > 0 && stream.nb_frames > 0) {
    audio.frames = stream.nb_frames;
  } else if (stream.duration > 0 && stream.time_base.num > 0 && stream.time_base.den > 0) {
    // The stream's duration rescaled to samples: 2000 ticks at time base 1 / 1000 are 88200
    // samples at 44100.
    audio.frames = av_rescale_q(stream.duration, stream.time_base, AVRational{1, audio.rate});
  } else if (const double seconds = knownSeconds(context, stream); seconds > 0) {
    audio.frames = std::llround(seconds * audio.rate);
  } else {
    double counted = 0;
    countPackets(demuxer, index, counted);
    audio.frames = std::llround(counted * audio.rate);
    reportProblem(path, -1, "the file states no length; the sound is taken as " + std::to_string(audio.frames) +
                                " samples");
  }
  // Positions of the engine's requests are 32-bit byte offsets.
  audio.frames = std::clamp<int64_t>(audio.frames, 0, INT32_MAX / (2 * audio.channels));
  out.audio = audio;
}

std::string timecodeOf(const AVFormatContext &context) {
  const AVDictionaryEntry *entry = av_dict_get(context.metadata, "timecode", nullptr, 0);
  // The file's own entry comes first, then each stream's in order; the first one found is used.
  for (unsigned i = 0; entry == nullptr && i < context.nb_streams; ++i)
    entry = av_dict_get(context.streams[i]->metadata, "timecode", nullptr, 0);
  if (entry == nullptr || entry->value == nullptr) return {};
  // Only the shape of a timecode is taken from the file: digits and the
  // separators, at most "hh:mm:ss;ff".
  const std::string_view text = entry->value;
  // From 8 to 11 characters: "01:00:00;00" is 11 and "1:00:00:00" is 10.
  if (text.size() < 8 || text.size() > 11) return {};
  for (const char c : text)
    if (!(c >= '0' && c <= '9') && c != ':' && c != ';' && c != '.') return {};
  return std::string(text);
}

}  // namespace

bool steadyRate(AVRational rate, int32_t &scale, int32_t &samp) {
  if (rate.num <= 0 || rate.den <= 0) return false;
  const double fps = av_q2d(rate);
  if (!(fps >= 1.0 && fps <= 1000.0)) return false;
  static constexpr AVRational kCommon[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {48, 1},
                                           {50, 1},       {60000, 1001}, {60, 1}, {120, 1}};
  for (const AVRational common : kCommon) {
    // A rate within 0.05 % of a common one becomes that rate exactly. 2997 / 100 is 29.97, about
    // 0.0001 % below 30000 / 1001, so it gives scale 30000 and samp 1001.
    if (std::fabs(fps / av_q2d(common) - 1.0) < 0.0005) {
      scale = common.num;
      samp = common.den;
      return true;
    }
  }
  AVRational reduced{};
  // Other rates are reduced with both terms at most 1000000: 25 / 2 stays scale 25, samp 2, which
  // is 12.5 frames a second.
  av_reduce(&reduced.num, &reduced.den, rate.num, rate.den, 1000000);
  if (reduced.num <= 0 || reduced.den <= 0) return false;
  scale = reduced.num;
  samp = reduced.den;
  return true;
}

int32_t describeMedia(Demuxer &demuxer, const std::string &path, MediaDescription &out) {
  AVFormatContext &context = *demuxer.context();
  // Cleared first, so nothing of an earlier description remains when this one stops partway.
  out = MediaDescription{};
  out.formatName = context.iformat->name;
  const int video = bestStream(context, AVMEDIA_TYPE_VIDEO);
  const int audio = bestStream(context, AVMEDIA_TYPE_AUDIO);
  bool emptyPicture = false;
  if (video >= 0) {
    const AVCodecParameters &codec = *context.streams[video]->codecpar;
    // Both sides must be 1 ... kMaxPictureSide; a stream outside that range is reported and left
    // out.
    if (codec.width > 0 && codec.height > 0 && codec.width <= kMaxPictureSide && codec.height <= kMaxPictureSide) {
      describeVideo(demuxer, path, video, out);
    } else {
      emptyPicture = true;
      reportProblem(path, -1,
                    "the picture is " + std::to_string(codec.width) + " x " + std::to_string(codec.height) +
                        " pixels; left out");
    }
  }
  // Audio comes second, because describeAudio reads out.video to decide whether to scan packets.
  if (audio >= 0) describeAudio(demuxer, path, audio, out);
  out.timecode = timecodeOf(context);
  if (out.video || out.audio) return importers::kImportOk;
  if (!emptyPicture) reportProblem(path, -1, "no picture or sound the installed libraries decode");
  // An out-of-range picture with no usable sound refuses the file as a bad frame size; otherwise
  // it is refused as a format not read.
  return emptyPicture ? kBadFrameSize : kNotThisFormat;
}

}  // namespace av
