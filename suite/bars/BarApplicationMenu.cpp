/*
 * Computes the layout and keyboard order of an application menu and keeps its buttons in step with
 * the bar buttons they stand for. The free functions work only on the values passed in. Each menu
 * button owns a hidden internal item; a notify list reports changes of the assigned button, and
 * Synchronize copies its properties across. Clicks travel the other way, from the internal item to
 * the assigned button's handler.
 */
#include "suite/bars/BarApplicationMenu.h"

#include "framework/MathUtils.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/ObjectLinks.h"

// A nonzero fixed width wins over the ratio and scales with the text: 150 at text size 16 and
// default 13 gives 185. Otherwise a ratio of 0.4 of content 500 gives 200.
int ApplicationMenuExtraPaneWidth(int FixedWidth, double Ratio, int ContentWidth, int TextSize, int DefaultTextHeight) {
  if (FixedWidth != 0) return DefaultTextHeight > 0 ? MulDiv(FixedWidth, TextSize, DefaultTextHeight) : FixedWidth;
  return static_cast<int>(Round(Ratio * ContentWidth));
}

TdxBarApplicationMenuAreas ApplicationMenuAreas(const RECT& SubMenuItems, const RECT& ClientContent, int ExtraPaneWidth,
                                                bool Customizing) {
  TdxBarApplicationMenuAreas A;
  A.Items = SubMenuItems;
  A.Buttons = RECT{SubMenuItems.left, SubMenuItems.bottom + 4, SubMenuItems.right, ClientContent.bottom - 4};
  // The pane is cut from the right of the items: 120 out of 0 to 300 leaves them 0 to 180. While
  // customizing, the items keep the full width.
  if (!Customizing) {
    A.ExtraPane = RECT{SubMenuItems.right - ExtraPaneWidth, SubMenuItems.top, SubMenuItems.right, SubMenuItems.bottom};
    A.Items.right = A.ExtraPane.left;
  }
  return A;
}

RECT ApplicationMenuInsets(const RECT& SubMenuInsets, const RECT& PainterInsets, double Scale) {
  // Only the painter's insets are scaled; the sub-menu's are added as they come.
  auto Scaled = [Scale](LONG V) { return static_cast<LONG>(Round(V * Scale)); };
  return RECT{SubMenuInsets.left + Scaled(PainterInsets.left), SubMenuInsets.top + Scaled(PainterInsets.top),
              SubMenuInsets.right + Scaled(PainterInsets.right), SubMenuInsets.bottom + Scaled(PainterInsets.bottom)};
}

TdxBarApplicationMenuPosition ApplicationMenuStep(const std::vector<std::vector<bool>>& Groups,
                                                  TdxBarApplicationMenuPosition From, bool Forward) {
  const int Count = static_cast<int>(Groups.size());
  // The extra pane (group 1) takes part only with more than one link.
  auto Present = [&](int G) { return !Groups[G].empty() && (G != 1 || Groups[G].size() > 1); };
  auto Selectable = [&](int G, int I) { return Groups[G][static_cast<size_t>(I)]; };
  // An invalid group returns the position unchanged, as does a search that finds nothing
  // selectable.
  if (From.Group < 0 || From.Group >= Count) return From;
  int G = From.Group, I = From.Index;
  // One lap through every link, starting after (or before) From.
  int Total = 0;
  for (const auto& Group : Groups) Total += static_cast<int>(Group.size());
  // The bound ends the search when every link is unselectable.
  for (int Steps = 0; Steps <= Total; ++Steps) {
    I += Forward ? 1 : -1;
    int Size = static_cast<int>(Groups[G].size());
    if (!Present(G) || I < 0 || I >= Size) {
      // Adding Count - 1 steps back without a negative remainder. With three, one and two links,
      // forward from the last of group 0 skips group 1 and tries the first of group 2.
      do G = (G + (Forward ? 1 : Count - 1)) % Count;
      while (!Present(G) && G != From.Group);
      if (!Present(G)) return From;
      I = Forward ? 0 : static_cast<int>(Groups[G].size()) - 1;
    }
    if (Selectable(G, I)) return TdxBarApplicationMenuPosition{G, I};
  }
  return From;
}

WORD ExtraPaneKey(WORD Key, bool Shift) { return Key == VK_TAB ? (Shift ? VK_UP : VK_DOWN) : Key; }

