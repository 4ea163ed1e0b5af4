/*
 * Builds a window full of controls in code and connects some of them to handlers. The constructor
 * makes the actions and the status panel first, because the menus and the right column attach to
 * the actions and the handlers write to the panel; the two columns follow, then the timer. The
 * play action switches the timer, whose ticks move the progress bar. The clear action empties the
 * memo, and the action list's update handler enables that action only while the memo has lines.
 * Playing, clearing and sorting report through Say, which sets the panel's caption.
 */
#include "tests/framework_demo/DemoForm.h"

#include <cmath>

#include "framework/Application.h"
#include "framework/StringUtils.h"

namespace {
// Creates a control, names and sizes it, and joins it to its parent last. Owner and Parent are
// separate: the form owns every control placed here, while Parent may be a group box, panel or tab
// sheet, and the bounds count from that parent. EditName at 80, 20 is thus measured inside the
// File group.
template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, const char* Name, int L, int T_, int W, int H) {
  T* C = T::Create(Owner);
  C->SetName(Name);
  C->SetBounds(L, T_, W, H);
  C->SetParent(Parent);
  return C;
}
}  // namespace

TDemoForm::TDemoForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Sonvelt controls");
  // The qualified name makes this a non-virtual call, which states openly what a constructor would
  // do anyway: no override in a further derived class is reached.
  TDemoForm::SetBounds(20, 20, 820, 600);
  SetPosition(poScreenCenter);
  // The actions have to exist before BuildMenus and BuildRightColumn, which hand them to menu
  // items and buttons.
  ActionList = TActionList::Create(this);
  ActionList->OnUpdate = TActionEventHandler(this, &TDemoForm::ActionListUpdate);
  ActionPlay = TAction::Create(this);
  ActionPlay->SetCaption("&Play");
  ActionPlay->SetShortCut(VK_F9);
  ActionPlay->SetHint("Play|Starts the progress bar");
  ActionPlay->OnExecute = Bind(this, &TDemoForm::ActionPlayExecute);
  ActionPlay->SetActionList(ActionList);
  ActionClear = TAction::Create(this);
  ActionClear->SetCaption("&Clear notes");
  ActionClear->SetShortCut(ShortCut('L', {ssCtrl}));
  ActionClear->OnExecute = Bind(this, &TDemoForm::ActionClearExecute);
  ActionClear->SetActionList(ActionList);

  // Created before the builders so that it is there for any handler that calls Say.
  PanelStatus = Place<TPanel>(this, this, "PanelStatus", 0, 0, 100, 24);
  PanelStatus->SetAlign(alBottom);
  PanelStatus->SetBevelOuter(bvLowered);
  PanelStatus->SetAlignment(taLeftJustify);
  PanelStatus->SetCaption("  Ready");

  BuildMenus();
  BuildLeftColumn();
  BuildRightColumn();

  TimerProgress = TTimer::Create(this);
  // Off until ActionPlayExecute switches it on. At 100 ms a tick and 5 points a step, the bar
  // takes 20 ticks, two seconds, from 0 to 100.
  TimerProgress->SetEnabled(false);
  TimerProgress->SetInterval(100);
  TimerProgress->OnTimer = Bind(this, &TDemoForm::TimerProgressTimer);
  Application->SetShowHint(true);
  SetShowHint(true);
}

