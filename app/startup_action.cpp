/*
 * Runs the start-up action chosen by its number, then lays out the windows with SetWindows and
 * activates the top child document. Both are skipped for an unknown action, and for action 2 when
 * slot 33 is set.
 */
#include "app/startup_action.hpp"

#include "app/main_frame.hpp"
#include "app/pending_subsystems.hpp"
#include "app/window_states.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "platform/windows.hpp"

namespace scendra {

void runStartupAction(intptr_t action) {
  switch (action) {
    case 0:
      break;
    case 1:
    case 3:
      platform::activateWindow(mainFrame());
      pending::openNewProject();
      break;
    case 2:
      platform::activateWindow(mainFrame());
      pending::showOpenProjectDialog();
      if (GetAGlobal(kSlotStartupNoLayout) != 0) return;
      break;
    default:
      return;
  }
  SetWindows();
  ActivateTopChildDoc();
}

}  // namespace scendra
