/* Global value slots: 426 numbered pointer-sized values shared by the
   engine, the program and plug-ins. Slot numbers are an interface for
   plug-ins and never change. */
#ifndef LUMACORE_GLOBALS_H
#define LUMACORE_GLOBALS_H

#include "lumacore/files.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

enum { kGlobalSlotCount = 426 };

/* Clears every slot and binds the computed ones (126, 129). */
LUMA_API void SetupGlobals(void);
/* The slot's value; 0 for a number outside 0 ... 425. */
LUMA_API intptr_t GetAGlobal(int32_t slot);
/* Stores the value and returns the one it replaced; 0 and nothing stored for
   a number outside 0 ... 425; a computed slot ignores the write and gives 0. */
LUMA_API intptr_t SetAGlobal(int32_t slot, intptr_t value);

/* Folder-valued slots hold a pointer to a private FSSpec copy, or 0, or -1
   (the default folder of the slot). getGlobalSpec delivers the folder,
   creating it when missing; 1 when a folder was delivered. */
LUMA_API int16_t getGlobalSpec(FSSpec *out, int32_t slot);
#define kGlobalSpecDefault ((const FSSpec *)(intptr_t)-1)
LUMA_API void setGlobalSpec(const FSSpec *spec, int32_t slot);

/* The tick counter in 1/60 s. */
LUMA_API uint32_t ScGetTick60(void);

/* Register of the slots that more than one module reads. kSlotPref<code>
   holds the four-byte preference item of that code, loaded at start-up and
   saved when the main frame closes; its meaning belongs to the windows and
   dialogs that read it. */
