// Toolbars of plain buttons for the tests of a toolbar window's sizes and placing.
#pragma once

#include <functional>
#include <string>

#include "framework/Bitmap.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"

struct ToolbarSizingFixture : BarManagerFixture {
  TdxBar* Bar = nullptr;
  // A bar of Count buttons of 16-pixel glyphs captioned B0, B1 and so on, a group
  // starting at every GroupEvery-th one, floating at (200, 200) or docked at
  // Style; Prepare sets the bar up before it shows.
  void MakeBar(int Count, int GroupEvery, TdxBarDockingStyle Style = dsNone,
               const std::function<void(TdxBar*)>& Prepare = nullptr) {
    Bar = M->GetBars()->Add();
    Bar->SetCaption("Tools");
    if (Prepare) Prepare(Bar);
    TOwned<TBitmap> Glyph(TBitmap::Create());
    Glyph->SetSize(16, 16);
    for (int I = 0; I < Count; ++I) {
      TdxBarButton* B = TdxBarButton::Create(Form);
      B->SetGlyph(Glyph.get());
      B->SetCaption("B" + std::to_string(I));
      TdxBarItemLink* L = Bar->GetItemLinks()->AddItem(B);
      if (GroupEvery > 0 && I > 0 && I % GroupEvery == 0) L->SetBeginGroup(true);
    }
    Bar->SetDockingStyle(Style);
    Bar->SetFloatLeft(200);
    Bar->SetFloatTop(200);
    Bar->SetVisible(true);
    Pump();
  }
  TdxBarControl* Window() { return static_cast<TdxBarControl*>(Bar->GetBarControl()); }
  RECT Sizing(UINT Edge, RECT Asked) {
    SendMessageW(Window()->GetHandle(), WM_SIZING, Edge, reinterpret_cast<LPARAM>(&Asked));
    return Asked;
  }
};
