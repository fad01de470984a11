// The recmod calls: opening and closing shared instances, and every
// request of the capture window forwarded to the instance's module.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/media/media_seams.hpp"
#include "engine/plugins/record_call.hpp"
#include "engine/plugins/record_instances.hpp"
#include "lumacore/files.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/record_module_host.h"

namespace luma::records {
namespace {

constexpr FourCC kFastKind = LUMA_FOURCC('F', 'A', 'S', 'T');
constexpr int32_t kMsgRecordModuleOpening = 10008;
constexpr intptr_t kOpeningParameter = -2;

void debugLine(const std::string &text) { media::debugLine(text.c_str()); }

// A line longer than the 96-byte buffer is cut by snprintf; left 0, top 0, right 640, bottom 480
// print as L=0,T=0,R=640,B=480.
std::string withBounds(const char *label, const LRect &r) {
  char text[96];
  std::snprintf(text, sizeof text, "%s: bounds=[L=%d,T=%d,R=%d,B=%d]", label, r.left, r.top, r.right, r.bottom);
  return text;
}

int32_t widthOf(const LRect &r) { return r.right - r.left; }
int32_t heightOf(const LRect &r) { return r.bottom - r.top; }

// The request with its parameter to the instance's module; paramErr for a
// Handle that is no open instance.
int32_t forward(Handle instance, int32_t selector, intptr_t parameter) {
  // The Handle must be listed as open; its stored file number and private data address the module.
  const auto data = openInstance(instance);
  if (!data) return paramErr;
  return callRecordModule(data->fileNumber, selector, data->privateData, parameter);
}

// The record's address is the parameter, so the module fills the caller's record in place; still,
// setup and query records are read back after the call.
template <class Record>
int32_t forward(Handle instance, int32_t selector, Record &record) {
  return forward(instance, selector, reinterpret_cast<intptr_t>(&record));
}

// Keeps a new display of the instance; the module is told by the caller.
bool keepDisplay(Handle instance, WindowRef window, const LRect &display) {
  // The whole RecordInstance is copied out, changed and written back; a Handle that is not listed
  // gives false and nothing is stored.
  auto data = openInstance(instance);
  if (!data) return false;
  data->window = window;
  data->display = display;
  storeInstance(instance, *data);
  return true;
}

Handle openNew(const RecordModuleRec &module, WindowRef window, LRect *bounds, intptr_t value1, intptr_t value2) {
  // The data is built in a cleared record and copied in, so fields not set here, privateData and
  // inSetup among them, start at zero.
  const Handle instance = NewHandleClear(sizeof(RecordInstance));
  if (instance == nullptr) return nullptr;
  RecordInstance data{};
  data.fileType = module.fileType;
  data.classID = module.classID;
  data.fileNumber = static_cast<int16_t>(module.identity);
  data.module = module;
  data.window = window;
  // Without bounds, the display is the window's client area at (0, 0), or all zeros when the
  // window is 0 or its bounds cannot be read.
  data.display = bounds != nullptr ? *bounds : clientArea(window);
  std::memcpy(*instance, &data, sizeof data);
  // Registration comes before the module's open, so openInstance and forward already accept the
  // Handle while recOpen runs; without memory the Handle is disposed before the module is called.
  if (!registerInstance(instance, module)) {
    DisposeHandle(instance);
    return nullptr;
  }
  // The message goes out after registration and before recOpen, so it is sent even when the open
  // then fails.
  SDSendMessage(kFastKind, kMsgRecordModuleOpening, kOpeningParameter, 0, 0, 0);

  // The display goes out as origin plus size: left 10, top 20, right 330, bottom 260 become width
  // 320 and height 240.
  RecordOpenRec open{};
  open.window = window;
  open.top = data.display.top;
  open.left = data.display.left;
  open.width = widthOf(data.display);
  open.height = heightOf(data.display);
  open.callerValue1 = value1;
  open.instance = instance;
  open.callerValue2 = value2;
  intptr_t privateData = 0;
  // The module returns its private data through the pointer in the first argument; a nonzero
  // status undoes the registration, frees the Handle and gives the caller null.
  if (callRecordModule(data.fileNumber, recOpen, reinterpret_cast<intptr_t>(&privateData),
                       reinterpret_cast<intptr_t>(&open)) != 0) {
    unregisterInstance(instance);
    DisposeHandle(instance);
    return nullptr;
  }
  // The module may have chosen another size.
  data.privateData = privateData;
  // Only width and height come back: if the module writes width 640 for a display at left 10,
  // right becomes 650 while left and top stay.
  data.display.right = data.display.left + open.width;
  data.display.bottom = data.display.top + open.height;
  storeInstance(instance, data);
  if (bounds != nullptr) *bounds = data.display;
  return instance;
}

}  // namespace
}  // namespace luma::records

using namespace luma::records;

