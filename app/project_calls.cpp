#include "app/project_calls.hpp"

namespace scendra {
namespace {

ScProject *noCreate(const TDB *) { return nullptr; }
void noDispose(ScProject *) {}
Handle noHandle(const ScProject *) { return nullptr; }
int16_t noImport(ScProject *, const char *, FourCC, OSErr *status) {
  if (status != nullptr) *status = kNoProjectModule;
  return 0;
}
OSErr noAddFile(ScProject *, int16_t) { return kNoProjectModule; }
int32_t noClip(ScProject *, int16_t, int32_t) { return -1; }
int32_t noSubclip(ScProject *, int32_t, int32_t, int32_t) { return -1; }
int32_t noTrack(ScProject *, int32_t) { return -1; }
TrackItem *noPlace(ScProject *, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
TrackItem *noTransition(ScProject *, int16_t, int32_t, int32_t) { return nullptr; }
CompSpec noFilter(ScProject *, TrackItem *, int16_t, Handle) { return nullptr; }
OSErr noSave(ScProject *, const char *) { return kNoProjectModule; }
ScProject *noLoad(const char *, int32_t, OSErr *status) {
  if (status != nullptr) *status = kNoProjectModule;
  return nullptr;
}
const char *noError() { return kNoProjectSupport; }

constexpr ProjectCalls kMissing{noCreate,  noDispose, noHandle,  noHandle,     noImport, noAddFile,
                                noClip,    noSubclip, noTrack,   noPlace,      noTransition,
                                noFilter,  noSave,    noLoad,    noError};
const ProjectCalls *gCalls = &kMissing;

}  // namespace

const ProjectCalls &projectCalls() { return *gCalls; }
void setProjectCalls(const ProjectCalls *calls) { gCalls = calls != nullptr ? calls : &kMissing; }

}  // namespace scendra
