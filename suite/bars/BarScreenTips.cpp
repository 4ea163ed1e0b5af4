/*
 * Holds the stored side of screen tips and the plain text hint. A repository owns the collection
 * of tips, a standard footer and a font for each kind of band; a tip owns its three bands and
 * finds the repository through its collection. Bands own no font but ask the repository, which
 * answers with an assigned font or with one derived from the screen's hint font. The view infos at
 * the end prepare the hint window, and the plain one also measures and paints its text.
 */
#include "suite/bars/BarScreenTips.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Format.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/UniqueNames.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

namespace {
constexpr TColor ScreenTipTextColor = 0x4C4C4C;
}

// ---- bands

TdxBarCustomScreenTipBand::TdxBarCustomScreenTipBand(TdxBarScreenTipBandType AType)
    : FBandType(AType), FGlyph(TBitmap::Create()) {
  FGlyph->SetTransparent(true);
}

TdxBarCustomScreenTipBand::~TdxBarCustomScreenTipBand() = default;

SONVELT_PUBLISHED(TdxBarCustomScreenTipBand, P) {
  P.Object("Glyph", &TdxBarCustomScreenTipBand::GetGlyph);
  P.String("Text", &TdxBarCustomScreenTipBand::GetText, &TdxBarCustomScreenTipBand::SetText);
  P.Enum("TextAlign", &TdxBarCustomScreenTipBand::GetTextAlign, &TdxBarCustomScreenTipBand::SetTextAlign,
         {"stbtaLeft", "stbtaRight"})
      .Default(stbtaRight);
}

// The band type is not copied, so a footer stays a footer whatever it is assigned from. The fields
// are written directly and not through the setters, which gives one DoChange for the whole copy.
void TdxBarCustomScreenTipBand::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TdxBarCustomScreenTipBand*>(Source);
  if (!B) {
    TPersistent::Assign(Source);
    return;
  }
  FText = B->FText;
  FTextAlign = B->FTextAlign;
  FGlyph->Assign(B->FGlyph.get());
  DoChange();
}

// Copies the picture, so the caller keeps its own bitmap. Unlike the other setters it doesn't
// compare first, and reports a change each time.
void TdxBarCustomScreenTipBand::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  DoChange();
}

void TdxBarCustomScreenTipBand::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  DoChange();
}

void TdxBarCustomScreenTipBand::SetTextAlign(TdxBarScreenTipBandTextAlign Value) {
  if (FTextAlign == Value) return;
  FTextAlign = Value;
  DoChange();
}

// Null when the tip stands outside a repository; callers must bring a font of their own then, as
// TdxBarScreenTipViewInfo does.
TFont* TdxBarScreenTipBand::GetFont() const {
  TdxBarScreenTipRepository* R = FTip ? FTip->GetRepository() : nullptr;
  return R ? R->GetBandFont(GetBandType()) : nullptr;
}

TFont* TdxBarScreenTipFooterBand::GetFont() const {
  return FRepository ? FRepository->GetBandFont(stbFooter) : nullptr;
}

// ---- TdxBarScreenTip

SONVELT_PUBLISHED(TdxBarScreenTip, P) {
  P.Object("Header", &TdxBarScreenTip::GetHeader);
  P.Object("Description", &TdxBarScreenTip::GetDescription);
  P.Object("Footer", &TdxBarScreenTip::GetFooter);
  P.Boolean("UseHintAsHeader", &TdxBarScreenTip::GetUseHintAsHeader, &TdxBarScreenTip::SetUseHintAsHeader)
      .Default(false);
  P.Boolean("UseStandardFooter", &TdxBarScreenTip::GetUseStandardFooter, &TdxBarScreenTip::SetUseStandardFooter)
      .Default(false);
  P.Integer("Width", &TdxBarScreenTip::GetWidth, &TdxBarScreenTip::SetWidth).Default(0);
}

TdxBarScreenTip::TdxBarScreenTip(TComponent* AOwner)
    : TcxComponentCollectionItem(AOwner),
      FHeader(TdxBarScreenTipBand::Create(this, stbHeader)),
      FDescription(TdxBarScreenTipBand::Create(this, stbDescription)),
      FFooter(TdxBarScreenTipBand::Create(this, stbFooter)) {}

TdxBarScreenTip::~TdxBarScreenTip() = default;

