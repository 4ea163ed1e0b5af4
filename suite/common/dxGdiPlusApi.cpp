/*
 * Binds GDI+ at run time and keeps the list of unit start-up and shut-down routines.
 * EnsureGdiPlusLoaded registers the shut-down and then loads the library, fills the table of entry
 * points by name and starts GDI+; the flag it returns is set only when all of that worked. Other
 * code reaches the functions through the table by index. At exit the units loader runs its
 * shut-down routines in reverse order of registration, so GDI+, registered first, is unloaded
 * after the units that may still use it.
 */
#include "suite/common/dxGdiPlusApi.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/OwnedObject.h"

namespace {

// Names are bound by position, so their order must match the TdxGdiPlusEntry values that index
// Entries. A name too many does not compile, but a missing one leaves a null pointer at the end,
// so add the name and the enum value together.
const char* const EntryNames[gpeCount] = {"GdipAlloc",
                                          "GdipFree",
                                          "GdiplusStartup",
                                          "GdiplusShutdown",
                                          "GdipCloneBrush",
                                          "GdipDeleteBrush",
                                          "GdipGetBrushType",
                                          "GdipCreateSolidFill",
                                          "GdipSetSolidFillColor",
                                          "GdipGetSolidFillColor",
                                          "GdipCreateLineBrushFromRectI",
                                          "GdipGetLineRectI",
                                          "GdipSetLineColors",
                                          "GdipGetLineColors",
                                          "GdipSetLineWrapMode",
                                          "GdipGetLineWrapMode",
                                          "GdipCreateHatchBrush",
                                          "GdipGetHatchStyle",
                                          "GdipGetHatchForegroundColor",
                                          "GdipGetHatchBackgroundColor",
                                          "GdipCreatePen1",
                                          "GdipCreatePen2",
                                          "GdipClonePen",
                                          "GdipDeletePen",
                                          "GdipGetPenFillType",
                                          "GdipSetPenBrushFill",
                                          "GdipGetPenBrushFill",
                                          "GdipSetPenColor",
                                          "GdipGetPenColor",
                                          "GdipSetPenMode",
                                          "GdipGetPenMode",
                                          "GdipSetPenWidth",
                                          "GdipGetPenWidth",
                                          "GdipCreateFromHDC",
                                          "GdipDeleteGraphics",
                                          "GdipGetDC",
                                          "GdipReleaseDC",
                                          "GdipGraphicsClear",
                                          "GdipDrawLineI",
                                          "GdipFillRectangleI",
                                          "GdipDrawArcI",
                                          "GdipDrawBezierI",
                                          "GdipDrawRectangleI",
                                          "GdipDrawEllipseI",
                                          "GdipDrawPieI",
                                          "GdipDrawPolygonI",
                                          "GdipDrawCurve2I",
                                          "GdipDrawClosedCurve2I",
                                          "GdipFillPolygonI",
                                          "GdipFillEllipseI",
                                          "GdipFillPieI",
                                          "GdipFillClosedCurveI",
                                          "GdipLoadImageFromStream",
                                          "GdipCreateBitmapFromFile",
                                          "GdipCreateBitmapFromStream",
                                          "GdipCreateBitmapFromStreamICM",
                                          "GdipCreateHBITMAPFromBitmap",
                                          "GdipLoadImageFromFile",
                                          "GdipGetImageDimension",
                                          "GdipDrawImageRectI",
                                          "GdipDisposeImage",
                                          "GdipGetImageEncodersSize",
                                          "GdipGetImageEncoders",
                                          "GdipSaveImageToStream",
                                          "GdipCreateBitmapFromHBITMAP",
                                          "GdipGetEncoderParameterListSize",
                                          "GdipGetEncoderParameterList",
                                          "GdipCreateBitmapFromGdiDib",
                                          "GdipCreateBitmapFromScan0",
                                          "GdipBitmapLockBits",
                                          "GdipBitmapUnlockBits",
                                          "GdipDrawImageRectRectI",
                                          "GdipDrawImageRectRect",
                                          "GdipDrawImagePointRect",
                                          "GdipCloneImage",
                                          "GdipSetInterpolationMode",
                                          "GdipGetInterpolationMode",
                                          "GdipCreateCachedBitmap",
                                          "GdipDeleteCachedBitmap",
                                          "GdipDrawCachedBitmap",
                                          "GdipCreateBitmapFromGraphics",
                                          "GdipGetImageGraphicsContext",
                                          "GdipGetImageWidth",
                                          "GdipGetImageHeight",
                                          "GdipSetCompositingMode",
                                          "GdipGetCompositingMode",
                                          "GdipSetCompositingQuality",
                                          "GdipGetCompositingQuality",
                                          "GdipSetSmoothingMode",
                                          "GdipGetSmoothingMode",
                                          "GdipCloneBitmapAreaI"};

HMODULE Library = nullptr;
// True only once start-up and the notification hook have both succeeded. Filled entries alone do
// not mean this, because they stay bound after a failed start-up.
bool Available = false;
ULONG_PTR StartupToken = 0;
ULONG_PTR HookToken = 0;
Gdiplus::GdiplusStartupOutput StartupOutput;
void* Entries[gpeCount] = {};
// All zero means the encoder has not been found yet; EnsurePngEncoderId fills it and UnloadGdiPlus
// clears it.
CLSID PngEncoder = {};
// Set as soon as any start-up routine is run or the queue is processed. FinalizeUnits runs the
// shut-down routines only when it is set.
bool InitializedUnits = false;

// A program runs start-up routines at once; only a library host defers them.
bool UnitsLoadDeferred() { return false; }

}  // namespace

