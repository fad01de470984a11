// What start-up does last when the command line opened nothing: the action
// of slot 98, chosen in the preferences (or forced once by the
// configuration's "LoadSettingsAtStartup").
#pragma once

#include <cstdint>

namespace scendra {

// 0: arrange the windows from the preferences; 1 or 3: a new project, then
// the windows; 2: the open-project dialog, then the windows unless slot 33
// is set. Other values do nothing.
void runStartupAction(intptr_t action);

}  // namespace scendra
