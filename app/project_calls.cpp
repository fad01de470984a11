/*
 * Gathers the engine's ScProject functions into one constant ProjectCalls record and hands out a
 * reference to it; the initialiser lists them in the struct's field order, which aggregate
 * initialisation requires.
 */
#include "app/project_calls.hpp"

#include "lumacore/project_api.h"

namespace scendra {
namespace {

constexpr ProjectCalls kEngine{ScProjectNew,       ScProjectDispose,     ScProjectTimeline, ScProjectSettings,
                               ScProjectImportFile, ScProjectAddFile,    ScProjectMakeClip, ScProjectMakeSubclip,
                               ScProjectAddTrack,  ScProjectPlaceClip,   ScProjectPlaceTransition,
                               ScProjectAddFilter, ScProjectSave,        ScProjectLoad,     ScProjectLastError};

}  // namespace

const ProjectCalls &projectCalls() { return kEngine; }

}  // namespace scendra
