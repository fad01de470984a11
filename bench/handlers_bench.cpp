// Messages per second from SDSendMessage to a window of a plug-in handler:
// the first-window search, the call scope (resource module, slot 333, the
// floating-point reset) and the plug-in's message entry.
#include <benchmark/benchmark.h>

#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "platform/windows.hpp"

namespace {

constexpr FourCC kDocument = LUMA_FOURCC('D', 'O', 'C', 'U');
constexpr FourCC kViewer = LUMA_FOURCC('V', 'I', 'E', 'W');

void sdSendMessageToAPlugIn(benchmark::State &state) {
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 100);
  const int32_t engine = InitResMgr(LUMACORE_LIBRARY);
  SetAGlobal(kSlotEngineResFile, engine);
  platform::registerClass({"HandlerTestWindow", platform::defaultWindowProc});
  platform::WindowCreateParams params;
  params.className = "HandlerTestWindow";
  params.bounds = {0, 0, 800, 600};
  const WindowRef frame = platform::createWindow(params);
  SetAGlobal(kSlotMainFrame, frame);
  const Handle table = NewHandleClear(kHandlerTableHeader);
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(table));
  const HandlerMethod none[kHandlerMethodCount] = {};
  InitFileQueue();
  const int16_t file = AddFile(TEST_HANDLER_MODULE, 0, 0, LUMA_FOURCC('H', 'D', 'L', 'R'));
  AddMethod(kDocument, none, table, file);
  AddMethod(kViewer, none, table, file);
  // Two documents and a viewer on top of them: the first window of the type
  // is found by the z-order search, not by the single-window shortcut.
  if (New(kDocument, kDocument, 0, 0, 0) != 0 || New(kDocument, kDocument, 0, 0, 0) != 0 ||
      New(kViewer, kViewer, 0, 0, 0) != 0) {
    state.SkipWithError("the test handler made no window");
    return;
  }

  for (auto _ : state) benchmark::DoNotOptimize(SDSendMessage(kDocument, 72, 1, 2, 3, 4));
  state.SetItemsProcessed(state.iterations());

  for (const WindowRef child : platform::childWindows(frame)) Dispose(child);
  platform::destroyWindow(frame);
  DisposeHandle(table);
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotWindowCounts)));
  KillFileQueue();
  CloseResFile(engine);
}
BENCHMARK(sdSendMessageToAPlugIn);

}  // namespace
