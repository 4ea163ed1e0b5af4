/*
 * Sets up what the suite's controls share: the cursor table entries, one registered window message
 * and the system controller. The first function handed to Unit does this work and the second frees
 * the controller. Both public functions go through Unit.Ensure(), so nothing here is ready before
 * one of them has been called.
 */
#include "suite/common/ControlsUnit.h"

#include "framework/Screen.h"
#include "suite/common/MessageWindow.h"
#include "suite/common/UnitLifetime.h"

namespace {
UINT PlaceFormMessage = 0;
TcxSystemController* SystemController = nullptr;

const struct {
  TCursor Id;
  const wchar_t* Name;
} Cursors[] = {{crcxDragCopy, L"CX_DRAGCOPYCURSOR"},      {crcxFullScroll, L"CX_FULLSCROLLCURSOR"},
               {crcxHorzScroll, L"CX_HORSCROLLCURSOR"},   {crcxVertScroll, L"CX_VERSCROLLCURSOR"},
               {crcxUpScroll, L"CX_UPSCROLLCURSOR"},      {crcxRightScroll, L"CX_RIGHTSCROLLCURSOR"},
               {crcxDownScroll, L"CX_DOWNSCROLLCURSOR"},  {crcxLeftScroll, L"CX_LEFTSCROLLCURSOR"},
               {crcxRemove, L"CX_REMOVECURSOR"},          {crcxVertSize, L"CX_VERTSIZECURSOR"},
               {crcxHorzSize, L"CX_HORZSIZECURSOR"},      {crcxMultiDrag, L"CX_MULTIDRAGCURSOR"},
               {crcxNoDrop, L"CX_NODROPCURSOR"},          {crcxDrag, L"CX_DRAGCURSOR"},
               {crcxColorPicker, L"CX_COLORPICKERCURSOR"}};

TSuiteUnit Unit(
    [] {
      HINSTANCE Module = GetModuleHandleW(nullptr);
      // Loaded when first shown: most runs show none of them.
      if (Screen) {
        // These cursors are looked up by name in the executable's own resources, while the hand
        // below is a system cursor and so takes a null module.
        for (const auto& C : Cursors) Screen->SetCursorResource(C.Id, Module, C.Name);
        Screen->SetCursorResource(crcxHandPoint, nullptr, IDC_HAND);
      }
      PlaceFormMessage = RegisterWindowMessageW(L"{B2CE3777-44D8-4998-9701-47BBBC10B656}");
      SystemController = TcxSystemController::Create();
    },
    [] { FreeAndNil(SystemController); });
}  // namespace

void EnsureControlsUnit() { Unit.Ensure(); }

UINT cxPlaceFormMessage() {
  // PlaceFormMessage is 0 until the unit has started, so the start has to come before the read.
  Unit.Ensure();
  return PlaceFormMessage;
}
