// The bar's layout in an INI-style store: view, styles, items and groups with
// their links, and the bar's style slots.
#include <algorithm>
#include <cctype>
#include <string>

#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/Graphic.h"
#include "framework/Icon.h"
#include "framework/JpegImage.h"
#include "framework/MemoryStreams.h"
#include "framework/StringLists.h"
#include "suite/navbar/NavBar.h"

namespace {
// The keys run in step with BarStyleSlots: entry K here names the style kept in slot
// BarStyleSlots[K]. Entry 4, "StyleDropTargetGroupStyleIndex", goes with slot 2, for example. A
// change to one table needs the same change at the same place in the other, and a renamed key is
// no longer found in layouts already stored.
const char* const BarStyleKeys[8] = {"StyleBackgroundStyleIndex",
                                     "StyleButtonStyleIndex",
                                     "StyleButtonHotTrackedStyleIndex",
                                     "StyleButtonPressedStyleIndex",
                                     "StyleDropTargetGroupStyleIndex",
                                     "StyleDropTargetLinkStyleIndex",
                                     "StyleHintStyleIndex",
                                     "StyleNavigationPaneHeaderStyleIndex"};
// The slot numbers are those that GetBarStyle and SetBarStyle take. They follow the order of the
// keys, not their own, which is why they jump.
const int BarStyleSlots[8] = {0, 4, 5, 6, 2, 3, 1, 7};
const char* const ItemStyleKeys[4] = {"StyleStyleIndex", "StyleDisabledStyleIndex", "StyleHotTrackedStyleIndex",
                                      "StylePressedStyleIndex"};
// Slots and keys happen to agree here, yet both loops still go through the table, as they do for
// groups and the bar.
const int ItemStyleSlots[4] = {0, 1, 2, 3};
const char* const GroupStyleKeys[5] = {"StyleBackgroundStyleIndex", "StyleHeaderStyleIndex",
                                       "StyleHeaderActiveStyleIndex", "StyleHeaderHotTrackedStyleIndex",
                                       "StyleHeaderPressedStyleIndex"};
// Slots 1, 4 and 5 have no key in GroupStyleKeys, so a group style held in one of them is neither
// stored nor restored here.
const int GroupStyleSlots[5] = {0, 2, 3, 6, 7};

// Numbers count from 0, so Section("Item", 3) gives "Item3". Save and load both build their
// section names here, and IsLayoutSection has to recognise the same shape.
std::string Section(const char* Prefix, int N) { return Prefix + std::to_string(N); }

// "Layout", or one of the prefixes followed by digits alone: other sections of
// a shared store are not ours to erase.
bool IsLayoutSection(const std::string& Name) {
  // The comparison minds letter case and wants the whole name, so "Layout2" is not taken for ours.
  if (Name == "Layout") return true;
  for (const char* P : {"Group", "Item", "Style"}) {
    std::string Prefix = P;
    // A bare prefix is refused as well: "Item" has no number, so the loop below would find no
    // character to object to and would accept it.
    if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0) continue;
    bool Digits = true;
    // "Item12" passes. "Items" fails at the "s", and "Item1a" fails at the "a" even though a digit
    // comes first.
    for (size_t I = Prefix.size(); I < Name.size(); ++I)
      Digits &= std::isdigit(static_cast<unsigned char>(Name[I])) != 0;
    if (Digits) return true;
  }
  // A false answer protects the section, since the save erases just the names accepted here.
  return false;
}

// Two capital hex digits per byte, high half first, so 0xAF becomes "AF" and the text is twice as
// long as the data. That lets binary pictures sit in a text value.
std::string ToHex(const std::vector<std::uint8_t>& Bytes) {
  static const char D[] = "0123456789ABCDEF";
  std::string S;
  for (std::uint8_t B : Bytes) {
    S += D[B >> 4];
    S += D[B & 15];
  }
  return S;
}

