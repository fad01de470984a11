// The three tables of what compilers reported at start-up.
#pragma once

#include "engine/plugins/slot_table.hpp"
#include "lumacore/compilers.h"
#include "lumacore/globals.h"

namespace luma::compilers {

inline constexpr SlotTable<CompilerRec> kCompilerTable(kSlotCompilerList);
inline constexpr SlotTable<CompilerSubtypeRec> kSubtypeTable(kSlotCompilerSubtypes);
inline constexpr SlotTable<CompilerAudioRec> kAudioTable(kSlotCompilerAudioList);

}  // namespace luma::compilers
