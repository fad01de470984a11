// Building a timeline of the command line into a project: the media
// registered (synthetic sources made by the synthetic importer), a clip
// for each, placed on its track with its key, opacity ramp, gain envelope
// and filters, and the transitions between tracks A and B.
#pragma once

#include <string>

#include "app/timeline_spec.hpp"
#include "lumacore/time.h"

struct ScProject;

namespace scendra {

// The project of the timeline options counted in base, or null with a one-line message
// (a missing media file names its path).
ScProject *buildTimeline(const TimelineSpec &spec, const TDB &base, std::string &error);

// A module of a plug-in kind ('SPFX' transitions, 'VFlt' and 'AFlt'
// filters) whose name holds the text, without case; 0 when none.
int16_t findModule(FourCC kind, const std::string &name);

}  // namespace scendra