std::vector<RECT> PlaceApplicationMenuButtons(const RECT& Area, const std::vector<int>& Widths) {
  constexpr int Gap = 6;
  std::vector<RECT> Rects(Widths.size(), RECT{0, 0, 0, 0});
  int X = Area.left;
  size_t Placed = 0;
  for (; Placed < Widths.size(); ++Placed) {
    // The first button that does not fit ends the row; it and those after it keep empty
    // rectangles.
    if (X + Widths[Placed] > Area.right) break;
    Rects[Placed] = RECT{X, Area.top, X + Widths[Placed], Area.bottom};
    X += Widths[Placed] + Gap;
  }
  if (Placed == 0) return Rects;
  // The row is right-aligned.
  int Shift = Area.right - Rects[Placed - 1].right;
  for (size_t I = 0; I < Placed; ++I) OffsetRect(&Rects[I], Shift, 0);
  return Rects;
}

// ---- TdxBarApplicationMenuButton

TdxBarApplicationMenuButton::TdxBarApplicationMenuButton(TCollection* Collection)
    : TCollectionItem(Collection), FNotifyList(TdxBarComponentList::Create()) {
  auto* Buttons = dynamic_cast<TdxBarApplicationMenuButtons*>(Collection);
  auto* Internal = TdxBarApplicationMenuButtonItem::Create(Buttons ? Buttons->GetBarManager() : nullptr);
  FInternalItem = CreateObjectLink(Internal);
  // Hidden until Synchronize copies the visibility of an assigned button.
  Internal->SetVisible(ivNever);
  Internal->OnClick = Bind(this, &TdxBarApplicationMenuButton::InternalItemClick);
  // The item lives with this button, not with the controller's passing items.
  BarDesignControllerInstance()->RegisterInternalItem(Internal);
  FNotifyList->OnComponentListChanged = Bind(this, &TdxBarApplicationMenuButton::ItemChanged);
}

TdxBarApplicationMenuButton::~TdxBarApplicationMenuButton() {
  // The handler is detached first so that no change reaches a button being destroyed.
  FNotifyList->OnComponentListChanged = {};
  FNotifyList.reset();
  // Fetched before the link is dropped, because GetInternalItem reads it through that link.
  TdxBarApplicationMenuButtonItem* Internal = GetInternalItem();
  DropObjectLink(FInternalItem);
  Free(Internal);
}

TdxBarApplicationMenuButtonItem* TdxBarApplicationMenuButton::GetInternalItem() const {
  return static_cast<TdxBarApplicationMenuButtonItem*>(FInternalItem ? FInternalItem->Ref : nullptr);
}

void TdxBarApplicationMenuButton::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TdxBarApplicationMenuButton*>(Source)) {
    // The copy refers to the same bar button but keeps its own internal item.
    SetWidth(Other->GetWidth());
    SetItem(Other->GetItem());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TdxBarApplicationMenuButton::SetItem(TdxBarButton* Value) {
  if (FItem == Value) return;
  // Both list changes stay under the lock: a removal reported to ItemChanged would clear FItem.
  // The single Synchronize below then shows the final state.
  FNotifyList->LockUpdates();
  if (FItem) FNotifyList->Remove(FItem);
  FItem = Value;
  if (FItem) FNotifyList->Add(FItem);
  FNotifyList->CancelUpdates();
  Synchronize();
}

void TdxBarApplicationMenuButton::ItemChanged(TObject* Sender, TComponent* Component, TcxCollectionChangeKind Kind) {
  (void)Sender, (void)Component;
  if (Kind == cckRemoved || Kind == cckDeleted) {
    // The application's button went: the internal item shows nothing.
    FItem = nullptr;
    Synchronize();
  } else if (Kind == cckChanged) {
    Synchronize();
  }
}

void TdxBarApplicationMenuButton::Synchronize() {
  TdxBarApplicationMenuButtonItem* I = GetInternalItem();
  if (!I) return;
  // Without a button, every copied property returns to a neutral value, so nothing of the previous
  // one remains.
  if (!FItem) {
    I->SetCaption("");
    I->SetEnabled(true);
    I->SetGlyph(nullptr);
    I->SetHint("");
    I->SetImageIndex(-1);
    I->SetScreenTip(nullptr);
    I->SetVisible(ivNever);
    return;
  }
  I->SetCaption(FItem->GetCaption());
  I->SetEnabled(FItem->GetEnabled());
  I->SetGlyph(FItem->GetGlyph());
  I->SetHint(FItem->GetHint());
  I->SetImageIndex(FItem->GetImageIndex());
  I->SetScreenTip(FItem->GetScreenTip());
  I->SetVisible(FItem->GetVisible());
}

void TdxBarApplicationMenuButton::InternalItemClick(TObject* Sender) {
  (void)Sender;
  // The assigned button is passed as sender, so its handler sees its own button and not the
  // internal item.
  if (FItem && FItem->OnClick) FItem->OnClick(FItem);
}

// ---- TdxBarApplicationMenuButtons

TdxBarApplicationMenuButtons::TdxBarApplicationMenuButtons(TdxBarManager* Manager)
    : TCollection(TdxBarApplicationMenuButton::StaticClass()), FBarManager(Manager) {}