// Gives null for an entry that is not bound. The index is not checked, so it must be below
// gpeCount.
void* GdiPlusEntryAddress(TdxGdiPlusEntry Entry) { return Entries[Entry]; }

bool GdiPlusAvailable() { return Available; }

bool EnsureGdiPlusLoaded() {
  UnitsLoaderInstance();  // so that the shut-down at exit is registered
  // A failure is not remembered, so each later call tries again until a load succeeds.
  if (!Available) LoadGdiPlus();
  return Available;
}

void LoadGdiPlus() {
  if (Available) return;
  // The handle survives a failed attempt, so a retry does not load the library again and the
  // single FreeLibrary in UnloadGdiPlus stays balanced.
  if (!Library) {
    const UINT oldMode = SetErrorMode(0x8000);
    Library = LoadLibraryW(L"gdiplus.dll");
    // The error mode belongs to the whole process, so the previous one is put back as soon as the
    // load is over, whether it worked or not.
    SetErrorMode(oldMode);
  }
  if (!Library) return;
  bool bound = true;
  // After the first missing name, bound stays false and the remaining entries are set to null
  // without a lookup. The entries found before it are cleared below, so a partly bound table is
  // never left behind.
  for (int i = 0; i < gpeCount; ++i) {
    Entries[i] = bound ? reinterpret_cast<void*>(GetProcAddress(Library, EntryNames[i])) : nullptr;
    bound = Entries[i] != nullptr;
  }
  if (!bound) {
    std::fill(std::begin(Entries), std::end(Entries), nullptr);
    return;
  }
  // The second argument suppresses the GDI+ background thread. GDI+ then requires the output
  // structure and the hook and unhook functions it returns, which is why StartupOutput is kept
  // until the unload.
  Gdiplus::GdiplusStartupInput input(nullptr, TRUE, FALSE);
  StartupOutput = Gdiplus::GdiplusStartupOutput();
  if (GDIP(GdiplusStartup)(&StartupToken, &input, &StartupOutput) != Gdiplus::Ok) {
    StartupOutput = Gdiplus::GdiplusStartupOutput();
    return;
  }
  // Without the background thread, the hook runs its work on this thread.
  if (!StartupOutput.NotificationHook || StartupOutput.NotificationHook(&HookToken) != Gdiplus::Ok) {
    // Start-up has succeeded by this point, so it is undone with its token before giving up.
    // Otherwise the next attempt would start GDI+ a second time over a token that was lost.
    GDIP(GdiplusShutdown)(StartupToken);
    StartupOutput = Gdiplus::GdiplusStartupOutput();
    return;
  }
  Available = true;
}

void UnloadGdiPlus() {
  // The order matters: unhook, then shut down through the table, then clear the table, and free
  // the library last because the entries point into it. Clearing the encoder id makes a later load
  // look it up afresh. When nothing was loaded, this only resets the variables.
  if (Available) {
    if (StartupOutput.NotificationUnhook) StartupOutput.NotificationUnhook(HookToken);
    GDIP(GdiplusShutdown)(StartupToken);
  }
  Available = false;
  std::fill(std::begin(Entries), std::end(Entries), nullptr);
  std::memset(&PngEncoder, 0, sizeof PngEncoder);
  if (Library) FreeLibrary(Library);
  Library = nullptr;
}