void TdxBarScreenTip::Assign(TPersistent* Source) {
  auto* T = dynamic_cast<TdxBarScreenTip*>(Source);
  if (!T) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  // The bands copy their contents into the existing objects, so pointers to this tip's bands stay
  // valid. The name is not taken over.
  FHeader->Assign(T->FHeader.get());
  FDescription->Assign(T->FDescription.get());
  FFooter->Assign(T->FFooter.get());
  FUseHintAsHeader = T->FUseHintAsHeader;
  FUseStandardFooter = T->FUseStandardFooter;
  FWidth = T->FWidth;
}

int TdxBarScreenTip::GetRealWidth() const { return GetRealWidthFor(Screen ? Screen->GetPixelsPerInch() : 96); }

// A width that was set is used as it is, without scaling. Zero chooses a default at 96 dpi that
// depends on the description's glyph: 318 without one, 210 with one. At 144 dpi these become 477
// and 315.
int TdxBarScreenTip::GetRealWidthFor(int PixelsPerInch) const {
  if (FWidth != 0) return FWidth;
  return ScaleByPPI(FDescription->GetGlyph()->GetEmpty() ? 318 : 210, PixelsPerInch);
}

std::string TdxBarScreenTip::GetDisplayName() const { return Format("%s - '%s'", {GetName(), FHeader->GetText()}); }

// The header follows the name as long as the two are equal. Renaming Tip1 to Tip2 turns a header
// "Tip1" into "Tip2", but leaves "Save" alone. A new tip has neither name nor header, so its first
// name becomes its header as well.
void TdxBarScreenTip::SetName(const std::string& NewName) {
  std::string Old = GetName();
  // During loading the header is left alone, since a text that happens to equal the old name is
  // stored data. The owner is asked too, as it may be loading while the tip's own state doesn't
  // say so.
  bool Loading =
      GetComponentState().Contains(csLoading) || (GetOwner() && GetOwner()->GetComponentState().Contains(csLoading));
  TcxComponentCollectionItem::SetName(NewName);
  if (!Loading && FHeader->GetText() == Old) FHeader->SetText(NewName);
}

// Null for a tip that is in no collection, or in one of another class.
TdxBarScreenTipRepository* TdxBarScreenTip::GetRepository() const {
  auto* C = dynamic_cast<TdxBarScreenTipCollection*>(GetCollection());
  return C ? C->GetRepository() : nullptr;
}

TcxComponentCollection* TdxBarScreenTip::CollectionOfParent(TComponent* ParentComponent) {
  auto* R = dynamic_cast<TdxBarScreenTipRepository*>(ParentComponent);
  return R ? R->GetItems() : nullptr;
}

// ---- TdxBarScreenTipCollection

TdxBarScreenTipCollection::TdxBarScreenTipCollection(TdxBarScreenTipRepository* ARepository)
    : TcxComponentCollection(ARepository, TdxBarScreenTip::StaticClass()), FRepository(ARepository) {}

// An empty result from MakeUniqueComponentName leaves the item's name as it is. Otherwise SetName
// also fills a header that is still empty.
void TdxBarScreenTipCollection::NameNewItem(TcxComponentCollectionItem* Item) {
  TComponent* Owner = FRepository->GetOwner();
  std::string Name = MakeUniqueComponentName(Owner, FRepository, Item, "TdxBar", "");
  if (!Name.empty()) Item->SetName(Name);
}

// ---- TdxBarScreenTipRepository

SONVELT_PUBLISHED(TdxBarScreenTipRepository, P) {
  P.Set("AssignedFonts", &TdxBarScreenTipRepository::GetAssignedFonts, &TdxBarScreenTipRepository::SetAssignedFonts,
        {"stbHeader", "stbDescription", "stbFooter"})
      .Default(TdxScreenTipRepositoryFonts{});
  // Each font is stored only while its band is in AssignedFonts; a font that merely holds defaults
  // is left out, so the band goes on following the hint font.
  P.Object("DescriptionFont", &TdxBarScreenTipRepository::GetDescriptionFont).Stored([](TdxBarScreenTipRepository* R) {
    return R->GetAssignedFonts().Contains(stbDescription);
  });
  P.Object("FooterFont", &TdxBarScreenTipRepository::GetFooterFont).Stored([](TdxBarScreenTipRepository* R) {
    return R->GetAssignedFonts().Contains(stbFooter);
  });
  P.Object("HeaderFont", &TdxBarScreenTipRepository::GetHeaderFont).Stored([](TdxBarScreenTipRepository* R) {
    return R->GetAssignedFonts().Contains(stbHeader);
  });
  P.Boolean("ShowDescription", &TdxBarScreenTipRepository::GetShowDescription,
            &TdxBarScreenTipRepository::SetShowDescription)
      .Default(true);
  P.Object("StandardFooter", &TdxBarScreenTipRepository::GetStandardFooter);
}