// Builds the main menu and the popup menu from the same two actions, so an action's caption and
// enabled state are kept in one place for both menus and the buttons.
void TDemoForm::BuildMenus() {
  auto* Menu = TMainMenu::Create(this);
  // With an action the caption argument is ignored, which is why those calls pass nullptr. Without
  // one the caption is used, so the two must not both be null.
  auto Item = [this](TMenuItem* Parent, const char* Caption, TAction* Action = nullptr) {
    auto* I = TMenuItem::Create(this);
    if (Action)
      I->SetAction(Action);
    else
      I->SetCaption(Caption);
    Parent->Add(I);
    return I;
  };
  TMenuItem* File = Item(Menu->GetItems(), "&File");
  Item(File, nullptr, ActionPlay);
  Item(File, "-");
  TMenuItem* Exit = Item(File, "E&xit");
  // The lambda is called on the spot and yields the event itself. A local struct supplies the
  // static function that TNotifyEvent is built from, so closing needs no method on the form; no
  // TClose object is ever made.
  Exit->OnClick = [] {
    struct TClose : TObject {
      static void Run(TObject* Sender) {
        (void)Sender;
        // The main form is looked up at the click, not when the menu is built.
        Application->GetMainForm()->Close();
      }
    };
    return TNotifyEvent(&TClose::Run);
  }();
  TMenuItem* Edit = Item(Menu->GetItems(), "&Edit");
  Item(Edit, nullptr, ActionClear);
  TMenuItem* View = Item(Menu->GetItems(), "&View");
  TMenuItem* Big = Item(View, "&Large icons");
  Big->SetRadioItem(true);
  Big->SetChecked(true);
  Item(View, "&Details")->SetRadioItem(true);
  SetMenu(Menu);

  auto* Popup = TPopupMenu::Create(this);
  Item(Popup->GetItems(), nullptr, ActionPlay);
  Item(Popup->GetItems(), nullptr, ActionClear);
  SetPopupMenu(Popup);
}