// The right and bottom edges become a width and a height: (10, 20, 110, 70) gives x 10, y 20,
// width 100, height 50. An inverted rectangle is not normalised and gives negative sizes.
Gdiplus::Rect RectToXYWH(const RECT& R) { return Gdiplus::Rect(R.left, R.top, R.right - R.left, R.bottom - R.top); }

const CLSID& EnsurePngEncoderId() {
  static const CLSID zero = {};
  // A found id is returned straight away. On any failure the result is the all-zero id, which is
  // not treated as an answer, so the next call searches again.
  if (!Available || std::memcmp(&PngEncoder, &zero, sizeof zero) != 0) return PngEncoder;
  UINT count = 0, size = 0;
  if (GDIP(GdipGetImageEncodersSize)(&count, &size) != Gdiplus::Ok || size == 0) return PngEncoder;
  // The size is in bytes and can exceed count times the structure size, because GDI+ places the
  // strings the structures point to in the same block. That is why raw bytes are allocated rather
  // than an array of ImageCodecInfo.
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
  if (GDIP(GdipGetImageEncoders)(count, size, codecs) != Gdiplus::Ok) return PngEncoder;
  for (UINT i = 0; i < count; ++i)
    if (codecs[i].MimeType && _wcsicmp(codecs[i].MimeType, L"image/png") == 0) {
      // The id is copied by value, so it outlives the buffer that is freed on return.
      PngEncoder = codecs[i].Clsid;
      break;
    }
  return PngEncoder;
}

// ---------------------------------------------------------------- units loader

TdxUnitsLoader::~TdxUnitsLoader() { FinalizeUnits(); }

void TdxUnitsLoader::RegisterUnit(TdxUnitProc InitProc, TdxUnitProc FinalizeProc) {
  if (InitProc) {
    if (UnitsLoadDeferred()) {
      FInitProcs.push_back(InitProc);
    } else {
      InitializedUnits = true;
      InitProc();
    }
  }
  // The shut-down routine is added after the start-up routine has run. If that routine registers a
  // unit it depends on, the dependency lands earlier in the list and is therefore shut down later.
  // Either routine may be null and is then skipped.
  if (FinalizeProc) FFinalizeProcs.push_back(FinalizeProc);
}

void TdxUnitsLoader::UnregisterUnit(TdxUnitProc FinalizeProc) {
  auto it = std::find(FFinalizeProcs.begin(), FFinalizeProcs.end(), FinalizeProc);
  if (it == FFinalizeProcs.end()) return;
  // The entry is removed before its routine runs, so the routine is not run again at exit. An
  // unknown routine is ignored, and of several equal registrations only the first is taken.
  FFinalizeProcs.erase(it);
  FinalizeProc();
}

void TdxUnitsLoader::InitializeUnits() {
  InitializedUnits = true;
  std::vector<TdxUnitProc> procs;
  // The queue is moved to a local list first, so a second call does not repeat the routines, and
  // one that adds to the queue does not disturb this loop.
  procs.swap(FInitProcs);
  for (TdxUnitProc p : procs) p();
}

void TdxUnitsLoader::FinalizeUnits() {
  // The last unit registered is shut down first. A shut-down routine must not register or
  // unregister units, as that would change the list being walked. If no unit was ever initialised,
  // the list is dropped without running anything.
  if (InitializedUnits)
    for (auto it = FFinalizeProcs.rbegin(); it != FFinalizeProcs.rend(); ++it) (*it)();
  InitializedUnits = false;
  FFinalizeProcs.clear();
}

TdxUnitsLoader* UnitsLoaderInstance() {
  // Built on the first call and destroyed at exit, when its destructor runs FinalizeUnits. The
  // empty start-up routine passed below has a purpose: registering a non-null one sets
  // InitializedUnits, so UnloadGdiPlus runs at exit even if no other unit has a start-up routine.
  // The registration uses the local loader, as calling this function again from its own
  // initialiser would re-enter it.
  static const TOwned<TdxUnitsLoader> instance = [] {
    TOwned<TdxUnitsLoader> loader(TdxUnitsLoader::Create());
    // GDI+ itself starts unloaded (loaded on demand) and is shut down last at exit.
    loader->RegisterUnit([] {}, [] { UnloadGdiPlus(); });
    return loader;
  }();
  return instance.get();
}