// The reverse of ToHex, which also takes small letters. False means the text is malformed, and
// Bytes may then hold the part read before the bad character, so a caller must not use it. Empty
// text counts as well formed and gives no bytes.
bool FromHex(const std::string& S, std::vector<std::uint8_t>& Bytes) {
  if (S.size() % 2) return false;
  // Gives 0 to 15 for a hex digit and -1 for anything else, which the loop below takes as the sign
  // to stop.
  auto V = [](char C) {
    if (C >= '0' && C <= '9') return C - '0';
    C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
  };
  Bytes.clear();
  for (size_t I = 0; I < S.size(); I += 2) {
    int Hi = V(S[I]), Lo = V(S[I + 1]);
    if (Hi < 0 || Lo < 0) return false;
    // For "7F" Hi is 7 and Lo is 15, which makes 7 * 16 + 15 = 127.
    Bytes.push_back(static_cast<std::uint8_t>(Hi * 16 + Lo));
  }
  return true;
}

// Styles are stored as positions in the repository, so an index means something just as long as
// the "Style" sections were written from the same repository in the same order.
int RepositoryIndex(TdxNavBarStyleRepository* R, TdxNavBarStyleItem* Item) { return Item ? R->IndexOf(Item) : -1; }

// Writes the values the style marks as assigned and leaves the others out. LoadStyle falls back on
// the style's own value for a missing key, so an unassigned value is not pinned to whatever it was
// at the time of saving.
void SaveStyle(TCustomIniFile* Ini, const std::string& S, TdxNavBarStyleItem* Item) {
  TdxNavBarStyle* St = Item->GetStyle();
  TdxBarStyleAssignedValues A = St->GetAssignedValues();
  if (A.Contains(savBackColor)) Ini->WriteInteger(S, "BackColor", St->GetBackColor());
  if (A.Contains(savBackColor2)) Ini->WriteInteger(S, "BackColor2", St->GetBackColor2());
  if (A.Contains(savAlphaBlending)) Ini->WriteInteger(S, "AlphaBlending", St->GetAlphaBlending());
  if (A.Contains(savAlphaBlending2)) Ini->WriteInteger(S, "AlphaBlending2", St->GetAlphaBlending2());
  // The font counts as one assigned value, so its keys are written together or not at all.
  if (A.Contains(savFont)) {
    TFont* F = St->GetFont();
    Ini->WriteInteger(S, "FontCharset", F->GetCharset());
    Ini->WriteInteger(S, "FontColor", F->GetColor());
    Ini->WriteInteger(S, "FontHeight", F->GetHeight());
    Ini->WriteString(S, "FontName", F->GetName());
    Ini->WriteInteger(S, "FontPitch", F->GetPitch());
    Ini->WriteInteger(S, "FontSize", F->GetSize());
    Ini->WriteBool(S, "FontStyleBold", F->GetStyle().Contains(fsBold));
    Ini->WriteBool(S, "FontStyleItalic", F->GetStyle().Contains(fsItalic));
    Ini->WriteBool(S, "FontStyleUnderline", F->GetStyle().Contains(fsUnderline));
    Ini->WriteBool(S, "FontStyleStrikeOut", F->GetStyle().Contains(fsStrikeOut));
  }
  if (A.Contains(savGradientMode)) Ini->WriteInteger(S, "GradientMode", St->GetGradientMode());
  TGraphic* G = St->GetImage()->GetGraphic();
  // An assigned but empty picture writes neither key, and the load then leaves the picture alone.
  if (A.Contains(savImage) && G && !G->GetEmpty()) {
    TOwned<TMemoryStream> M(TMemoryStream::Create());
    G->SaveToStream(M.get());
    // P points into the stream's own buffer. The bytes are copied into the vector while M is still
    // alive.
    const auto* P = static_cast<const std::uint8_t*>(M->GetMemory());
    // The class name goes in beside the data because the load must create the right kind of
    // picture before it can read the bytes.
    Ini->WriteString(S, "ImageClass", G->ClassName());
    Ini->WriteString(S, "Image", ToHex(std::vector<std::uint8_t>(P, P + M->GetSize())));
  }
  if (A.Contains(savHAlignment)) Ini->WriteInteger(S, "HAlignment", St->GetHAlignment());
  if (A.Contains(savVAlignment)) Ini->WriteInteger(S, "VAlignment", St->GetVAlignment());
  Ini->WriteInteger(S, "Tag", static_cast<int>(Item->GetTag()));
}