// Fills the left side and the lower row of shapes and tool buttons. MemoNotes is created here, and
// both ActionClearExecute and ActionListUpdate depend on it.
void TDemoForm::BuildLeftColumn() {
  auto* Group = Place<TGroupBox>(this, this, "GroupBoxFile", 8, 8, 380, 150);
  Group->SetCaption("File");
  auto* LabelName = Place<TLabel>(this, Group, "LabelName", 10, 24, 60, 17);
  LabelName->SetCaption("&Name:");
  EditName = Place<TEdit>(this, Group, "EditName", 80, 20, 200, 22);
  EditName->SetText("Untitled1.wav");
  // Has to follow the creation of EditName. It ties the N marked in the label's caption to the
  // edit, since a label cannot take the focus itself.
  LabelName->SetFocusControl(EditName);
  auto* Save = Place<TButton>(this, Group, "ButtonSave", 290, 19, 80, 25);
  Save->SetCaption("&Save");
  Save->SetDefault(true);
  auto* Check = Place<TCheckBox>(this, Group, "CheckBoxPlay", 10, 56, 180, 19);
  Check->SetCaption("Play after opening");
  Check->SetChecked(true);
  auto* Mono = Place<TRadioButton>(this, Group, "RadioMono", 200, 56, 80, 19);
  Mono->SetCaption("Mono");
  auto* Stereo = Place<TRadioButton>(this, Group, "RadioStereo", 290, 56, 80, 19);
  Stereo->SetCaption("Stereo");
  Stereo->SetChecked(true);
  auto* LabelRate = Place<TLabel>(this, Group, "LabelRate", 10, 92, 60, 17);
  LabelRate->SetCaption("Rate:");
  ComboRate = Place<TComboBox>(this, Group, "ComboRate", 80, 88, 120, 22);
  ComboRate->SetStyle(csDropDownList);
  for (const char* R : {"8000", "22050", "44100", "48000", "96000"}) ComboRate->GetItems()->Add(R);
  // Indexes count from 0, so 2 selects "44100".
  ComboRate->SetItemIndex(2);
  auto* Count = Place<TEdit>(this, Group, "EditCount", 210, 88, 50, 22);
  Count->SetNumbersOnly(true);
  // Starts at 260, where the 50 wide edit beginning at 210 ends, so the two look like one control.
  auto* UpDown = Place<TUpDown>(this, Group, "UpDownCount", 260, 88, 17, 22);
  UpDown->SetMax(16);
  UpDown->SetPosition(2);
  // Associated after the maximum and position are set, so the edit is joined to an up-down that
  // already has its values.
  UpDown->SetAssociate(Count);
  auto* Bevel = Place<TBevel>(this, Group, "BevelLine", 10, 120, 360, 4);
  Bevel->SetShape(bsTopLine);
  auto* Rates = Place<TRadioGroup>(this, this, "RadioGroupBits", 8, 164, 180, 110);
  Rates->SetCaption("Bits");
  for (const char* B : {"8 bits", "16 bits", "24 bits", "32 bits"}) Rates->GetItems()->Add(B);
  // Selects "16 bits", the second entry.
  Rates->SetItemIndex(1);
  ListBoxFormats = Place<TListBox>(this, this, "ListBoxFormats", 196, 170, 192, 104);
  for (const char* F : {"WAV", "MP3", "OGG", "WMA"}) ListBoxFormats->GetItems()->Add(F);
  ListBoxFormats->SetItemIndex(0);
  MemoNotes = Place<TMemo>(this, this, "MemoNotes", 8, 282, 380, 90);
  MemoNotes->SetScrollBars(ssVertical);
  MemoNotes->GetLines()->Add("Notes on this recording.");
  MemoNotes->GetLines()->Add("Ctrl+L clears them; F9 plays.");
  auto* Pages = Place<TPageControl>(this, this, "PageControlView", 8, 380, 380, 140);
  Pages->SetAnchors({akLeft, akTop, akBottom});
  // Also used further down for the label texts, so the order of names and sheets has to stay the
  // same.
  const char* Names[] = {"Wave", "Spectrum", "Levels"};
  TTabSheet* Sheets[3];
  for (int I = 0; I < 3; ++I) {
    Sheets[I] = TTabSheet::Create(this);
    Sheets[I]->SetCaption(Names[I]);
    Sheets[I]->SetPageControl(Pages);
  }
  // The 10 by 10 size is only a start: alClient fits the box to its sheet, and PaintBoxWavePaint
  // asks for the real size each time.
  PaintBoxWave = Place<TPaintBox>(this, Sheets[0], "PaintBoxWave", 0, 0, 10, 10);
  PaintBoxWave->SetAlign(alClient);
  PaintBoxWave->OnPaint = Bind(this, &TDemoForm::PaintBoxWavePaint);
  auto* Circle = Place<TShape>(this, this, "ShapeCircle", 406, 384, 60, 60);
  Circle->SetShape(stCircle);
  Circle->GetBrush()->SetColor(clTeal);
  auto* Round = Place<TShape>(this, this, "ShapeRound", 486, 384, 100, 60);
  Round->SetShape(stRoundRect);
  Round->GetBrush()->SetColor(clYellow);
  auto* Image = Place<TImage>(this, this, "ImageSwatch", 606, 384, 60, 60);
  // A checkerboard: (0, 0) has an even sum and is silver, (1, 0) is navy. Stretched from 6 to 60
  // pixels, each cell becomes a 10 pixel square.
  TBitmap* Bmp = TBitmap::Create();
  Bmp->SetSize(6, 6);
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 6; ++X) Bmp->GetCanvas()->SetPixels(X, Y, ((X + Y) % 2) ? clNavy : clSilver);
  Image->GetPicture()->SetGraphic(Bmp);
  // SetGraphic does not take the bitmap over; this function still has to free it. The same goes
  // for Glyph below.
  Free(Bmp);
  Image->SetStretch(true);
  for (int I = 0; I < 3; ++I) {
    // The buttons start at 406, 476 and 546, and the Help button at 616 carries on the step of 70.
    // The temporary string behind c_str() lives until Place has returned.
    auto* B = Place<TSpeedButton>(this, this, ("SpeedButton" + std::to_string(I)).c_str(), 406 + I * 70, 460, 64, 26);
    B->SetCaption(std::string("Tool ") + std::to_string(I + 1));
    // The shared group number makes the three buttons alternatives, with the first one pressed at
    // the start.
    B->SetGroupIndex(1);
    B->SetFlat(I == 2);
    if (I == 0) B->SetDown(true);
  }
  auto* Help = Place<TBitBtn>(this, this, "ButtonHelp", 616, 459, 90, 28);
  TBitmap* Glyph = TBitmap::Create();
  Glyph->SetSize(16, 16);
  RECT All{0, 0, 16, 16};
  Glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
  Glyph->GetCanvas()->FillRect(All);
  Glyph->GetCanvas()->GetBrush()->SetColor(clBlue);
  // The circle keeps clear of the corners, so the bottom-left pixel stays fuchsia. That is the
  // pixel a TBitmap in automatic mode takes as its transparent colour.
  Glyph->GetCanvas()->Ellipse(2, 2, 14, 14);
  Help->SetGlyph(Glyph);
  Free(Glyph);
  Help->SetCaption("Help");
  // Starts at 1 because sheet 0 is filled by the paint box. Sheet 1 gets LabelPage1 with the text
  // "Spectrum view".
  for (int I = 1; I < 3; ++I) {
    auto* Note =
        Place<TLabel>(this, Sheets[I], (std::string("LabelPage") + std::to_string(I)).c_str(), 10, 10, 200, 17);
    Note->SetCaption(std::string(Names[I]) + " view");
  }
  auto* Bevel2 = Place<TBevel>(this, this, "BevelTools", 396, 452, 400, 4);
  Bevel2->SetShape(bsTopLine);
  Pages->SetActivePageIndex(0);
}