extern "C" {

Handle recmodOpen(FourCC fileType, FourCC classID, WindowRef window, LRect *bounds, intptr_t value1,
                  intptr_t value2, RecordModuleRec *out) {
  debugLine("recmod_Open");
  RecordModuleRec module;
  if (!FindRecordModule(fileType, classID, &module)) return nullptr;
  // A shared instance is returned as it is, so this call's window, bounds and both values go
  // unused and bounds is not written.
  Handle instance = shareInstance(module);
  if (instance == nullptr) instance = openNew(module, window, bounds, value1, value2);
  // The caller learns the module's record whether it opened the instance
  // or shares one already open.
  if (instance != nullptr && out != nullptr) *out = module;
  return instance;
}

int32_t recmodClose(Handle instance) {
  debugLine("recmod_Close");
  const auto data = openInstance(instance);
  if (!data) return paramErr;
  // While other users remain, only the count drops and 0 is returned without calling the module.
  if (!releaseInstance(instance)) return 0;
  // The last user's close reaches the module, then the Handle is disposed and the module's status
  // returned.
  const int32_t status = callRecordModule(data->fileNumber, recClose, data->privateData, 0);
  DisposeHandle(instance);
  return status;
}

int32_t recmodPrepRecord(Handle instance, intptr_t value) {
  debugLine("recmod_PrepRecord");
  return forward(instance, recPrepRecord, value);
}

int32_t recmodStartRecord(Handle instance, intptr_t value) {
  debugLine("recmod_StartRecord");
  return forward(instance, recStartRecord, value);
}

int32_t recmodServiceRecord(Handle instance) { return forward(instance, recServiceRecord, 0); }

int32_t recmodStopRecord(Handle instance) {
  debugLine("recmod_StopRecord");
  return forward(instance, recStopRecord, 0);
}

int32_t recmodCloseRecord(Handle instance) {
  debugLine("recmod_CloseRecord");
  return forward(instance, recCloseRecord, 0);
}

int32_t recmodStepRecord(Handle instance) {
  debugLine("recmod_StepRecord");
  return forward(instance, recStepRecord, 0);
}

int32_t recmodStillRecord(Handle instance, LRect *rect, int32_t *result1, int32_t *result2, int32_t *result3) {
  if (rect == nullptr) return paramErr;
  debugLine(withBounds("recmod_StillRecord", *rect));
  // Only the rectangle's size is sent; the three results start at zero.
  RecordStillRec still{widthOf(*rect), heightOf(*rect), {0, 0, 0}};
  const int32_t status = forward(instance, recStillRecord, still);
  // On a nonzero status neither the rectangle nor the results change.
  if (status != 0) return status;
  int32_t *const results[] = {result1, result2, result3};
  for (size_t i = 0; i < std::size(results); ++i) {
    if (results[i] != nullptr) *results[i] = still.results[i];
  }
  *rect = LRect{0, 0, still.width, still.height};
  return 0;
}

int32_t recmodDoSetup(Handle instance, intptr_t value1, intptr_t value2, intptr_t *settings) {
  auto data = openInstance(instance);
  if (!data) return paramErr;
  // The flag is stored before the module's setup call, so recmodActivate sees it while the dialog
  // runs.
  data->inSetup = 1;
  storeInstance(instance, *data);
  // A null settings pointer sends 0, and settings are written back only on status 0.
  RecordSetupRec setup{value1, value2, settings != nullptr ? *settings : 0};
  const int32_t status = forward(instance, recSetup, setup);
  // The module may have closed the instance during its dialog.
  if (auto after = openInstance(instance)) {
    after->inSetup = 0;
    storeInstance(instance, *after);
  }
  if (status == 0 && settings != nullptr) *settings = setup.settings;
  return status;
}

int32_t recmodActivate(Handle instance, Boolean activate) {
  debugLine("recmod_SetActive: activate=" + std::to_string(activate != 0 ? 1 : 0));
  const auto data = openInstance(instance);
  if (!data) return paramErr;
  // While setup runs, a deactivation is answered with 0 without reaching the module when its
  // record says it stays active during setup; other calls go on with activate as 0 or 1.
  if (activate == 0 && data->inSetup != 0 && data->module.staysActiveInSetup != 0) return 0;
  return forward(instance, recActivate, activate != 0 ? 1 : 0);
}

int32_t recmodIdle(Handle instance, intptr_t value) { return forward(instance, recIdle, value); }

int32_t recmodSetDisp(Handle instance, WindowRef window, const LRect *bounds, intptr_t value) {
  debugLine(bounds != nullptr ? withBounds("recmod_SetDisp", *bounds) : std::string("recmod_SetDisp: window"));
  // The display is kept before the module hears of it, so it stays kept even when the module's
  // call fails.
  const LRect display = bounds != nullptr ? *bounds : clientArea(window);
  if (!keepDisplay(instance, window, display)) return paramErr;
  RecordDisplayRec record{window, display.top, display.left, widthOf(display), heightOf(display), value};
  return forward(instance, recSetDisp, record);
}

int32_t recmodDisplayFrame(Handle instance) { return forward(instance, recDisplayFrame, 0); }

int32_t recmodQueryDisplayPos(Handle instance, intptr_t value, LRect *rect) {
  if (rect == nullptr) return paramErr;
  const auto data = openInstance(instance);
  // The requested rectangle is kept before the query and the module's answer after it; on a
  // nonzero status the requested one stays kept and rect is left as it came.
  if (!data || !keepDisplay(instance, data->window, *rect)) return paramErr;
  RecordDisplayQuery query{value, rect->top, rect->left, widthOf(*rect), heightOf(*rect), 0};
  const int32_t status = forward(instance, recQueryDisplayPos, query);
  if (status != 0) return status;
  *rect = LRect{query.left, query.top, query.left + query.width, query.top + query.height};
  keepDisplay(instance, data->window, *rect);
  return 0;
}

int32_t recmodGetSetups(Handle instance, void *buffer) {
  return forward(instance, recGetSetups, reinterpret_cast<intptr_t>(buffer));
}

int32_t recmodProcessEvent(Handle instance, intptr_t value) { return forward(instance, recProcessEvent, value); }

int32_t recmodQuerySettings(Handle instance, void *buffer) {
  return forward(instance, recSettingsQuery, reinterpret_cast<intptr_t>(buffer));
}

}  // extern "C"
