/*
 * Builds the analysis window: a settings strip on top and a view that fills the rest. A change in
 * either list, and showing the window, run ApplyAnalysisSettings, which copies the lists into the
 * view and asks the main window for data. Mouse movement over the view comes back as a pair of
 * values for the two readouts. Closing resets the readouts and keeps the window's place.
 */
#include "app/dialogs/FreAnalysisForm.h"

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "engine/analysis/TAudioVisualization2.h"
#include "framework/Conversions.h"
#include "framework/Font.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"

TFreAnalysisForm* FreAnalysisFormInstance = nullptr;

TFreAnalysisForm::TFreAnalysisForm(TComponent* AOwner) : TToolWindowForm(AOwner) {
  SetCaption("Frequency Analysis");
  SetFormStyle(fsStayOnTop);
  SetBorderIcons({biSystemMenu});
  GetFont()->SetName("Tahoma");
  GetFont()->SetSize(8);
  SetStoredPlace(FreAnalysisFormPlace);
  // GlobalVarsRecord is dereferenced unchecked, so the settings record must exist before this
  // window is created.
  const TGlobalVars& G = *GlobalVarsRecord;
  TFreAnalysisForm::SetBounds(G.FreAnalysisFormLeft, G.FreAnalysisFormTop, G.FreAnalysisFormWidth,
                              G.FreAnalysisFormHeight);

  PanelSettings = TPanel::Create(this);
  PanelSettings->SetParent(this);
  PanelSettings->SetHeight(30);
  PanelSettings->SetAlign(alTop);
  PanelSettings->SetBevelOuter(bvNone);
  LabelFFTSize = AddControl<TLabel>(this, PanelSettings, 8, 8, 50, 14, "FFT Size:");
  ComboBoxFFTSize = AddControl<TComboBox>(this, PanelSettings, 60, 4, 64, 21);
  ComboBoxFFTSize->SetStyle(csDropDownList);
  for (const char* Size : {"256", "1024", "4096"}) ComboBoxFFTSize->GetItems()->Add(Size);
  // Starts at "1024". The index is set before OnChange is attached, so this choice can't run
  // ApplyAnalysisSettings while AudioVisualization is still null.
  ComboBoxFFTSize->SetItemIndex(1);
  ComboBoxFFTSize->OnChange = Bind(this, &TFreAnalysisForm::ComboBoxFFTSizeClick);
  LabelViewType = AddControl<TLabel>(this, PanelSettings, 136, 8, 32, 14, "Type:");
  ComboBoxViewType = AddControl<TComboBox>(this, PanelSettings, 170, 4, 96, 21);
  ComboBoxViewType->SetStyle(csDropDownList);
  for (const char* Type : {"Analog", "Linear", "Normal", "Fire", "Glass", "Kryptonite"})
    ComboBoxViewType->GetItems()->Add(Type);
  ComboBoxViewType->SetItemIndex(0);
  ComboBoxViewType->OnChange = Bind(this, &TFreAnalysisForm::ComboBoxViewTypeClick);
  LabelFreqCaption = AddControl<TLabel>(this, PanelSettings, 282, 8, 30, 14, "Freq:");
  LabelFreq = AddControl<TLabel>(this, PanelSettings, 314, 8, 80, 14, "0 Hz");
  LabelValueCaption = AddControl<TLabel>(this, PanelSettings, 400, 8, 36, 14, "Value:");
  LabelValue = AddControl<TLabel>(this, PanelSettings, 440, 8, 70, 14, "0 dB");

  // Before the view gets its own small font, which it keeps.
  ApplyHintFont(this);

  AudioVisualization = TAudioVisualization2::Create(this);
  AudioVisualization->SetParent(this);
  AudioVisualization->SetAlign(alClient);
  AudioVisualization->GetFont()->SetName("Tahoma");
  AudioVisualization->GetFont()->SetSize(7);
  AudioVisualization->OnMouseMove = Bind(this, &TFreAnalysisForm::AudioVisualizationMouseMove);

  OnShow = Bind(this, &TFreAnalysisForm::FormShow);
  OnClose = Bind(this, &TFreAnalysisForm::FormClose);
}

TFreAnalysisForm::~TFreAnalysisForm() {
  // Clears the global pointer only if it names this window, so destroying another instance leaves
  // it alone.
  if (FreAnalysisFormInstance == this) FreAnalysisFormInstance = nullptr;
}

void TFreAnalysisForm::ApplyAnalysisSettings() {
  // A list without a selection reports -1, which becomes type 0, "Analog".
  AudioVisualization->SetVisType(std::max(0, ComboBoxViewType->GetItemIndex()));
  AudioVisualization->SetWindowFFTType(0);
  // The size is taken from the item's text and not its index, so the items must stay plain whole
  // numbers.
  AudioVisualization->SetWindowArraySize(StrToInt(ComboBoxFFTSize->GetText()));
  // The view gets its type and size before the data is fed. Without a main window the settings
  // still apply, but no new picture is asked for.
  if (MainFormInstance) MainFormInstance->FeedFrequencyAnalysis();
}

void TFreAnalysisForm::FormShow(TObject*) { ApplyAnalysisSettings(); }

void TFreAnalysisForm::FormClose(TObject*, TCloseAction&) {
  LabelFreq->SetCaption(Format("%d hz", {0}));
  LabelValue->SetCaption(Format("%d dB", {0}));
  KeepPlace();
}

void TFreAnalysisForm::AudioVisualizationMouseMove(TObject*, int, int, int XValue, int YValue) {
  LabelValue->SetCaption(Format("%d dB", {YValue}));
  // For view type 0 the horizontal value is shown as a sample position, for the other types as a
  // frequency in hertz.
  LabelFreq->SetCaption(Format(AudioVisualization->GetVisType() == 0 ? "%d smpl" : "%d hz", {XValue}));
}