// Each read passes the present value as its default, so a key missing from the store leaves that
// value as it was. Numbers from the store are forced into range before they are cast to the
// narrower types.
void LoadStyle(TCustomIniFile* Ini, const std::string& S, TdxNavBarStyleItem* Item) {
  TdxNavBarStyle* St = Item->GetStyle();
  St->SetBackColor(Ini->ReadInteger(S, "BackColor", St->GetBackColor()));
  St->SetBackColor2(Ini->ReadInteger(S, "BackColor2", St->GetBackColor2()));
  // The cast keeps the low eight bits: a stored 300 would come out as 44.
  St->SetAlphaBlending(static_cast<std::uint8_t>(Ini->ReadInteger(S, "AlphaBlending", St->GetAlphaBlending())));
  St->SetAlphaBlending2(static_cast<std::uint8_t>(Ini->ReadInteger(S, "AlphaBlending2", St->GetAlphaBlending2())));
  // The mask folds any number into 0 to 3, so a stored 5 becomes 1. The alignments below are
  // clamped instead, so there a 5 becomes 2 and a -1 becomes 0.
  St->SetGradientMode(
      static_cast<TdxBarStyleGradientMode>(Ini->ReadInteger(S, "GradientMode", St->GetGradientMode()) & 3));
  St->SetHAlignment(
      static_cast<TdxBarStyleHAlignment>(std::clamp(Ini->ReadInteger(S, "HAlignment", St->GetHAlignment()), 0, 2)));
  St->SetVAlignment(
      static_cast<TdxBarStyleVAlignment>(std::clamp(Ini->ReadInteger(S, "VAlignment", St->GetVAlignment()), 0, 2)));
  // Each font key on its own: a missing one keeps what the font has. A style
  // read as true is added; false takes none away.
  TFont* F = St->GetFont();
  F->SetCharset(static_cast<TFontCharset>(Ini->ReadInteger(S, "FontCharset", F->GetCharset())));
  F->SetColor(Ini->ReadInteger(S, "FontColor", F->GetColor()));
  F->SetHeight(Ini->ReadInteger(S, "FontHeight", F->GetHeight()));
  F->SetName(Ini->ReadString(S, "FontName", F->GetName()));
  F->SetPitch(static_cast<TFontPitch>(std::clamp(Ini->ReadInteger(S, "FontPitch", F->GetPitch()), 0, 2)));
  // A size is a height rounded: the height stands unless another size is stored.
  if (const int Size = Ini->ReadInteger(S, "FontSize", F->GetSize()); Size != F->GetSize()) F->SetSize(Size);
  // Starts from the styles the font already has and sets them once at the end, so the font is not
  // changed once per key.
  TFontStyles Styles = F->GetStyle();
  const std::pair<const char*, TFontStyle> Keys[] = {{"FontStyleBold", fsBold},
                                                     {"FontStyleItalic", fsItalic},
                                                     {"FontStyleUnderline", fsUnderline},
                                                     {"FontStyleStrikeOut", fsStrikeOut}};
  for (auto& [Key, Style] : Keys)
    if (Ini->ReadBool(S, Key, false)) Styles.Include(Style);
  F->SetStyle(Styles);
  // Without this key the style keeps the picture it has.
  if (Ini->ValueExists(S, "Image")) {
    std::vector<std::uint8_t> Bytes;
    // The framework's pictures are known by name, as stored layouts name them.
    RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TJPEGImage::StaticClass()});
    // The lookup goes by registered name, so the registration above has to come first. A name that
    // is not known gives null and the picture is skipped.
    TClass C = GetClass(Ini->ReadString(S, "ImageClass", ""));
    // Only picture classes, and only well-formed data, may replace the image.
    if (C && C->InheritsFrom(TGraphic::StaticClass()) && FromHex(Ini->ReadString(S, "Image", ""), Bytes)) {
      // The cast holds because InheritsFrom was tested first. This function owns the new picture
      // until the Free below.
      TGraphic* G = static_cast<TGraphic*>(C->CreateInstance());
      // A picture that cannot be read is dropped quietly and the rest of the layout still loads.
      // When LoadFromStream throws, SetGraphic is not reached, so the old picture stays. Free
      // comes after the handler and so runs either way.
      try {
        TOwned<TMemoryStream> M(TMemoryStream::Create());
        M->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        // Writing leaves the position at the end of the data, and LoadFromStream would find
        // nothing there to read.
        M->SetPosition(0);
        G->LoadFromStream(M.get());
        St->GetImage()->SetGraphic(G);
      } catch (...) {
      }
      Free(G);
    }
  }
  Item->SetTag(Ini->ReadInteger(S, "Tag", static_cast<int>(Item->GetTag())));
}

