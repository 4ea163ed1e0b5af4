// The volume slider and the two level bars on the right of the bottom panel.
#include <algorithm>

#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "engine/devices/TAmpBar2.h"
#include "engine/document/TAudioEditor2.h"
#include "skins/ImageSlider.h"

// Creates the volume slider and the two level bars, lays them out and links them to the sound
// output. CreateVolumeControls has to run first, since the other methods use the controls it
// makes. A slider change is stored in the global record and, when an editor is active, also passed
// to that editor's output. Levels come in through ShowLevels.
void TMainForm::CreateVolumeControls(TWinControl* Parent) {
  ScrollBarValue = TImageSlider::Create(this);
  ScrollBarValue->SetParent(Parent);
  ScrollBarValue->SetBounds(634, 28, 200, 24);
  ScrollBarValue->SetMaxValue(65535);
  ScrollBarValue->OnChange = Bind(this, &TMainForm::ScrollBarValueChange);
  LeftBar = TAmpBar2::Create(this);
  LeftBar->SetParent(Parent);
  RightBar = TAmpBar2::Create(this);
  RightBar->SetParent(Parent);
}

void TMainForm::SetVolumeSliderValue(int Value) {
  ScrollBarValue->SetMaxValue(65535);
  ScrollBarValue->SetValue(Value);
}

void TMainForm::LayoutVolumeControls() {
  const int W = GetClientWidth();
  // The slider fills the width up to a 12 pixel margin but never drops below 40: a client width of
  // 1000 gives 354, and the bars below 342.
  ScrollBarValue->SetBounds(634, 28, std::max(40, W - 634 - 12), ScrollBarValue->GetHeight());
  for (TAmpBar2* Bar : {LeftBar, RightBar}) {
    Bar->SetBounds(ScrollBarValue->GetLeft() + 6, Bar == LeftBar ? 10 : 17, ScrollBarValue->GetWidth() - 12, 7);
    Bar->SetBackColor(0);
    Bar->SetBorderStyle(0);
    Bar->SetTickBackColor(0);
  }
}

void TMainForm::PanelBottomResize(TObject*) { LayoutVolumeControls(); }

void TMainForm::ShowLevels(TObject*, int Left, int Right) {
  // Levels up to 67 show as an empty bar; above that each step counts four, so 100 gives 132.
  LeftBar->SetValue(std::max(0, Left - 67) * 4);
  RightBar->SetValue(std::max(0, Right - 67) * 4);
}

void TMainForm::ScrollBarValueChange(TObject*) {
  GlobalVarsRecord->DeviceOutputVolume = ScrollBarValue->GetValue();
  if (TAudioEditor2* E = ActiveEditor()) E->GetOutput()->SetVolume(ScrollBarValue->GetValue());
}
