// A shown form for bar-manager tests; every test starts and ends without managers.
#pragma once

#include <gtest/gtest.h>

#include "framework/Font.h"
#include "framework/Unicode.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarManager.h"
#include "tests/suite_common/FormFixture.h"

struct BarFormFixture : ShownFormFixture {
  void TearDown() override {
    ShownFormFixture::TearDown();
    EXPECT_EQ(0, BarManagerList()->GetCount()) << "a test left a manager behind";
  }
  TdxBarManager* NewManager(TComponent* Owner = nullptr) { return TdxBarManager::Create(Owner ? Owner : Form); }
};

// A manager on the form; its floating bars stay shown while the form is inactive.
struct BarManagerFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  void AddControls() override {
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
  }
  void TearDown() override {
    Free(M);
    BarFormFixture::TearDown();
  }
};

// The size of a text in a font on the screen, where the bar windows measure theirs.
inline SIZE ScreenTextExtent(TFont* Font, const wchar_t* Text) {
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font->GetHandle());
  SIZE S{};
  GetTextExtentPoint32W(DC, Text, lstrlenW(Text), &S);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return S;
}