TdxBarScreenTipRepository::TdxBarScreenTipRepository(TComponent* AOwner)
    : TComponent(AOwner),
      FHeaderFont(TFont::Create()),
      FDescriptionFont(TFont::Create()),
      FFooterFont(TFont::Create()),
      FScratchFont(TFont::Create()) {
  FillDefaultFont(FHeaderFont.get(), stbHeader);
  FillDefaultFont(FDescriptionFont.get(), stbDescription);
  FillDefaultFont(FFooterFont.get(), stbFooter);
  // Bound after the defaults are filled in, so that these don't count as assigned. FScratchFont
  // gets no handler, because it never stands for a choice of the user.
  for (TFont* F : {FHeaderFont.get(), FDescriptionFont.get(), FFooterFont.get()})
    F->OnChange = Bind(this, &TdxBarScreenTipRepository::FontChanged);
  FStandardFooter.reset(TdxBarScreenTipFooterBand::Create(this));
  FItems.reset(TdxBarScreenTipCollection::Create(this));
}

TdxBarScreenTipRepository::~TdxBarScreenTipRepository() = default;

void TdxBarScreenTipRepository::Assign(TPersistent* Source) {
  auto* R = dynamic_cast<TdxBarScreenTipRepository*>(Source);
  if (!R) {
    TComponent::Assign(Source);
    return;
  }
  FItems->Assign(R->FItems.get());
  FStandardFooter->Assign(R->FStandardFooter.get());
  FDescriptionFont->Assign(R->FDescriptionFont.get());
  FFooterFont->Assign(R->FFooterFont.get());
  FHeaderFont->Assign(R->FHeaderFont.get());
  // Must come after the fonts: assigning them can run FontChanged, which adds their bands to the
  // set. Copying the set last restores exactly what the source had assigned.
  FAssignedFonts = R->FAssignedFonts;
  FShowDescription = R->FShowDescription;
}

// Gives the font the hint font's face and size with the tips' colour, bold except for the
// description. The handler is taken off meanwhile, or FontChanged would record the defaults as an
// assigned font.
void TdxBarScreenTipRepository::FillDefaultFont(TFont* Font, TdxBarScreenTipBandType Type) const {
  TNotifyEvent Saved = Font->OnChange;
  Font->OnChange = nullptr;
  if (Screen) Font->Assign(Screen->GetHintFont());
  Font->SetColor(ScreenTipTextColor);
  TFontStyles Styles = Font->GetStyle();
  if (Type != stbDescription)
    Styles.Include(fsBold);
  else
    Styles.Exclude(fsBold);
  Font->SetStyle(Styles);
  Font->OnChange = Saved;
}

TFont* TdxBarScreenTipRepository::OwnFont(TdxBarScreenTipBandType Type) const {
  return Type == stbHeader ? FHeaderFont.get() : Type == stbDescription ? FDescriptionFont.get() : FFooterFont.get();
}

// The fonts of all unassigned bands share FScratchFont, so the result holds only until the next
// call: asking for the description turns a header font fetched before into the description's. Copy
// it to keep it. Refilling at each call lets the tips follow a changed hint font.
TFont* TdxBarScreenTipRepository::GetBandFont(TdxBarScreenTipBandType Type) {
  if (FAssignedFonts.Contains(Type)) return OwnFont(Type);
  FillDefaultFont(FScratchFont.get(), Type);
  return FScratchFont.get();
}

void TdxBarScreenTipRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Tips with another owner are passed over, so that Root is handed only the ones it owns.
  for (int I = 0; I < FItems->NumberOfItems(); ++I)
    if (TdxBarScreenTip* Tip = FItems->GetTip(I); Tip->GetOwner() == Root) Proc(Tip);
}