// An index into the repository, or null when it is not one: such a key is skipped.
TdxNavBarStyleItem* StyleAt(TdxNavBarStyleRepository* R, TCustomIniFile* Ini, const std::string& S, const char* Key) {
  // The default of 0 is itself a possible index, so callers ask ValueExists first. Otherwise a
  // missing key would pick the first style.
  int I = Ini->ReadInteger(S, Key, 0);
  return I >= 0 && I < R->Count() ? R->Items(I) : nullptr;
}

// Matches a stored entry to one already in the bar, so that loading updates it instead of adding a
// second. The name decides first. Without a match by name, the first entry with the same caption
// is taken, and failing that a new one is added. An empty name or caption is not used for
// matching, since it would fit any entry without one.
template <class T, class C>
T* FindOrAdd(C* Collection, const std::string& Name, const std::string& Caption) {
  if (!Name.empty())
    if (auto* F = Collection->ItemByName(Name)) return static_cast<T*>(F);
  if (!Caption.empty())
    for (int I = 0; I < Collection->Count(); ++I)
      if (Collection->Items(I)->GetCaption() == Caption) return Collection->Items(I);
  return Collection->Add();
}
}  // namespace

// Clears the layout sections of an earlier save, then writes the present state. Without the
// clearing, a bar that went from five items to three would leave "Item3" and "Item4" behind. The
// section names are gathered in a list first, so erasing does not disturb the listing.
void TdxCustomNavBar::SaveLayoutToIniFile(TCustomIniFile* Ini, bool SaveStyles) {
  TOwned<TStringList> Sections(TStringList::Create());
  Ini->ReadSections(Sections.get());
  for (int I = 0; I < Sections->GetCount(); ++I)
    if (IsLayoutSection(Sections->GetStrings(I))) Ini->EraseSection(Sections->GetStrings(I));
  Ini->WriteInteger("Layout", "View", FView);
  TdxNavBarStyleRepository* R = FOptionsStyle->GetCustomStyleRepository();
  // "StyleCount" is written even when it is 0. Its presence tells the load that styles were saved
  // and that the repository is to be replaced.
  if (SaveStyles) {
    Ini->WriteInteger("Layout", "StyleCount", R->Count());
    for (int I = 0; I < R->Count(); ++I) SaveStyle(Ini, Section("Style", I), R->Items(I));
  }
  // With no styles stored there is nothing an index could point to, so the style index keys of
  // items, groups and bar are left out too.
  bool Styles = SaveStyles && R->Count() > 0;
  Ini->WriteInteger("Layout", "ItemCount", FItems->Count());
  for (int I = 0; I < FItems->Count(); ++I) {
    TdxNavBarItem* It = FItems->Items(I);
    std::string S = Section("Item", I);
    Ini->WriteString(S, "Caption", It->GetCaption());
    Ini->WriteBool(S, "Enabled", It->GetEnabled());
    Ini->WriteString(S, "Hint", It->GetHint());
    Ini->WriteInteger(S, "LargeImageIndex", It->GetLargeImageIndex());
    Ini->WriteString(S, "Name", It->GetName());
    Ini->WriteInteger(S, "SmallImageIndex", It->GetSmallImageIndex());
    // An empty slot writes no key, and the load leaves a slot without a key untouched.
    if (Styles)
      for (int K = 0; K < 4; ++K)
        if (TdxNavBarStyleItem* St = It->GetStyle(ItemStyleSlots[K]))
          Ini->WriteInteger(S, ItemStyleKeys[K], RepositoryIndex(R, St));
    Ini->WriteInteger(S, "Tag", static_cast<int>(It->GetTag()));
    Ini->WriteBool(S, "Visible", It->GetVisible());
  }
  Ini->WriteInteger("Layout", "GroupCount", FGroups->Count());
  for (int I = 0; I < FGroups->Count(); ++I) {
    TdxNavBarGroup* G = FGroups->Items(I);
    std::string S = Section("Group", I);
    Ini->WriteString(S, "Caption", G->GetCaption());
    Ini->WriteBool(S, "Expanded", G->GetExpanded());
    Ini->WriteString(S, "Hint", G->GetHint());
    Ini->WriteInteger(S, "LargeImageIndex", G->GetLargeImageIndex());
    Ini->WriteInteger(S, "LinkCount", G->LinkCount());
    // Links are stored as positions in the item list. A link without an item writes no key but
    // still counts in "LinkCount": with three links of which the second has no item,
    // "Link1ItemIndex" is missing, and the load skips that number.
    for (int K = 0; K < G->LinkCount(); ++K)
      if (TdxNavBarItem* It = G->Links(K)->GetItem())
        Ini->WriteInteger(S, "Link" + std::to_string(K) + "ItemIndex", FItems->IndexOf(It));
    Ini->WriteBool(S, "LinksUseSmallImages", G->GetLinksUseSmallImages());
    Ini->WriteString(S, "Name", G->GetName());
    Ini->WriteInteger(S, "SelectedLinkIndex", G->GetSelectedLinkIndex());
    Ini->WriteBool(S, "ShowControl", G->GetShowControl());
    Ini->WriteBool(S, "ShowAsIconView", G->GetShowAsIconView());
    Ini->WriteBool(S, "ShowExpandButton", G->GetShowExpandButton());
    Ini->WriteInteger(S, "SmallImageIndex", G->GetSmallImageIndex());
    if (Styles)
      for (int K = 0; K < 5; ++K)
        if (TdxNavBarStyleItem* St = G->GetStyle(GroupStyleSlots[K]))
          Ini->WriteInteger(S, GroupStyleKeys[K], RepositoryIndex(R, St));
    Ini->WriteInteger(S, "Tag", static_cast<int>(G->GetTag()));
    Ini->WriteInteger(S, "TopVisibleLinkIndex", G->GetTopVisibleLinkIndex());
    Ini->WriteBool(S, "UseSmallImages", G->GetUseSmallImages());
    Ini->WriteBool(S, "Visible", G->GetVisible());
    Ini->WriteBool(S, "UseControl", G->GetUseControl());
    // A control is stored by name alone, not by its contents. The load looks for a component of
    // that name at the group's owner.
    if (G->GetUseControl()) {
      Ini->WriteBool(S, "ShowControl", G->GetShowControl());
      if (G->GetControl()) Ini->WriteString(S, "ControlName", G->GetControl()->GetName());
    }
  }
  // The bar's own styles go into "Layout", as there is just one set of them.
  if (Styles)
    for (int K = 0; K < 8; ++K)
      if (TdxNavBarStyleItem* St = GetBarStyle(BarStyleSlots[K]))
        Ini->WriteInteger("Layout", BarStyleKeys[K], RepositoryIndex(R, St));
  Ini->WriteInteger("Layout", "ActiveGroup", GetActiveGroupIndex());
  Ini->WriteInteger("Layout", "NavigationPaneMaxVisibleGroups", GetNavigationPaneMaxVisibleGroups());
}