// Fills the list, the effects tree and the control panel. It needs the actions but nothing from
// the left column.
void TDemoForm::BuildRightColumn() {
  ListViewFiles = Place<TListView>(this, this, "ListViewFiles", 396, 8, 400, 150);
  ListViewFiles->SetAnchors({akLeft, akTop, akRight});
  ListViewFiles->SetViewStyle(vsReport);
  ListViewFiles->SetRowSelect(true);
  ListViewFiles->SetReadOnly(true);
  const char* Cols[] = {"File", "Length", "Format"};
  // Runs parallel to Cols. The widths add up to 360 of the list's 400 pixels, which leaves room
  // for the border and a scroll bar.
  int Widths[] = {180, 90, 90};
  for (int I = 0; I < 3; ++I) {
    TListColumn* C = ListViewFiles->AddColumn();
    C->SetCaption(Cols[I]);
    C->SetWidth(Widths[I]);
  }
  const char* Rows[][3] = {
      {"intro.wav", "0:00:12.500", "WAV"}, {"song.mp3", "0:03:41.020", "MP3"}, {"voice.ogg", "0:01:05.250", "OGG"}};
  for (auto& R : Rows) {
    // The caption is column 0 and sub-item n is column n + 1. ListViewFilesColumnClick relies on
    // this when it picks the text to compare.
    TListItem* It = ListViewFiles->GetItems()->Add();
    It->SetCaption(R[0]);
    It->GetSubItems()->Add(R[1]);
    It->GetSubItems()->Add(R[2]);
  }
  ListViewFiles->OnColumnClick = TLVColumnClickEvent(this, &TDemoForm::ListViewFilesColumnClick);
  TreeViewEffects = Place<TTreeView>(this, this, "TreeViewEffects", 396, 166, 200, 180);
  TTreeNode* Level = TreeViewEffects->GetItems()->Add(nullptr, "Level");
  for (const char* E : {"Amplify", "Normalize", "Fade In", "Fade Out"}) TreeViewEffects->GetItems()->AddChild(Level, E);
  TTreeNode* Delay = TreeViewEffects->GetItems()->Add(nullptr, "Delay");
  for (const char* E : {"Echo", "Reverb", "Chorus"}) TreeViewEffects->GetItems()->AddChild(Delay, E);
  // Comes after the children are added, since a node without children has nothing to open.
  Level->Expand(false);
  auto* Controls = Place<TPanel>(this, this, "PanelControls", 604, 166, 192, 180);
  Controls->SetAnchors({akLeft, akTop, akRight});
  Controls->SetCaption("");
  auto* LabelVolume = Place<TLabel>(this, Controls, "LabelVolume", 8, 8, 100, 17);
  LabelVolume->SetCaption("Volume");
  LabelVolume->SetTransparent(true);
  TrackBarVolume = Place<TTrackBar>(this, Controls, "TrackBarVolume", 4, 26, 184, 36);
  // The range comes first, so that position 7 is set within 0 to 10.
  TrackBarVolume->SetRange(0, 10);
  TrackBarVolume->SetPosition(7);
  ProgressBarWork = Place<TProgressBar>(this, Controls, "ProgressBarWork", 8, 70, 176, 18);
  ProgressBarWork->SetPosition(35);
  ScrollBarValue = Place<TScrollBar>(this, Controls, "ScrollBarValue", 8, 100, 176, 17);
  ScrollBarValue->SetParams(25, 0, 100);
  ScrollBarValue->SetLargeChange(10);
  // Connected after SetParams, because the handler writes to LabelValue, which is created only on
  // the next line.
  ScrollBarValue->OnChange = Bind(this, &TDemoForm::ScrollBarValueChange);
  LabelValue = Place<TLabel>(this, Controls, "LabelValue", 8, 124, 100, 17);
  LabelValue->SetTransparent(true);
  // Called by hand to give the label its first text, "Value: 25".
  ScrollBarValueChange(ScrollBarValue);
  auto* Play = Place<TButton>(this, Controls, "ButtonPlay", 8, 146, 80, 25);
  Play->SetAction(ActionPlay);
  auto* Clear = Place<TButton>(this, Controls, "ButtonClear", 96, 146, 88, 25);
  Clear->SetAction(ActionClear);
  auto* Swatch = Place<TShape>(this, this, "ShapeLevel", 396, 354, 400, 20);
  Swatch->SetAnchors({akLeft, akTop, akRight});
  Swatch->GetBrush()->SetColor(clGreen);
  Swatch->SetHint("The level of the last block");
  Swatch->SetShowHint(true);
}