enum {
  kSlotConstant500 = 0,
  kSlotConstant310 = 1,
  kSlotHandlerTable = 2,
  kSlotImporterTable = 3,
  kSlotVideoFilterList = 4,
  kSlotVideoFilterScratch = 5,
  kSlotAudioFilterList = 6,
  kSlotExportList = 7,
  kSlotDeviceList = 9,
  kSlotWindowMenu1 = 10,
  kSlotWindowMenu2 = 11,
  kSlotWindowMenu3 = 12,
  kSlotFrameCacheList = 14,
  kSlotFrameCacheLRU = 15,
  kSlotClipCapacity = 16,
  kSlotNextClipID = 17,
  kSlotGroupScrapState = 19,
  kSlotFileTypeTable = 20,
  kSlotVideoTimeBase = 21,
  kSlotAudioTimeBase = 22,
  kSlotPrefMIDF = 23,
  kSlotPrefTMPO = 28,
  kSlotPrefMina = 29,
  kSlotStartupNoLayout = 33,
  kSlotIconBuffersMissing = 35,
  kSlotEngineModule = 36,
  kSlotDefaultStillFrames = 37,
  kSlotDitherWorld = 47,
  kSlotIconWorld1 = 48,
  kSlotIconWorld2 = 49,
  kSlotIconWorld3 = 50,
  kSlotIconWorld4 = 51,
  kSlotIconPix1 = 52,
  kSlotIconPix2 = 53,
  kSlotThumbnailWorld = 55,
  kSlotLocateState = 57, /* LocateFile's skip and offline choices during one load */
  kSlotEmptyHandle60 = 60,
  kSlotLumaTables = 62,
  kSlotChromaTables = 63,
  kSlotAudioScratch = 64,
  kSlotAudioGainTable = 65,
  kSlotAudioLimiterTable = 66,
  kSlotDecimalSeparator = 67,
  kSlotString1016_1 = 68,
  kSlotString1016_2 = 69,
  kSlotProductTable = 70,
  kSlotCurrentDevice = 71,
  kSlotDeviceSettings = 73,
  kSlotDeviceName = 74,
  kSlotRenderState = 80,
  kSlotUtilityRecord = 81,
  kSlotUndoKind = 82,
  kSlotPrefMaxW = 87,
  kSlotPrefMaxH = 88,
  kSlotPrefClpC = 89,
  kSlotDroppedTransitionFile = 86, /* set from outside: transitions of this file are not rendered */
  kSlotMaxRecursionDepth = 92,
  kSlotCompileState = 93,
  kSlotPrefLyrm = 94,
  kSlotPrefLyrB = 95,
  kSlotPrefSafL = 97,
  kSlotStartupAction = 98,
  kSlotStillLockAspect = 101,
  kSlotPrefMinD = 111,
  kSlotAudioPeakTable = 112,
  kSlotAudioLevelTable = 113,
  kSlotAudioScratchFolder = 114,
  kSlotVideoScratchFolder = 115,
  kSlotPrefLoop = 121,
  kSlotPrefVDly = 122,
  kSlotTicks = 126,
  kSlotDoubleClickTicks = 129,
  kSlotPrefASav = 143,
  kSlotPrefSCrZ = 145,
  kSlotContextMenuOpen = 148,
  kSlotPrefColB = 153,
  kSlotEmptyHandle155 = 155,
  kSlotPrefLFad = 164,
  kSlotQuickTimeVersion = 165,
  kSlotImageEditorModules = 169,
  kSlotAudioPreroll = 170, /* media-access sound is converted with preroll while set */
  kSlotHighQualityMix = 171,     /* non-zero: the timeline mix runs at an intermediate rate */
  kSlotHighQualityMix16 = 172,   /* non-zero: its intermediate samples are 16-bit */
  kSlotHighQualityRate = 173,    /* the intermediate rate */
  kSlotMainFrameBlock = 174, /* a 56-byte block; the resampler's state hangs at +40 */
  kSlotFrameCacheTypeLimit = 176,
  kSlotBestResize = 182, /* media fetch draws off-screen and copies */
  kSlotDeinterlace = 183, /* media fetch interpolates large frames */
  kSlotEmptyHandle184 = 184,
  kSlotVideoFilterInstances = 184, /* the video filter instance table while a sequence is open */
  kSlotStatefulAudioFilters = 185,
  kSlotCompileFilterState = 186,
  kSlotLastImportFile = 188, /* the fileID of the last frame imported */
  kSlotLastImportTime = 189, /* its time value */
  kSlotBenchmarkRecord = 192,
  kSlotBenchmarkState = 193,
  kSlotAlternateHandlers = 195,
  kSlotRedoKind = 202,
  kSlotPreferredVideoTimeBase = 204,
  kSlotPreferredAudioTimeBase = 205,
  kSlotFileTable = 206,
  kSlotClipTable = 208,
  kSlotPrefZoom = 210,
  kSlotPrefZMet = 211,
  kSlotWindowStates = 213,
  kSlotJapaneseSystem = 215,
  kSlotRecompressTypes = 217,
  kSlotScreenPalette = 221,
  kSlotProgramFolder = 223,
  kSlotDocumentsFolder = 224,
  kSlotPluginsFolderPath = 225,
  kSlotActiveChild = 227,
  kSlotMainFrame = 228,
  kSlotProgramModule = 229,
  kSlotEngineResFile = 230,
  kSlotInPluginEntry = 231,
  kSlotAppBitmap = 232,
  kSlotWorldTable = 233,
  kSlotPrefDirectory = 235,
  kSlotDibContext = 236,
  kSlotFileFilterList = 237,
  kSlotOpenFileBudget = 239,
  kSlotSystemFontWidth = 240,
  kSlotSystemFontHeight = 241,
  kSlotSmallFontWidth = 242,
  kSlotSmallFontHeight = 243,
  kSlotToolkitBlock512 = 244,
  kSlotToolkitBlock1024 = 245,
  kSlotScreenDepth = 249,
  kSlotRenderScratch = 253,
  kSlotContextHelpMode = 255,
  kSlotMinRamFree = 258,
  kSlotPrinterDevMode = 259,
  kSlotPrinterDevNames = 260,
  kSlotTypeOverrides = 263,
  kSlotModelessDialog = 267,
  kSlotLastNewWindow = 268,
  kSlotVideoHWRelease = 273,
  kSlotPrefPrvF = 274,
  kSlotPrefScrB = 275,
  kSlotPluginCache = 278,
  kSlotFrameHook1 = 283, /* FrameHookProc (lumacore/render_pipeline.h), set from outside */
  kSlotFrameHook2 = 284,
  kSlotMaxTimeline = 285,
  kSlotPixelAllocator = 286,
  kSlotIdleThread = 288,
  kSlotVFWWatchTimer = 289,
  kSlotCompiling = 290, /* set while a compile runs */
  kSlotMinFreePixAlloc = 295,
  kSlotMessageFilter = 307,
  kSlotWorkerCount = 313,
  kSlotWorkerTable = 314,
  kSlotWorkerBusy = 319,
  kSlotClassData = 323,
  kSlotRecordModules = 324,
  kSlotImporterUtilities = 329,
  kSlotImporterList = 330,
  kSlotPluginFileNumber = 333,
  kSlotWindowCounts = 334,
  kSlotDispatchDirectly = 335,
  kSlotKeyCommands336 = 336,
  kSlotPluginsFolder = 337,
  kSlotUseMultimediaSet = 338,
  kSlotCompilerList = 339,
  kSlotCompilerSubtypes = 340,
  kSlotCompilerStdParms = 341,
  kSlotProjectSettings = 342,
  kSlotPrefAFil = 343,
  kSlotPrefPVer = 344,
  kSlotCompilerAudioList = 348,
  kSlotDefaultMovieExport = 349,
  kSlotDefaultStillExport = 350,
  kSlotDefaultAudioExport = 351,
  kSlotRecordCallbacks = 352,
  kSlotCaptureFormats = 353,
  kSlotRecordInstances = 354,
  kSlotPrefTipS = 355,
  kSlotPrefPreR = 358,
  kSlotPrefPstR = 359,
  kSlotPluginMatchTable = 361,
  kSlotProcessorCode = 364,
  kSlotPluginSuites = 365,
  kSlotKeyCommands367 = 367,
  kSlotClipMarkerTable = 370,
  kSlotFileDialogState = 373,
  kSlotConfigPath = 374,
  kSlotFieldPass = 380, /* set: the caller renders fields itself; cleared by each import */
  kSlotRealTimePlayback = 382,
  kSlotTransitionInstances = 384, /* the transition instance table while a sequence is open */
  kSlotPrintToVideoFixed = 385,
  kSlotTransitionList = 389,
  kSlotLayoutQuestion = 393,
  kSlotLayoutAnswer = 394,
  kSlotPixelAspectDisplay = 395,
  kSlotPixelAspectCorrection = 396,
  kSlotOutputPixelAspect = 397,
  kSlotDirectShowCapture = 398,
  kSlotScratchFolder = 401,
  kSlotPixelCopyTables = 403,
  kSlotDefaultCustomExport = 404,
  kSlotPrefBlkA = 407,
  kSlotPrefBCHC = 408,
  kSlotPrefDaSW = 409,
  kSlotRefreshingFiles = 410,
  kSlotMaxAudRecursionDepth = 411,
  kSlotPrefMxPW = 412,
  kSlotPrefEoDW = 413,
  kSlotValidateClips = 414,
  kSlotEngineThread = 415,
  kSlotAudioLoop = 416, /* the loop record (AudioLoopRec) while playback loops */
  kSlotTitlePrefs = 420,
  kSlotThemeActive = 421,
  kSlotStarted = 425
};

LUMA_EXTERN_C_END

#endif