// Works in order of dependence: styles first, because items, groups and the bar point to them by
// index, then items, because links point to them, then groups. Entries of the bar that the store
// does not mention are kept, and a missing key mostly leaves the present value. Updates are held
// back throughout and released on failure too, but a load that throws halfway does not undo what
// it has already set.
void TdxCustomNavBar::LoadLayoutFromIniFile(TCustomIniFile* Ini, bool LoadStyles) {
  BeginUpdate();
  try {
    SetView(Ini->ReadInteger("Layout", "View", FView));
    TdxNavBarStyleRepository* R = FOptionsStyle->GetCustomStyleRepository();
    // A store saved without styles lacks this key, and the repository then stays as it is. With
    // the key present it is emptied first, so the new styles get the indices 0, 1, 2 and so on
    // that the stored keys refer to.
    if (LoadStyles && Ini->ValueExists("Layout", "StyleCount")) {
      R->RemoveAll();
      int N = Ini->ReadInteger("Layout", "StyleCount", 0);
      for (int I = 0; I < N; ++I) LoadStyle(Ini, Section("Style", I), R->Add());
    }
    bool Styles = LoadStyles && R->Count() > 0;
    if (Ini->ValueExists("Layout", "ItemCount")) {
      int N = Ini->ReadInteger("Layout", "ItemCount", 0);
      // Each section is read on its own: the name and caption find the item, and the setters then
      // change what the store holds for it.
      for (int I = 0; I < N; ++I) {
        std::string S = Section("Item", I);
        auto* It =
            FindOrAdd<TdxNavBarItem>(FItems.get(), Ini->ReadString(S, "Name", ""), Ini->ReadString(S, "Caption", ""));
        It->SetCaption(Ini->ReadString(S, "Caption", It->GetCaption()));
        It->SetEnabled(Ini->ReadBool(S, "Enabled", It->GetEnabled()));
        It->SetHint(Ini->ReadString(S, "Hint", It->GetHint()));
        It->SetLargeImageIndex(Ini->ReadInteger(S, "LargeImageIndex", It->GetLargeImageIndex()));
        It->SetSmallImageIndex(Ini->ReadInteger(S, "SmallImageIndex", It->GetSmallImageIndex()));
        if (Styles)
          for (int K = 0; K < 4; ++K)
            if (Ini->ValueExists(S, ItemStyleKeys[K]))
              if (TdxNavBarStyleItem* St = StyleAt(R, Ini, S, ItemStyleKeys[K])) It->SetStyle(ItemStyleSlots[K], St);
        It->SetTag(Ini->ReadInteger(S, "Tag", static_cast<int>(It->GetTag())));
        It->SetVisible(Ini->ReadBool(S, "Visible", It->GetVisible()));
      }
    }
    if (Ini->ValueExists("Layout", "GroupCount")) {
      // Remembers which control came from which group. The controls are all taken off before any
      // group is read, because the store may give a control to another group than the one holding
      // it now.
      std::vector<std::pair<TdxNavBarGroup*, TdxNavBarGroupControl*>> Controls;
      for (int I = 0; I < FGroups->Count(); ++I) {
        TdxNavBarGroup* G = FGroups->Items(I);
        if (G->GetUseControl() && G->GetControl()) {
          Controls.push_back({G, G->GetControl()});
          G->DetachControl();
        }
      }
      // Every control taken off its group goes back to it, or is freed, however the load ends.
      auto GiveBack = [&Controls] {
        // A control returns to its old group if that group still wants one and has none. If the
        // store turned the group's control off or gave it another, the old control has no place
        // left and is freed.
        for (auto& [G, C] : Controls) {
          if (G->GetUseControl() && !G->GetControl())
            G->AttachControl(C);
          else
            Free(C);
        }
        // Empties the list because the pointers in it have been handed on or freed.
        Controls.clear();
      };
      try {
        int N = Ini->ReadInteger("Layout", "GroupCount", 0);
        for (int I = 0; I < N; ++I) {
          std::string S = Section("Group", I);
          auto* G = FindOrAdd<TdxNavBarGroup>(FGroups.get(), Ini->ReadString(S, "Name", ""),
                                              Ini->ReadString(S, "Caption", ""));
          G->SetCaption(Ini->ReadString(S, "Caption", G->GetCaption()));
          G->SetExpanded(Ini->ReadBool(S, "Expanded", G->GetExpanded()));
          G->SetHint(Ini->ReadString(S, "Hint", G->GetHint()));
          G->SetLargeImageIndex(Ini->ReadInteger(S, "LargeImageIndex", G->GetLargeImageIndex()));
          G->SetLinksUseSmallImages(Ini->ReadBool(S, "LinksUseSmallImages", G->GetLinksUseSmallImages()));
          // The links are rebuilt from the store, not merged. "LinkCount" defaults to 0, so a
          // group section without it leaves the group with no links, unlike the other keys, which
          // keep the present value.
          G->ClearLinks();
          int Links = Ini->ReadInteger(S, "LinkCount", 0);
          for (int K = 0; K < Links; ++K) {
            int Index = Ini->ReadInteger(S, "Link" + std::to_string(K) + "ItemIndex", -1);
            // A missing or outdated index is skipped, so the group may end up with fewer links
            // than "LinkCount" says.
            if (Index >= 0 && Index < FItems->Count()) G->CreateLink(FItems->Items(Index));
          }
          // Has to follow the creation of the links, as the index counts among them. The same
          // holds for "TopVisibleLinkIndex" below.
          G->SetSelectedLinkIndex(Ini->ReadInteger(S, "SelectedLinkIndex", G->GetSelectedLinkIndex()));
          G->SetShowAsIconView(Ini->ReadBool(S, "ShowAsIconView", G->GetShowAsIconView()));
          G->SetShowExpandButton(Ini->ReadBool(S, "ShowExpandButton", G->GetShowExpandButton()));
          G->SetSmallImageIndex(Ini->ReadInteger(S, "SmallImageIndex", G->GetSmallImageIndex()));
          if (Styles)
            for (int K = 0; K < 5; ++K)
              if (Ini->ValueExists(S, GroupStyleKeys[K]))
                if (TdxNavBarStyleItem* St = StyleAt(R, Ini, S, GroupStyleKeys[K])) G->SetStyle(GroupStyleSlots[K], St);
          G->SetTag(Ini->ReadInteger(S, "Tag", static_cast<int>(G->GetTag())));
          G->SetTopVisibleLinkIndex(Ini->ReadInteger(S, "TopVisibleLinkIndex", G->GetTopVisibleLinkIndex()));
          G->SetUseSmallImages(Ini->ReadBool(S, "UseSmallImages", G->GetUseSmallImages()));
          G->SetVisible(Ini->ReadBool(S, "Visible", G->GetVisible()));
          // Tells whether a control from the store was attached to this group, which decides below
          // whether its control flags are cleared.
          bool Took = false;
          if (Ini->ReadBool(S, "UseControl", false)) {
            TComponent* Owner = G->GetOwner();
            const std::string Name = Ini->ReadString(S, "ControlName", "");
            // An unknown name or a component of another class both end as null, and so does a
            // group without an owner. The group then counts as having no stored control.
            auto* C = Owner ? dynamic_cast<TdxNavBarGroupControl*>(Owner->FindComponent(Name)) : nullptr;
            if (C) {
              G->AttachControl(C);
              G->GetOptionsGroupControl()->StoreControlFlags(true, Ini->ReadBool(S, "ShowControl", true));
              // The control now belongs to this group, so it leaves the list. Otherwise GiveBack
              // would attach it a second time or free it while in use.
              std::erase_if(Controls, [C](auto& P) { return P.second == C; });
              Took = true;
            }
          }
          // Clearing the flags also makes GetUseControl false, if the flags are what it reads, so
          // GiveBack does not put the old control back.
          if (!Took && !G->GetControl()) G->GetOptionsGroupControl()->StoreControlFlags(false, false);
          // Puts the groups in stored order. With B, X, A in the bar and A, B in the store, A
          // moves to 0 and B to 1, and X ends up last.
          G->MoveToIndex(I);
        }
      } catch (...) {
        // The controls are settled before the error goes on, as nothing else keeps track of them
        // once this block is left.
        GiveBack();
        throw;
      }
      GiveBack();
    }
    // Read after the groups were moved, because the index counts in their final order. An index
    // out of range, or a missing key, leaves the active group as it is.
    int Active = Ini->ReadInteger("Layout", "ActiveGroup", -1);
    if (Active >= 0 && Active < FGroups->Count()) SetActiveGroupIndex(Active);
    SetNavigationPaneMaxVisibleGroups(
        Ini->ReadInteger("Layout", "NavigationPaneMaxVisibleGroups", GetNavigationPaneMaxVisibleGroups()));
    if (Styles)
      for (int K = 0; K < 8; ++K)
        if (Ini->ValueExists("Layout", BarStyleKeys[K]))
          if (TdxNavBarStyleItem* St = StyleAt(R, Ini, "Layout", BarStyleKeys[K])) SetBarStyle(BarStyleSlots[K], St);
  } catch (...) {
    // Matches BeginUpdate before the error goes on, or the bar would stay locked against updates.
    EndUpdate();
    throw;
  }
  EndUpdate();
}