// Asks the memo for its state instead of following its changes, so typing, clearing and filling it
// in code are all covered. Actions other than ActionClear pass through untouched, and Handled
// keeps the value it came with.
void TDemoForm::ActionListUpdate(TBasicAction* Action, bool& Handled) {
  if (Action == ActionClear) ActionClear->SetEnabled(MemoNotes->GetLines()->GetCount() > 0);
  (void)Handled;
}

void TDemoForm::ActionPlayExecute(TObject*) {
  // Toggles the timer, then reads the new state back for the message: the first use turns it on
  // and says "Playing", the next says "Stopped".
  TimerProgress->SetEnabled(!TimerProgress->GetEnabled());
  Say(TimerProgress->GetEnabled() ? "Playing" : "Stopped");
}

void TDemoForm::ActionClearExecute(TObject*) {
  // Leaves the memo without lines, so the next ActionListUpdate disables this action.
  MemoNotes->Clear();
  Say("Notes cleared");
}

void TDemoForm::TimerProgressTimer(TObject*) {
  int P = ProgressBarWork->GetPosition() + 5;
  // The bar shows 100 for one tick before it wraps: 95 becomes 100, then 105 is over the limit and
  // gives 0.
  ProgressBarWork->SetPosition(P > 100 ? 0 : P);
}

// Reads the scroll bar directly and ignores the sender, which lets BuildRightColumn call it too.
void TDemoForm::ScrollBarValueChange(TObject*) {
  LabelValue->SetCaption("Value: " + std::to_string(ScrollBarValue->GetPosition()));
}

void TDemoForm::ListViewFilesColumnClick(TObject*, TListColumn* Column) {
  int Col = Column->GetIndex();
  ListViewFiles->CustomSort(
      [Col](TListItem* A, TListItem* B, std::intptr_t) {
        // Column 0 is the caption, column 1 the sub-item 0. The keys are compared as text, which
        // also puts the lengths in order because their fields have equal widths: "0:00:12.500"
        // comes before "0:01:05.250".
        auto Key = [Col](TListItem* I) { return Col == 0 ? I->GetCaption() : I->GetSubItems()->GetStrings(Col - 1); };
        return AnsiCompareText(Key(A), Key(B));
      },
      0);
  Say("Sorted by " + Column->GetCaption());
}

void TDemoForm::PaintBoxWavePaint(TObject*) {
  TCanvas* C = PaintBoxWave->GetCanvas();
  RECT R = PaintBoxWave->GetClientRect();
  C->GetBrush()->SetColor(clBlack);
  C->FillRect(R);
  C->GetPen()->SetColor(RGB(102, 255, 102));
  // The wave swings around the middle and stays 4 pixels clear of the edges. With a height of 100,
  // Mid is 50, the swing at most 46 and y runs between 4 and 96.
  int Mid = R.bottom / 2;
  C->MoveTo(0, Mid);
  for (int X = 0; X < R.right; ++X) {
    double T = X / 12.0;
    // A fast sine multiplied by one seven times slower, which makes the wave swell and fade. At X
    // = 0 it is zero, so the line begins where MoveTo put the pen.
    C->LineTo(X, Mid - static_cast<int>(std::sin(T) * std::sin(T / 7.0) * (Mid - 4)));
  }
}

// The two leading spaces match the first caption, "  Ready", and keep the text off the panel's
// left edge.
void TDemoForm::Say(const std::string& Text) { PanelStatus->SetCaption("  " + Text); }
