// What the filter host reads from projects and from filter modules. The
// first byte chooses what the rest is:
//   0  a filter list as a project holds it: its whole entries, their
//      fields and names, and names written back;
//   1  the regions an image-editor module asks for, one request after
//      another on a picture of a small size with 3 or 4 planes, the module
//      writing into every byte of the output area it is handed;
//   2  record fields a module leaves or a project gives: part, total and
//      time base turned into frames, a frame count into ticks, the
//      keyframe time of a record without a clip;
//   3  an image-editor block with the host's header, and what the module
//      leaves behind it.
// The sanitizers catch any read or write outside the handles, pictures and
// areas; every region handed over lies inside the picture.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/video/filter_list.hpp"
#include "engine/video/filter_parameters.hpp"
#include "engine/video/filter_record_v2.hpp"
#include "engine/video/photo_parameters.hpp"
#include "engine/video/photo_regions.hpp"
#include "engine/video/plugin_frames.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/render_contexts.h"

namespace {

namespace filters = luma::filters;

void require(bool condition) {
  if (!condition) std::abort();
}

Handle handleOf(const std::vector<uint8_t> &bytes) {
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (h != nullptr && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The handle fields of the entries are the project loader's to make: the
// bytes given keep them empty.
void filterList(FuzzedDataProvider &in) {
  std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
  const size_t whole = bytes.size() / sizeof(FilterEntry);
  for (size_t i = 0; i < whole; ++i) {
    for (const size_t field : {offsetof(FilterEntry, compSpec), offsetof(FilterEntry, singleSpec),
                               offsetof(FilterEntry, sequencedata)})
      std::memset(bytes.data() + i * sizeof(FilterEntry) + field, 0, 4);
  }
  Handle list = handleOf(bytes);
  require(filters::filterCount(list) == static_cast<int32_t>(whole));
  for (int32_t i = -1; i <= filters::filterCount(list); ++i) {
    const auto fields = filters::filterAt(list, i);
    require(fields.has_value() == (i >= 0 && i < filters::filterCount(list)));
    if (!fields) continue;
    require(std::strlen(fields->name) < sizeof fields->name);
    FilterEntry *entry = reinterpret_cast<FilterEntry *>(*list + static_cast<size_t>(i) * sizeof(FilterEntry));
    filters::setName(entry, fields->name, sizeof fields->name);
    require(std::strcmp(filters::fieldsOf(entry).name, fields->name) == 0);
  }
  DisposeHandle(list);
}

void regions(FuzzedDataProvider &in) {
  const int32_t width = in.ConsumeIntegralInRange<int32_t>(1, 24), height = in.ConsumeIntegralInRange<int32_t>(1, 24);
  const int16_t planes = in.ConsumeBool() ? 4 : 3;
  std::vector<uint32_t> source(static_cast<size_t>(width) * height), destination(source.size());
  for (uint32_t &p : source) p = in.ConsumeIntegral<uint32_t>();
  const auto plane = [&](std::vector<uint32_t> &words) {
    return luma::video::PixView{reinterpret_cast<uint8_t *>(words.data()), width * 4, width, height, 32};
  };
  filters::RegionExchange exchange(plane(source), plane(destination), planes);
  ImageEditorRecord record{};
  while (in.remaining_bytes() > 0) {
    const auto coordinate = [&] { return in.ConsumeIntegral<int32_t>(); };
    record.inRect = {coordinate(), coordinate(), coordinate(), coordinate()};
    record.outRect = in.ConsumeBool() ? record.inRect : LRect{coordinate(), coordinate(), coordinate(), coordinate()};
    record.inLoPlane = in.ConsumeIntegral<int16_t>();
    record.inHiPlane = in.ConsumeIntegral<int16_t>();
    record.outLoPlane = in.ConsumeIntegral<int16_t>();
    record.outHiPlane = in.ConsumeIntegral<int16_t>();
    if (exchange.advance(record) != 0) continue;
    const auto check = [&](const LRect &rect, int16_t lo, int16_t hi, void *data, int32_t rowBytes) {
      if (data == nullptr) return;
      require(rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height);
      require(lo >= 0 && hi < planes && lo <= hi);
      require(rowBytes == (rect.right - rect.left) * (hi - lo + 1));
      // Every byte handed over is the module's to read and write.
      auto *bytes = static_cast<uint8_t *>(data);
      for (int32_t i = 0; i < rowBytes * (rect.bottom - rect.top); ++i) bytes[i] = static_cast<uint8_t>(bytes[i] + 1);
    };
    check(record.inRect, record.inLoPlane, record.inHiPlane, record.inData, record.inRowBytes);
    check(record.outRect, record.outLoPlane, record.outHiPlane, record.outData, record.outRowBytes);
  }
  exchange.flush();
}

void recordFields(FuzzedDataProvider &in) {
  const TDB base{in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>()};
  VideoFilterRecord record{};
  record.part = in.ConsumeIntegral<int32_t>();
  record.total = in.ConsumeIntegral<int32_t>();
  record.timeBase = in.ConsumeBool() ? &base : nullptr;
  const VideoFilterRecordV2 v2 = filters::versionTwoRecord(record);
  require(v2.requestCode == kFilterRequestV2);
  require(std::isfinite(filters::keyframeTime(record)));
  Handle context = NewHandleClear(sizeof(GetVideoContext));
  reinterpret_cast<GetVideoContext *>(*context)->timeBase = record.timeBase;
  const int32_t frames = in.ConsumeIntegral<int32_t>();
  if (const auto ticks = luma::video::ticksOfFrames(frames, context)) {
    const int32_t length = record.timeBase != nullptr && base.samp > 0 ? base.samp : 1;
    require(int64_t{*ticks} == int64_t{frames} * length);
  }
  DisposeHandle(context);
}

void editorBlock(FuzzedDataProvider &in) {
  const std::vector<uint8_t> block = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 64));
  const std::vector<uint8_t> left = in.ConsumeRemainingBytes<uint8_t>();
  Handle original = handleOf(block);
  filters::EditorParameters parameters(original);
  const Handle given = parameters.forModule();
  require(given != nullptr);
  require(GetHandleSize(given) <= static_cast<int32_t>(block.size()));
  DisposeHandle(given);  // the module replaces it and disposes the one it was given
  const Handle result = parameters.writeBack(handleOf(left));
  require(result == original);
  // The header: 4 bytes after a first word of 0, 2 or 5, 8 after 1 or 3,
  // none otherwise, never more than the block.
  int32_t first = -1;
  if (block.size() >= 4) std::memcpy(&first, block.data(), 4);
  const size_t wanted = first == 0 || first == 2 || first == 5 ? 4 : first == 1 || first == 3 ? 8 : 0;
  const size_t header = std::min(wanted, block.size());
  require(GetHandleSize(result) == static_cast<int32_t>(header + left.size()));
  require(header == 0 || std::memcmp(*result, block.data(), header) == 0);
  require(left.empty() || std::memcmp(*result + header, left.data(), left.size()) == 0);
  DisposeHandle(result);
}

bool ready() {
  InitMemoryMgr();
  SetupGlobals();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool started = ready();
  (void)started;
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      filterList(in);
      break;
    case 1:
      regions(in);
      break;
    case 2:
      recordFields(in);
      break;
    default:
      editorBlock(in);
      break;
  }
  return 0;
}