// The setters copy the value and leave it to FontChanged to mark the band as assigned.
void TdxBarScreenTipRepository::SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
void TdxBarScreenTipRepository::SetDescriptionFont(TFont* Value) { FDescriptionFont->Assign(Value); }
void TdxBarScreenTipRepository::SetFooterFont(TFont* Value) { FFooterFont->Assign(Value); }

void TdxBarScreenTipRepository::FontChanged(TObject* Sender) {
  // While loading, a changed font doesn't mark its band; AssignedFonts is published itself and
  // brings the set along.
  if (GetComponentState().Contains(csLoading)) return;
  if (Sender == FHeaderFont.get()) FAssignedFonts.Include(stbHeader);
  if (Sender == FDescriptionFont.get()) FAssignedFonts.Include(stbDescription);
  if (Sender == FFooterFont.get()) FAssignedFonts.Include(stbFooter);
}

// ---- hint view infos

void TdxBarCustomHintViewInfo::PrepareWindow(TdxBarHintWindow* Window) {
  // The kind is set first, so it is already known when HandleNeeded makes the window.
  Window->SetHintKind(GetHintKind());
  Window->HandleNeeded();
}

TdxBarHintViewInfo::TdxBarHintViewInfo(TdxBarManager* AManager, const std::string& Text, const std::string& Suffix,
                                       POINT Position)
    : TdxBarCustomHintViewInfo(AManager), FText(Text.empty() ? std::string() : Text + Suffix), FPosition(Position) {}

// Measures with the font the canvas holds at that moment, so the font has to be in place before.
void TdxBarHintViewInfo::CalcBounds(TcxCanvas* Canvas) {
  if (FText.empty()) {
    SetBoundsRect(RECT{0, 0, 0, 0});
    return;
  }
  RECT WorkArea = NearestWorkArea(FPosition);
  // The work area nearest to the hint's position limits the width. DT_CALCRECT narrows R to the
  // text when it fits on one line and otherwise breaks it and extends R downwards.
  RECT R{0, 0, WorkArea.right - WorkArea.left, 0};
  std::wstring W = Utf8ToWide(FText);
  DrawTextW(Canvas->GetCanvas()->GetHandle(), W.c_str(), static_cast<int>(W.size()), &R,
            DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  SIZE S{R.right - R.left, R.bottom - R.top};
  AddMargins(S);
  SetBoundsRect(RECT{0, 0, S.cx, S.cy});
}

// Takes 3 pixels off each side: bounds of 106 by 19 leave a text area of 100 by 13.
RECT TdxBarHintViewInfo::GetTextRect() const {
  RECT R = GetBounds();
  InflateRect(&R, -3, -3);
  return R;
}

void TdxBarHintViewInfo::Paint(TcxCanvas* Canvas) {
  HDC DC = Canvas->GetCanvas()->GetHandle();
  RECT B = GetBounds();
  DrawEdge(DC, &B, BDR_RAISEDOUTER, BF_RECT);
  RECT T = GetTextRect();
  std::wstring W = Utf8ToWide(FText);
  SetBkMode(DC, TRANSPARENT);
  DrawTextW(DC, W.c_str(), static_cast<int>(W.size()), &T, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
}

void TdxBarHintViewInfo::ApplyFont(TFont* Font) {
  TdxBarManager* M = GetManager();
  if (!M || M->GetUseSystemFont()) {
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    // The status bar font serves as the system font; if Windows doesn't deliver the metrics, the
    // font keeps its face and only gets size 8.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0))
      Font->SetHandle(CreateFontIndirectW(&Metrics.lfStatusFont));
    else
      Font->SetSize(8);
  } else {
    Font->Assign(M->GetFont());
  }
  // Comes last because Assign brings the colour of the manager's font along, and the hint colour
  // has to win.
  if (Screen) Font->SetColor(Screen->GetHintFont()->GetColor());
}

void TdxBarHintViewInfo::PrepareWindow(TdxBarHintWindow* Window) {
  TdxBarCustomHintViewInfo::PrepareWindow(Window);
  Window->SetText(FText);
  // The canvas and the window each have a font of their own, so both are set to keep measuring and
  // painting alike.
  ApplyFont(Window->GetCanvas()->GetFont());
  ApplyFont(Window->GetFont());
  if (Application) Window->SetColor(Application->GetHintColor());
}
