/*
 * Arranges toolbars in rows and columns along a form's edge or in a site placed elsewhere, and
 * sizes the site to fit them. A drop point goes through RowAtPoint and ColumnAtPoint to a row and
 * a column; DockBarControl records the column with the position wanted, and RebuildLayout turns
 * wanted positions into window bounds and then fits the site's thickness to the rows. Rows own
 * their columns but only refer to bars and windows. The manager supplies painter, colours and
 * update locks; without one nothing is docked or laid out. TdxBarDockControl adds published
 * settings that can override the manager's.
 */
#include "suite/bars/BarDockControl.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Form.h"
#include "framework/Messages.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/ListIndex.h"
#include "suite/common/WindowUtils.h"

namespace {
TdxBarControl* AsToolbar(TCustomdxBarControl* W) { return dynamic_cast<TdxBarControl*>(W); }

TdxBar* BarOf(TCustomdxBarControl* W) {
  TdxBarControl* T = AsToolbar(W);
  return T ? T->GetBar() : nullptr;
}

// Along is x on horizontal sites, y on vertical ones; across the other.
int Along(POINT P, bool Horizontal) { return Horizontal ? P.x : P.y; }
int Across(POINT P, bool Horizontal) { return Horizontal ? P.y : P.x; }
}  // namespace

// ---- TdxDockCol

void TdxDockCol::StorePosition() {
  // Takes the window's actual place as the wanted one, so the next layout starts from where the
  // window stands and not from the point it was dropped at.
  if (FBarControl) FPos = POINT{FBarControl->GetLeft(), FBarControl->GetTop()};
}

// ---- TdxDockRow

TdxDockRow::~TdxDockRow() {
  // Set first: RemoveColumnOf then returns at once and RemoveBar no longer frees an emptied row,
  // so a bar that leaves during the teardown can neither change FCols nor free the row a second
  // time.
  FDestroying = true;
  while (!FCols.empty()) {
    Free(FCols.back());
    FCols.pop_back();
  }
  // Each bar leaves the list first, then hears of it: a bar whose recorded row is
  // another one would otherwise never leave.
  while (!FBars.empty()) {
    TdxBar* Bar = FBars.back();
    FBars.pop_back();
    if (Bar->GetDockRow() == this) Bar->RemoveFromDockRow(false);
  }
}

int TdxDockRow::IndexOfColumnOf(TCustomdxBarControl* BarControl) const {
  for (size_t I = 0; I < FCols.size(); ++I)
    if (FCols[I]->GetBarControl() == BarControl) return static_cast<int>(I);
  return -1;
}

TdxDockCol* TdxDockRow::AddColumn(TCustomdxBarControl* BarControl) { return InsertColumn(ColumnCount(), BarControl); }

TdxDockCol* TdxDockRow::InsertColumn(int Index, TCustomdxBarControl* BarControl) {
  auto* Col = TdxDockCol::Create(this, BarControl);
  // An index outside the row is clamped: -1 inserts in front, a number past the end appends.
  FCols.insert(FCols.begin() + std::clamp(Index, 0, ColumnCount()), Col);
  UpdateOneOnRow();
  return Col;
}

void TdxDockRow::RemoveColumnOf(TCustomdxBarControl* BarControl) {
  if (FDestroying) return;
  int I = IndexOfColumnOf(BarControl);
  if (I >= 0) DeleteColumn(I);
}

void TdxDockRow::DeleteColumn(int Index) {
  TdxDockCol* Col = ListItemAt(FCols, Index);
  FCols.erase(FCols.begin() + Index);
  Free(Col);
  UpdateOneOnRow();
}

void TdxDockRow::AddBar(TdxBar* Bar) {
  FBars.push_back(Bar);
  // DockBarControl makes the column before it tells the bar its row, so a bar added after that
  // finds enough columns and gets no second one.
  if (ColumnCount() >= BarCount()) return;
  // A bar without a window, or one that belongs to another site, stays recorded in the row without
  // a column.
  TCustomdxBarControl* W = Bar->GetBarControl();
  if (!W || Bar->GetActualDockControl() != FDockControl) return;
  if (IndexOfColumnOf(W) >= 0) return;
  TdxDockCol* Col = AddColumn(W);
  // A bar placed from its stored data keeps its stored position in the next layout.
  Col->SetPos(POINT{Bar->GetDockedLeft(), Bar->GetDockedTop()});
}

void TdxDockRow::RemoveBar(TdxBar* Bar, bool RemoveEmptyRow) {
  auto It = std::find(FBars.begin(), FBars.end(), Bar);
  if (It == FBars.end()) return;
  FBars.erase(It);
  if (TCustomdxBarControl* W = Bar->GetBarControl()) RemoveColumnOf(W);
  // The row frees itself when its last bar leaves, so a caller that passes RemoveEmptyRow must not
  // touch the row afterwards. It leaves the site's list first, so that the list keeps no freed
  // row.
  if (FBars.empty() && RemoveEmptyRow && !FDestroying && FDockControl) {
    FDockControl->ExtractRow(this);
    Free(this);
  }
}

void TdxDockRow::UpdateOneOnRow() {
  for (TdxDockCol* Col : FCols)
    if (TdxBar* Bar = BarOf(Col->GetBarControl())) Bar->SetOneOnRow(ColumnCount() == 1);
}

// A row whose bars have no docked window yet keeps its place among the rows, but LayoutRows passes
// over it.
bool TdxDockRow::HasDockedBar() const {
  for (TdxBar* Bar : FBars) {
    TCustomdxBarControl* W = Bar->GetBarControl();
    if (W && W->GetDockingStyle() != dsNone) return true;
  }
  return false;
}

// ---- TdxDockControl

TdxDockControl::TdxDockControl(TComponent* AOwner)
    : TCustomControl(AOwner), FBackgroundBitmap(TBitmap::Create()), FBackgroundCache(TBitmap::Create()) {
  SetParentColor(true);
  TdxDockControl::SetBounds(0, 0, 0, 0);
  FBackgroundBitmap->OnChange = Bind(this, &TdxDockControl::BackgroundBitmapChanged);
}

TdxDockControl* TdxDockControl::CreateForManager(TComponent* AOwner, TdxBarDockingStyle Style, TdxBarManager* Manager) {
  TdxDockControl* Site = Create(AOwner);
  // The edge is fixed before the manager is set, since joining the manager already recalculates
  // the frame and the layout, and both ask GetDockingStyle.
  Site->FIsFormDockSite = true;
  Site->FFormEdgeStyle = Style;
  TControlStyle CS = Site->GetControlStyle();
  CS.Include(csDoubleClicks);
  CS.Include(csNoDesignVisible);
  // The top site takes the idle action update for the manager's bars.
  if (Style == dsTop) CS.Include(csActionClient);
  Site->SetControlStyle(CS);
  // Indexed by the docking style, so the entries must keep the order of its values.
  static const TAlign Aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  Site->SetAlign(Aligns[Style]);
  Site->SetBarManager(Manager);
  if (TWinControl* Form = Manager ? Manager->OwnerControl() : nullptr) Site->SetParent(Form);
  return Site;
}

TdxDockControl::~TdxDockControl() = default;

void TdxDockControl::BeforeDestruction() {
  // Teardown runs in a fixed order: the manager forgets the site, FBarManager becomes null, and
  // only then do the rows go. With no manager, a layout or docking asked for by a leaving bar
  // returns at once.
  FDestroyingBarControls = true;
  if (FHelper) FHelper->NoteOwnerDestroyed();
  if (FBarManager) {
    FBarManager->RemoveDockControl(this);
    FBarManager = nullptr;
  }
  while (!FRows.empty()) {
    TdxDockRow* Row = FRows.back();
    // The row leaves the list before it is freed, so code that runs while its bars leave finds
    // only living rows in the site.
    FRows.pop_back();
    Free(Row);
  }
  TCustomControl::BeforeDestruction();
}

void TdxDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The manager may be freed before the site; dropping the pointer here keeps later calls from
  // reaching a freed manager.
  if (Operation == opRemove && AComponent == FBarManager) FBarManager = nullptr;
}

void TdxDockControl::SetBarManager(TdxBarManager* Value) {
  if (Value == FBarManager) return;
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = Value;
  if (Value) Value->AddDockControl(this);
  ManagerSettingsChanged();
}

namespace {
TCustomForm* SiteForm(const TdxDockControl* Site, int Kind) {
  auto* Self = const_cast<TdxDockControl*>(Site);
  // The site's own parents are searched first; the manager's form stands in only when they give
  // none, for instance before the site has a parent.
  if (TCustomForm* Form = FormOfControl(Self, Kind)) return Form;
  TdxBarManager* M = Site->GetBarManager();
  return M ? ManagerForm(M, Kind) : nullptr;
}
}  // namespace

TCustomForm* TdxDockControl::GetTopForm() const { return SiteForm(this, 0); }
TCustomForm* TdxDockControl::GetMainForm() const { return SiteForm(this, 1); }
TCustomForm* TdxDockControl::GetAnyParentForm() const { return SiteForm(this, 2); }

TdxBarDockingStyle TdxDockControl::GetDockingStyle() const {
  if (FIsFormDockSite) return FFormEdgeStyle;
  switch (GetAlign()) {
    case alLeft:
      return dsLeft;
    case alRight:
      return dsRight;
    case alBottom:
      return dsBottom;
    // A site without an alignment counts as a top one, so its rows run horizontally.
    default:
      return dsTop;
  }
}

void TdxDockControl::SetBackgroundBitmap(TBitmap* Value) {
  bool WasEmpty = FBackgroundBitmap->GetEmpty();
  AssignBitmapQuietly(FBackgroundBitmap.get(), Value);
  // Going from empty to empty changes nothing on screen and is left without a repaint; each other
  // assignment goes through the change handler, which also decides anew about double buffering.
  if (WasEmpty && FBackgroundBitmap->GetEmpty()) return;
  BackgroundBitmapChanged(this);
}

void TdxDockControl::BackgroundBitmapChanged(TObject* Sender) {
  (void)Sender;
  if (GetComponentState().Contains(csDestroying)) return;
  DropBackgroundCache();
  UpdateDoubleBuffered();
  if (HandleAllocated()) Invalidate();
  RepaintBarFrames();
}

// ---- rows

int TdxDockControl::IndexOfRow(const TdxDockRow* Row) const {
  auto It = std::find(FRows.begin(), FRows.end(), Row);
  return It == FRows.end() ? -1 : static_cast<int>(It - FRows.begin());
}

TdxDockRow* TdxDockControl::AddRow() { return InsertRow(RowCount()); }

TdxDockRow* TdxDockControl::InsertRow(int Index) {
  auto* Row = TdxDockRow::Create(this);
  FRows.insert(FRows.begin() + std::clamp(Index, 0, RowCount()), Row);
  return Row;
}

// Only takes the row out of the list; freeing it is left to the caller.
void TdxDockControl::ExtractRow(TdxDockRow* Row) { std::erase(FRows, Row); }

int TdxDockControl::BarControlCount() const {
  int N = 0;
  for (TdxDockRow* Row : FRows) N += Row->ColumnCount();
  return N;
}

// Counts the windows through all rows. With rows of 2 and 3 columns, index 3 becomes 3 - 2 = 1 in
// the second row, its second column. An index past the last window gives null.
TCustomdxBarControl* TdxDockControl::BarControlByIndex(int Index) const {
  for (TdxDockRow* Row : FRows) {
    if (Index < Row->ColumnCount()) return Row->ColumnAt(Index)->GetBarControl();
    Index -= Row->ColumnCount();
  }
  return nullptr;
}

bool TdxDockControl::FindColumn(TCustomdxBarControl* BarControl, int& RowIndex, int& ColIndex) const {
  for (int R = 0; R < RowCount(); ++R) {
    int C = FRows[static_cast<size_t>(R)]->IndexOfColumnOf(BarControl);
    if (C >= 0) {
      RowIndex = R;
      ColIndex = C;
      return true;
    }
  }
  // A miss also sets both indexes to 0, which is a valid place too, so callers have to look at the
  // result. RowIndexInDock and ColumnIndexInDock pass that 0 on for a window that is not docked.
  RowIndex = ColIndex = 0;
  return false;
}

TdxDockCol* TdxDockControl::ColumnOf(TCustomdxBarControl* BarControl) const {
  int R, C;
  return FindColumn(BarControl, R, C) ? GetRow(R)->ColumnAt(C) : nullptr;
}

namespace {
// The row and column of a docked window in its site; false when it has none.
bool DockPlaceOf(const TCustomdxBarControl* W, int& RowIndex, int& ColIndex) {
  RowIndex = ColIndex = 0;
  TdxDockControl* Site = W->GetDockSite();
  return Site && W->GetDockingStyle() != dsNone && W->GetBarManager() &&
         Site->FindColumn(const_cast<TCustomdxBarControl*>(W), RowIndex, ColIndex);
}
}  // namespace

TdxDockCol* TCustomdxBarControl::DockColumn() const {
  int R, C;
  return DockPlaceOf(this, R, C) ? GetDockSite()->GetRow(R)->ColumnAt(C) : nullptr;
}

int TdxBarControl::RowIndexInDock() const {
  int R, C;
  DockPlaceOf(this, R, C);
  return R;
}

int TdxBarControl::ColumnIndexInDock() const {
  int R, C;
  DockPlaceOf(this, R, C);
  return C;
}

void TdxDockControl::DeleteEmptyRows() {
  // Runs backwards, so that taking a row out does not shift those still to be looked at. A row
  // that still records a bar stays, even when none of its bars has a column.
  for (int I = RowCount() - 1; I >= 0; --I) {
    TdxDockRow* Row = GetRow(I);
    if (Row->BarCount() == 0 && Row->ColumnCount() == 0) {
      ExtractRow(Row);
      Free(Row);
    }
  }
}

// ---- placement

bool TdxDockControl::IsBeingPlacedFromStore(TCustomdxBarControl* BarControl) const {
  TdxBarControl* T = AsToolbar(BarControl);
  return T && T->IsInternalLocked();
}

// Puts a window into a row and column of this site. A bar placed from stored data may take its
// stored row, any other goes by the screen point. With Apply false only the column, the site and
// the wanted position are recorded, and the caller has to see to the layout.
void TdxDockControl::DockBarControl(TCustomdxBarControl* BarControl, POINT ScreenPoint, bool Apply) {
  if (!FBarManager || !BarControl) return;
  TdxBarControl* Toolbar = AsToolbar(BarControl);
  TdxBar* Bar = BarOf(BarControl);
  bool Stored = IsBeingPlacedFromStore(BarControl);
  bool Bulk =
      FBarManager->IsInLoad() || FBarManager->IsOwnerWindowRecreating() || FBarManager->IsApplyingLoadedVisibility();
  int Index;
  bool OwnRow;
  if (Stored && Bar && PlacesStoredRow()) {
    Index = Bar->GetRow();
    OwnRow = Bar->GetOneOnRow();
  } else {
    Index = RowAtPoint(ScreenPoint, OwnRow);
  }
  if (Bar && Bar->GetWholeRow()) OwnRow = true;
  // While many bars are placed at once they may arrive in any order. A bar stored in row 2 of an
  // empty site first gets rows 0 to 2 made, and the bars of rows 0 and 1 find their rows later.
  if (Stored && Bulk) {
    // Rows placed from stored data come back at their index.
    while (Index >= RowCount()) AddRow();
  } else {
    // A new row may go behind the last one, while joining needs an existing row. With 2 rows,
    // index 5 becomes 2 for a new row and 1 for joining.
    Index = std::clamp(Index, 0, OwnRow ? RowCount() : std::max(RowCount() - 1, 0));
  }
  // Reached with an empty site, where index 0 names no row yet.
  if (Index >= RowCount()) OwnRow = true;
  // A row taken by a whole-row bar accepts no second bar; the newcomer gets a row of its own in
  // front of it.
  if (!OwnRow)
    for (int I = 0; I < GetRow(Index)->BarCount(); ++I)
      if (TdxBar* Other = GetRow(Index)->BarAt(I); Other != Bar && Other->GetWholeRow()) OwnRow = true;
  TdxDockRow* Row;
  TdxDockCol* Col;
  if (OwnRow) {
    // In a bulk placement an empty row at the index is filled rather than pushed back by another
    // one, which would shift the stored indexes of the bars still to come.
    Row = Stored && Bulk && Index < RowCount() && GetRow(Index)->ColumnCount() == 0 ? GetRow(Index) : InsertRow(Index);
    Col = Row->AddColumn(BarControl);
  } else {
    Row = GetRow(Index);
    Col = Row->InsertColumn(ColumnAtPoint(Index, ScreenPoint), BarControl);
  }
  BarControl->AssignDockSite(this);
  if (BarControl->GetParent() != this) BarControl->SetParent(this);
  if (Bar) Bar->SetDockRow(Row);
  POINT P = ScreenPoint;
  // During a drag the point is the mouse, not the window's corner, so the drag offset and the grab
  // size are taken off to get the corner.
  if (!Stored && Toolbar && FBarManager->GetBars()->IsMoving()) {
    POINT Offset = FBarManager->GetBars()->GetDragOffset();
    POINT Grab = Toolbar->SizeForDocking(GetDockingStyle());
    P.x -= Offset.x + Grab.x;
    P.y -= Offset.y + Grab.y;
  }
  P = ScreenToClient(P);
  // Only the coordinate along the row is held at 0 or above; the one across is settled by the row
  // in the layout.
  if (IsHorizontal() && P.x < 0) P.x = 0;
  if (IsVertical() && P.y < 0) P.y = 0;
  Col->SetPos(P);
  if (!Apply) return;
  if (!(Toolbar && Toolbar->IsMoving()))
    BarControl->SetBounds(P.x, P.y, BarControl->GetWidth(), BarControl->GetHeight());
  RebuildLayout();
  // The place the layout gave becomes the wanted one. In a bulk placement the stored position is
  // kept instead, because bars still to come would otherwise find their neighbours at provisional
  // places.
  if (!Bulk) Col->StorePosition();
}

// Deletes the given column or, without one, the window's. Only the column goes: the bar stays
// recorded in its row and the row stays in the site, so row indexes do not move here.
void TdxDockControl::UndockBarControl(TCustomdxBarControl* BarControl, TdxDockCol* Column, bool Rebuild) {
  for (TdxDockRow* Row : FRows) {
    int I = -1;
    for (int C = 0; C < Row->ColumnCount(); ++C)
      if ((Column && Row->ColumnAt(C) == Column) || (!Column && Row->ColumnAt(C)->GetBarControl() == BarControl)) I = C;
    if (I >= 0) {
      Row->DeleteColumn(I);
      break;
    }
  }
  if (Rebuild) RebuildLayout();
}

void TdxDockControl::MoveBarControl(TCustomdxBarControl* BarControl, POINT ScreenPoint) {
  // No layout in between: the window would otherwise leave a gap for a moment, and the site would
  // be resized twice for one move.
  UndockBarControl(BarControl, nullptr, false);
  DockBarControl(BarControl, ScreenPoint, true);
  if (GetDoubleBuffered()) {
    if (HandleAllocated()) Invalidate();
    RepaintBarFrames();
  }
}

// Makes the present places of all windows the wanted ones, so a following layout starts from what
// is on screen.
void TdxDockControl::StoreColumnPositions() {
  for (TdxDockRow* Row : FRows)
    for (int C = 0; C < Row->ColumnCount(); ++C) Row->ColumnAt(C)->StorePosition();
}

// ---- drop geometry

RECT TdxDockControl::GetDockingZone() {
  int Z = FBarManager ? FBarManager->GetBars()->DockingZoneSize() : 23;
  RECT R = GetBoundsRect();
  if (GetParent()) MapWindowPoints(GetParent()->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  // Horizontal sites reach out by Z on all four sides, vertical ones only to the left and right,
  // so the strips above and below a vertical site are not part of its zone.
  InflateRect(&R, Z, IsHorizontal() ? Z : 0);
  return R;
}

// Splits a row into three parts across its thickness: the part before a 5 pixel band, the band,
// and the part after it. Index -1 and an index of RowCount() or more stand for imagined rows of
// thickness Z on either side of the real ones. On a far edge the rows are measured from the end of
// the client area.
void TdxDockControl::GetRowZone(int RowIndex, int Part, int& Start, int& Stop) {
  int Z = FBarManager ? FBarManager->GetBars()->DockingZoneSize() : 23;
  int E = CalcRowsExtent();
  RECT Client = GetClientRect();
  int C = IsHorizontal() ? Client.bottom : Client.right;
  bool Near = IsNearEdge();
  if (RowIndex < 0) {
    Start = Near ? -Z : C - E - Z;
    Stop = Start + Z;
  } else if (RowIndex < RowCount()) {
    RECT R = CalcRowRect(RowIndex);
    Start = IsHorizontal() ? R.top : R.left;
    Stop = IsHorizontal() ? R.bottom : R.right;
  } else {
    Start = Near ? E : C;
    Stop = Start + Z;
  }
  // With Z = 23 the margin is 9. A row from 0 to 26 on a near edge is split into 0-9, 9-14 and
  // 14-26; on a far edge, where the band is measured from the row's end, into 0-12, 12-17 and
  // 17-26.
  int Margin = (Z - 5) / 2;
  int BandStart = Near ? Start + Margin : Stop - Margin - 5;
  int BandStop = BandStart + 5;
  if (Part == 0) {
    Stop = std::min(Stop, BandStart);
  } else if (Part == 1) {
    Start = BandStart;
    Stop = BandStop;
  } else {
    Start = std::max(Start, BandStop);
  }
}

// Finds the row a drop falls into. The first part of row R joins R, the band opens a new row
// behind R, and the last part joins R + 1. With a near-edge row at 0-26 and Z = 23, 5 joins row 0,
// 11 opens row 1, and 20 would join row 1, or opens it when there is none.
int TdxDockControl::RowAtPoint(POINT ScreenPoint, bool& NewRow) {
  NewRow = true;
  if (RowCount() == 0) return 0;
  int A = Across(ScreenToClient(ScreenPoint), IsHorizontal());
  int Result = -1;
  bool Hit = false;
  for (int R = -1; R < RowCount() && !Hit; ++R)
    for (int Part = 0; Part < 3 && !Hit; ++Part) {
      int Start, Stop;
      GetRowZone(R, Part, Start, Stop);
      if (A < Start || A >= Stop) continue;
      Hit = true;
      if (Part == 0) {
        Result = R;
        NewRow = false;
      } else if (Part == 1) {
        Result = R + 1;
        NewRow = true;
      } else {
        Result = R + 1;
        NewRow = false;
      }
    }
  // Also taken for the outermost part before the first row, where the result is still -1.
  if (!Hit || Result < 0) {
    NewRow = true;
    int E = CalcRowsExtent();
    int From = IsNearEdge() ? 0 : (IsHorizontal() ? GetClientRect().bottom : GetClientRect().right) - E;
    // Before the rows (or within them) opens the first row; past them a row after the last.
    return A < From + E ? 0 : RowCount();
  }
  if (Result >= RowCount()) NewRow = true;
  return Result;
}

// The new column goes before the first bar whose docked position is not less than the point. With
// bars docked at 0, 120 and 300, a point at 150 gives column 2, and one at exactly 120 gives
// column 1.
int TdxDockControl::ColumnAtPoint(int RowIndex, POINT ScreenPoint) {
  if (RowIndex < 0 || RowIndex >= RowCount()) return 0;
  TdxDockRow* Row = GetRow(RowIndex);
  if (Row->ColumnCount() == 0) return 0;
  POINT P = ScreenToClient(ScreenPoint);
  TdxBars* Bars = FBarManager ? FBarManager->GetBars() : nullptr;
  // For a dragged toolbar its leading edge is compared, not the mouse, so the order follows what
  // the user sees being moved.
  if (Bars && Bars->IsMoving())
    if (TdxBarControl* Moving = Bars->GetMovingBarControl(); Moving && !Moving->IsInternalLocked()) {
      POINT Grab = Moving->SizeForDocking(GetDockingStyle());
      (IsHorizontal() ? P.x : P.y) -= Along(Grab, IsHorizontal());
    }
  int At = Along(P, IsHorizontal());
  for (int C = 0; C < Row->ColumnCount(); ++C) {
    TdxBar* Bar = BarOf(Row->ColumnAt(C)->GetBarControl());
    int Pos = Bar ? (IsHorizontal() ? Bar->GetDockedLeft() : Bar->GetDockedTop()) : 0;
    if (Pos >= At) return C;
  }
  return Row->ColumnCount();
}

// Moves the point across the rows to the middle of the zone that RowAtPoint turns into the same
// row; the coordinate along the row stays. Changes to the zones in GetRowZone therefore have to
// suit both methods.
void TdxDockControl::SnapToRowZone(int RowIndex, bool OwnRow, POINT& ScreenPoint) {
  POINT P = ScreenToClient(ScreenPoint);
  int Mid;
  if (OwnRow && RowIndex != RowCount()) {
    int Start, Stop;
    GetRowZone(RowIndex - 1, 1, Start, Stop);
    Mid = (Start + Stop) / 2;
  } else {
    // Joining a row has a zone of two halves, the last part of the row before and the first part
    // of the row itself. For row 1 of rows at 0-26 and 26-52 with Z = 23 these are 14-26 and
    // 26-35; the first is cut to 17-26, and the middle is 26.
    int S2, E2, S0, E0;
    GetRowZone(RowIndex - 1, 2, S2, E2);
    GetRowZone(RowIndex, 0, S0, E0);
    int From = S2;
    // Both halves equal when part 0 is the shorter.
    if (E0 - S0 < E2 - S2) From = E2 - (E0 - S0);
    Mid = (From + E0) / 2;
  }
  (IsHorizontal() ? P.y : P.x) = Mid;
  ScreenPoint = ClientToScreen(P);
}

// ---- layout

int TdxDockControl::RowThickness(int Index) {
  TdxDockRow* Row = GetRow(Index);
  int T = 0;
  for (int C = 0; C < Row->ColumnCount(); ++C) {
    TCustomdxBarControl* W = Row->ColumnAt(C)->GetBarControl();
    T = std::max(T, IsHorizontal() ? W->GetHeight() : W->GetWidth());
  }
  // The spacing counts as part of each row but the last, so rows can be stacked by adding up
  // thicknesses. A row without windows stays 0 thick.
  if (T > 0 && Index < RowCount() - 1 && GetPainter()) T += GetPainter()->DockRowSpacing();
  return T;
}

RECT TdxDockControl::CalcRowRect(int Index) {
  if (Index < 0 || Index >= RowCount()) return RECT{0, 0, 0, 0};
  RECT Client = GetClientRect();
  int Start = 0;
  TdxBars* Bars = FBarManager ? FBarManager->GetBars() : nullptr;
  // While a bar is dragged the site may differ in size from its rows, and on a far edge the rows
  // then stick to the outer side. With a client height of 60 and two rows of 26, row 0 starts at 8
  // there and at 0 on a near edge.
  bool FromFar = Bars && Bars->IsMoving() && !IsNearEdge();
  if (FromFar) {
    Start = IsHorizontal() ? Client.bottom : Client.right;
    for (int I = RowCount() - 1; I >= Index; --I) Start -= RowThickness(I);
  } else {
    for (int I = 0; I < Index; ++I) Start += RowThickness(I);
  }
  int T = RowThickness(Index);
  return IsHorizontal() ? RECT{Client.left, Start, Client.right, Start + T}
                        : RECT{Start, Client.top, Start + T, Client.bottom};
}

int TdxDockControl::CalcRowsExtent() {
  int E = 0;
  for (int I = 0; I < RowCount(); ++I) E += RowThickness(I);
  // The two pixels are the frame that WM_NCCALCSIZE takes off the client area, one on either side;
  // both places have to change together.
  if (E > 0 && GetSunkenBorder()) E += 2;
  return E;
}

void TdxDockControl::RebuildLayout() {
  // FLayingOut stops the recursion: resizing the site sends WM_SIZE, whose handler would call this
  // again. The flag is also reset on an exception, since the site would otherwise never lay out
  // again.
  if (!FBarManager || FBarManager->IsBarsUpdateLocked() || FBarManager->IsDestroying() || FLayingOut) return;
  FLayingOut = true;
  try {
    RealignRows();
    ResizeToRows();
  } catch (...) {
    FLayingOut = false;
    throw;
  }
  FLayingOut = false;
}

void TdxDockControl::RealignRows() {
  // Without rows there is nothing to align, but RebuildLayout still goes on to ResizeToRows, which
  // lets an emptied site shrink.
  if (FRows.empty() || !FBarManager || FBarManager->IsApplyingLoadedVisibility() || FBarManager->IsDestroying()) return;
  if (!InDesignMode() && HandleAllocated())
    SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  LayoutRows();
  if (HandleAllocated()) Invalidate();
}

void TdxDockControl::LayoutRows() {
  RECT Client = GetClientRect();
  int Length = IsHorizontal() ? Client.right - Client.left : Client.bottom - Client.top;
  for (int I = 0; I < RowCount(); ++I)
    if (GetRow(I)->HasDockedBar()) LayoutRow(I, Length);
}

namespace {
// One toolbar of a row during its layout. Pos, Start, MinSize, MaxSize and Length run along the
// row and sizes include the bar's border; Pos is what was wanted, Start and Length are what the
// layout decides.
struct TLayoutCol {
  TdxBarControl* Window;
  TdxBar* Bar;
  int Pos;
  int MinSize;
  int MaxSize;
  int Start = 0;
  int Length = 0;
  int Thickness = 0;
  bool Truncated = false;
};
}  // namespace

void TdxDockControl::LayoutRow(int RowIndex, int Length) {
  TdxDockRow* Row = GetRow(RowIndex);
  bool H = IsHorizontal();
  TdxBarDockingStyle Style = GetDockingStyle();
  RECT RR = CalcRowRect(RowIndex);
  int RowStart = H ? RR.top : RR.left;
  TdxBarPainter* Painter = GetPainter();
  TdxBars* Bars = FBarManager->GetBars();
  std::vector<TLayoutCol> Cols;
  int Total = 0;
  for (int C = 0; C < Row->ColumnCount(); ++C) {
    TdxBarControl* W = AsToolbar(Row->ColumnAt(C)->GetBarControl());
    // Windows without a bar are skipped, so an index into Cols need not be the column's index in
    // the row.
    if (!W || !W->GetBar()) continue;
    TdxBar* Bar = W->GetBar();
    // The last layout's truncation is taken back before measuring, so that the sizes below
    // describe the whole toolbar.
    W->SetTruncated(false);
    if (W->GetItemLinks()) W->GetItemLinks()->SetRecentLinkLimit(-1);
    int Border = H ? Bar->GetHorzBorderSize(Style) : Bar->GetVertBorderSize(Style);
    int MinSize = (H ? W->MinWidthForStyle(Style) : W->MinHeightForStyle(Style)) + Border;
    int MaxSize = (H ? W->ContentWidth(Style) : W->ContentHeight(Style)) + Border;
    // Room for the mark that truncation brings.
    if (!W->HasMark() && MinSize != MaxSize) MinSize += W->MarkSize();
    Cols.push_back(TLayoutCol{W, Bar, Along(Row->ColumnAt(C)->GetPos(), H), MinSize, MaxSize});
    Total += MaxSize;
  }
  // The window's thickness for a length along the row.
  auto SizeFor = [&](TLayoutCol& C, int L) {
    int Along = L - (H ? C.Bar->GetHorzBorderSize(Style) : C.Bar->GetVertBorderSize(Style));
    // The mark takes its share of the length before the items are wrapped, so the thickness fits
    // the room they really have.
    if (Painter && !Painter->SupportsQuickCustomizing()) Along -= C.Window->MarkExtent();
    int Across = H ? C.Window->CalcSizeForWidth(Style, Along).cy : C.Window->CalcWrappedSize(Style, Along).cx;
    return Across + (H ? C.Bar->GetVertBorderSize(Style) : C.Bar->GetHorzBorderSize(Style));
  };
  int N = static_cast<int>(Cols.size());
  // A sole whole-row bar ignores its wanted position and spans the site. Only a bar that cannot
  // wrap is truncated when the site is shorter than its content.
  if (N == 1 && Cols[0].Bar->GetWholeRow()) {
    TLayoutCol& C = Cols[0];
    C.Start = 0;
    C.Length = std::max(Length, C.MinSize);
    C.Truncated = !C.Window->IsFloatingOrMultiLine() && C.Length < C.MaxSize;
  } else if (Length >= Total) {
    // All bars fit, so each gets its full size, placed from the last back: no further than the
    // next bar allows and no nearer than the bars before it need. With 500 pixels, a bar of 200
    // wanted at 0 and one of 150 wanted at 400, the second starts at 350; wanted at 100, it would
    // start at 200.
    int Right = Length;
    for (int I = N - 1; I >= 0; --I) {
      TLayoutCol& C = Cols[static_cast<size_t>(I)];
      int Before = 0;
      for (int J = 0; J < I; ++J) Before += Cols[static_cast<size_t>(J)].MaxSize;
      C.Length = C.MaxSize;
      C.Start = std::max(std::min(C.Pos, Right - C.MaxSize), Before);
      Right = C.Start;
    }
  } else {
    // The bars do not all fit, so lengths are dealt out from the last back and the windows end up
    // adjoining. With 300 pixels, A from 80 to 200 wanted at 0 and B from 60 to 150 wanted at 220:
    // B's position is held at 200, B is cut to 100, and A gets the remaining 200 in full.
    int Remaining = Length;
    TdxBarControl* Moving = Bars->IsMoving() ? Bars->GetMovingBarControl() : nullptr;
    for (int I = N - 1; I >= 0; --I) {
      TLayoutCol& C = Cols[static_cast<size_t>(I)];
      int MinBefore = 0, MaxBefore = 0;
      for (int J = 0; J < I; ++J) {
        MinBefore += Cols[static_cast<size_t>(J)].MinSize;
        MaxBefore += Cols[static_cast<size_t>(J)].MaxSize;
      }
      int P = std::clamp(C.Pos, MinBefore, std::max(MinBefore, MaxBefore));
      // A bar right behind the dragged one follows its end when that lies before the bar's own
      // position. The new position is written to the column, so the bar stays there in later
      // layouts.
      if (I > 0 && Cols[static_cast<size_t>(I - 1)].Window == Moving) {
        int After = Cols[static_cast<size_t>(I - 1)].Pos + Cols[static_cast<size_t>(I - 1)].MaxSize;
        if (After < P) {
          P = After;
          Row->ColumnAt(Row->IndexOfColumnOf(C.Window))->SetPos(H ? POINT{P, 0} : POINT{0, P});
        }
      }
      // A bar that breaks into lines, or whose smallest size is its full one, is never marked as
      // truncated.
      bool Wraps = C.Window->IsFloatingOrMultiLine() || C.MinSize == C.MaxSize;
      if (I == 0) {
        // The first column takes what is left.
        C.Length = std::max(Remaining, C.MinSize);
        C.Truncated = !Wraps && C.Length < C.MaxSize;
      } else if (Remaining - P < C.MaxSize) {
        C.Truncated = !Wraps;
        C.Length = std::max(Remaining - P, C.MinSize);
      } else {
        C.Length = C.MaxSize;
      }
      // Start never falls below the least sizes of the bars before it. When even those do not fit,
      // the bars keep their least sizes and the row runs past the end of the site.
      C.Start = std::clamp(Remaining - C.Length, MinBefore, std::max(MinBefore, MaxBefore));
      if (I == 0) C.Start = 0;
      Remaining -= C.Length;
    }
  }
  // Rest space: windows follow one another; a UseRestSpace bar fills up to the next.
  bool AutoAlign = FBarManager->GetAutoAlignBars();
  // Goes forwards, because each start builds on the final end of the bar before. In a row of 500
  // with A ending at 200, a last bar B of 150 placed at 350 moves to 200; with UseRestSpace it
  // also grows to 300.
  for (int I = 0; I < N; ++I) {
    TLayoutCol& C = Cols[static_cast<size_t>(I)];
    if (!C.Bar->GetUseRestSpace() && !AutoAlign) continue;
    C.Start = I == 0 ? 0 : Cols[static_cast<size_t>(I - 1)].Start + Cols[static_cast<size_t>(I - 1)].Length;
    if (C.Bar->GetUseRestSpace()) {
      int Next = I + 1 < N ? Cols[static_cast<size_t>(I + 1)].Start : Length;
      C.Length = std::max(Next - C.Start, C.MinSize);
    }
  }
  int Thickness = 0;
  // The lengths must be final here, since wrapping makes the thickness depend on them. The
  // thickest bar then sets the thickness of all windows in the row.
  for (TLayoutCol& C : Cols) {
    C.Thickness = SizeFor(C, C.Length);
    Thickness = std::max(Thickness, C.Thickness);
  }
  for (int I = 0; I < N; ++I) {
    TLayoutCol& C = Cols[static_cast<size_t>(I)];
    if (C.Truncated && I == N - 1) C.Length = std::max(Length - C.Start, C.MinSize);
    C.Window->SetTruncated(C.Truncated);
    RECT B = H ? RECT{C.Start, RowStart, C.Start + C.Length, RowStart + Thickness}
               : RECT{RowStart, C.Start, RowStart + Thickness, C.Start + C.Length};
    C.Window->SetNewBounds(B);
    C.Window->ApplyNewBounds();
  }
}

void TdxDockControl::ResizeToRows() {
  int Extent = CalcRowsExtent();
  RECT Before = GetBoundsRect();
  int Old = IsHorizontal() ? GetHeight() : GetWidth();
  if (Old == Extent) return;
  TWinControl* Parent = GetParent();
  // The parent's alignment waits until the new size is set, and it is enabled again on an
  // exception too, so that the calls stay paired.
  if (Parent) Parent->DisableAlign();
  try {
    switch (GetDockingStyle()) {
      case dsLeft:
        SetWidth(Extent);
        break;
      case dsTop:
        SetHeight(Extent);
        break;
      // A far-edge site keeps its outer edge where it was.
      case dsRight:
        SetBounds(Before.right - Extent, Before.top, Extent, Before.bottom - Before.top);
        break;
      default:
        SetBounds(Before.left, Before.bottom - Extent, Before.right - Before.left, Extent);
        break;
    }
  } catch (...) {
    if (Parent) Parent->EnableAlign();
    throw;
  }
  if (Parent) Parent->EnableAlign();
  if (!GetVisible()) return;
  // Bars may have moved under an open bar window, so it is closed. It stays open when it belongs
  // to a customizing popup, holds the mouse capture, or was opened from a form-edge site while
  // this site is not one; with a parent, only windows of this site's manager are closed.
  TCustomdxBarControl* Active = TopActiveBarControl();
  if (!Active) return;
  TCustomdxBarControl* Root = RootToolbarOfBar(Active);
  if (Root && Root->IsCustomizingPopup()) return;
  if (Active->HandleAllocated() && GetCapture() == Active->GetHandle()) return;
  if (!IsFormDockSite() && Root && Root->GetDockSite() && Root->GetDockSite()->IsFormDockSite()) return;
  if ((Root && Root->GetBarManager() == FBarManager) || !Parent) Active->CloseBar();
}

// ---- settings, background and frame

void TdxDockControl::ManagerSettingsChanged() {
  if (GetComponentState().Contains(csDestroying)) return;
  DropBackgroundCache();
  UpdateColor();
  RecalcFrame();
}

bool TdxDockControl::CanDockBar(TdxBar* Bar) {
  TCustomdxBarControl* W = Bar ? Bar->GetBarControl() : nullptr;
  // A site that lies inside the bar's own window must not take the bar, as the window would become
  // a child of its own descendant.
  bool IsAncestor = W && W->HandleAllocated() && HandleAllocated() && IsChild(W->GetHandle(), GetHandle());
  return FAllowDocking && !IsAncestor;
}

void TdxDockControl::UpdateColor() {
  if (!FBarManager || FBarManager->GetAutoDockColor())
    SetParentColor(true);
  else
    SetColor(FBarManager->GetDockColor());
}

bool TdxDockControl::GetSunkenBorder() const { return FBarManager && FBarManager->GetSunkenBorder(); }

TdxBarPainter* TdxDockControl::GetPainter() const { return FBarManager ? FBarManager->GetPainter() : nullptr; }

bool TdxDockControl::HasBackgroundBitmap() const { return !FBackgroundBitmap->GetEmpty(); }

bool TdxDockControl::NeedsDoubleBuffer() const {
  if (HasBackgroundBitmap()) return true;
  if (GetPainter() && GetPainter()->UsesThemeBackground()) return true;
  TdxBarBackgrounds* B = FBarManager ? FBarManager->GetBackgrounds() : nullptr;
  return B && B->GetBar() && !B->GetBar()->GetEmpty();
}

void TdxDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(NeedsDoubleBuffer()); }

void TdxDockControl::DropBackgroundCache() { FBackgroundCache->SetSize(0, 0); }

void TdxDockControl::FillBackground(HDC DC, const RECT& R) { FillBackground(DC, R, GetColor(), nullptr, R); }

void TdxDockControl::RecalcFrame() {
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, where the sunken border is taken off the
  // client area. The layout comes last because the border also changes the site's extent.
  if (HandleAllocated())
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  for (int I = 0; I < BarControlCount(); ++I) BarControlByIndex(I)->RecalcFrame();
  RebuildLayout();
}

void TdxDockControl::RepaintBarFrames() {
  for (int I = 0; I < BarControlCount(); ++I) {
    TCustomdxBarControl* W = BarControlByIndex(I);
    if (W->HandleAllocated()) RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TdxDockControl::ShowToolbarsPopup() {
  if (FBarManager) BarDesignControllerInstance()->ShowToolbarsPopup(FBarManager, GetPainter());
}

void TdxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  if (!FBarManager) return;
  TdxBars* Bars = FBarManager->GetBars();
  // Goes through all visible bars of the manager, not only those docked here, so one site with
  // csActionClient serves them all.
  for (int I = 0; I < Bars->NumberOfItems(); ++I)
    if (TdxBar* Bar = Bars->GetBar(I); Bar->GetVisible() && Bar->GetItemLinks()) Bar->GetItemLinks()->UpdateActions();
}

void TdxDockControl::FillBackground(HDC DC, const RECT& R, TColor Color, HBRUSH Brush, const RECT& Source) {
  // The site's own bitmap wins over the manager's background for bars; the painter is asked only
  // when there is neither.
  TBitmap* Bitmap = HasBackgroundBitmap() ? FBackgroundBitmap.get() : nullptr;
  TdxBarBackgrounds* B = FBarManager ? FBarManager->GetBackgrounds() : nullptr;
  if (!Bitmap && B && B->GetBar() && !B->GetBar()->GetEmpty()) Bitmap = B->GetBar();
  if (Bitmap) {
    FillRectByColorOrBitmap(DC, R, Source, Bitmap, Color, Brush);
    return;
  }
  // Before the window exists the stored width and height stand in for the client area.
  RECT Client = HandleAllocated() ? GetClientRect() : RECT{0, 0, GetWidth(), GetHeight()};
  if (TdxBarPainter* Painter = GetPainter())
    Painter->FillBackground(this, DC, Color, Brush, Client, Source, R);
  else
    FillRectByColorOrBitmap(DC, R, Source, nullptr, Color, Brush);
}

std::vector<TdxBarDockRowInfo> TdxDockControl::RowsForPainting() const {
  auto* Self = const_cast<TdxDockControl*>(this);
  std::vector<TdxBarDockRowInfo> Rows;
  for (int I = 0; I < RowCount(); ++I) {
    TdxBarDockRowInfo Info{Self->CalcRowRect(I), {}};
    // Rows without thickness are left out, so a position in the result is not a row index.
    if (IsRectEmpty(&Info.Bounds)) continue;
    for (int K = 0; K < GetRow(I)->BarCount(); ++K) Info.Bars.push_back(GetRow(I)->BarAt(K));
    Rows.push_back(std::move(Info));
  }
  return Rows;
}

void TdxDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The framework's visibility stays; the rest is the site's own.
  Params.Style = (Params.Style & WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  // Without CS_DBLCLKS Windows would send no WM_LBUTTONDBLCLK, and the double click that starts
  // customizing would be lost.
  Params.WindowClass.style = CS_DBLCLKS;
}

void TdxDockControl::Paint() {
  RECT R = GetClientRect();
  FillBackground(GetCanvas()->GetHandle(), R);
}

void TdxDockControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETOBJECT:
      Message.Result = DefWindowProcW(GetHandle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    case WM_MOUSEACTIVATE:
      if (!InDesignMode()) {
        // A click must not activate the site itself; the top-level window around the form is
        // raised and activated instead, which also holds for a form embedded in another window.
        Message.Result = MA_NOACTIVATE;
        if (TCustomForm* Form = ::GetParentForm(this); Form && Form->HandleAllocated()) {
          HWND Top = GetAncestor(Form->GetHandle(), GA_ROOT);
          SetWindowPos(Top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
          SetActiveWindow(Top);
        }
        return;
      }
      break;
    case WM_ERASEBKGND: {
      RECT R = GetClientRect();
      FillBackground(reinterpret_cast<HDC>(Message.WParam), R);
      // Reports the background as erased, so that it is not filled again with the class brush.
      Message.Result = 1;
      return;
    }
    case WM_NCCALCSIZE:
      TCustomControl::WndProc(Message);
      if (GetSunkenBorder()) {
        // LParam points to a RECT or to NCCALCSIZE_PARAMS, depending on WParam. The latter begins
        // with the proposed rectangle, so one cast serves both.
        auto* R = reinterpret_cast<RECT*>(Message.LParam);
        InflateRect(R, -1, -1);
      }
      return;
    case WM_NCPAINT:
      TCustomControl::WndProc(Message);
      if (GetSunkenBorder() && HandleAllocated()) {
        HDC DC = GetWindowDC(GetHandle());
        RECT R = QueryWindowRect(GetHandle());
        // A window DC has its origin at the window's corner, so the screen rectangle is moved to
        // 0, 0 before the edge is drawn.
        OffsetRect(&R, -R.left, -R.top);
        DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
        ReleaseDC(GetHandle(), DC);
      }
      return;
    case WM_SIZE:
      DropBackgroundCache();
      TCustomControl::WndProc(Message);
      // A new length along the rows lays them out again.
      if (!FLayingOut && FBarManager && !FBarManager->IsInLoad()) RebuildLayout();
      return;
    case WM_WINDOWPOSCHANGED: {
      TCustomControl::WndProc(Message);
      auto* Pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
      // A change of the z-order alone needs no repaint; RealignRows causes such changes itself.
      if ((Pos->flags & SWP_NOSIZE) && (Pos->flags & SWP_NOMOVE)) return;
      if (GetDockingStyle() == dsBottom)
        for (int I = 0; I < BarControlCount(); ++I)
          if (TdxBar* Bar = BarOf(BarControlByIndex(I)); Bar && Bar->IsStatusBarLike()) Bar->RefreshBarControl();
      if (GetDoubleBuffered()) RepaintBarFrames();
      return;
    }
    case WM_DESTROY:
      // WM_DESTROY reaches a parent before its children, so the manager hears of it while the bar
      // windows still exist.
      if (FBarManager) FBarManager->BeginBarRestoring();
      break;
    case WM_LBUTTONDBLCLK:
      if (FBarManager && FBarManager->GetCanCustomize()) FBarManager->SetCustomizing(true);
      break;
    case WM_RBUTTONDOWN:
      if (FBarManager && !FBarManager->IsCustomizing() && !InDesignMode()) ShowToolbarsPopup();
      break;
  }
  TCustomControl::WndProc(Message);
}

// ---- TdxBarDockControl

namespace {
// In the order of the TdxBarDockAlign values, as are the tables in SetDockAlign; a new value has
// to be added to all three.
const std::vector<std::string> DockAlignNames{"dalNone", "dalTop", "dalBottom", "dalLeft", "dalRight"};
}

SONVELT_PUBLISHED(TdxBarDockControl, P) {
  P.Enum("Align", &TdxBarDockControl::GetDockAlign, &TdxBarDockControl::SetDockAlign, DockAlignNames).Default(dalTop);
  P.Boolean("AllowDocking", &TdxBarDockControl::GetAllowDocking, &TdxBarDockControl::SetAllowDocking).Default(true);
  P.Boolean("AllowZeroSizeInDesignTime", &TdxBarDockControl::GetAllowZeroSizeInDesignTime,
            &TdxBarDockControl::SetAllowZeroSizeInDesignTime)
      .Default(false);
  P.Component("BarManager", &TdxBarDockControl::GetBarManager, &TdxBarDockControl::SetBarManager);
  P.Object("BackgroundBitmap", &TdxBarDockControl::GetBackgroundBitmap);
  // The colour is written only when it is the site's own and not the parent's; otherwise it comes
  // from the manager or the form again after loading.
  P.Integer("Color", &TdxBarDockControl::GetColor, &TdxBarDockControl::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clBtnFace)
      .Stored([](TdxBarDockControl* D) { return D->GetUseOwnColor() && !D->GetParentColor(); });
  P.Boolean("ParentColor", &TdxBarDockControl::GetParentColor, &TdxBarDockControl::SetParentColor).Default(false);
  P.Boolean("SunkenBorder", &TdxBarDockControl::GetSunkenBorder, &TdxBarDockControl::SetSunkenBorder)
      .Stored([](TdxBarDockControl* D) { return D->GetUseOwnSunkenBorder(); });
  P.Boolean("UseOwnColor", &TdxBarDockControl::GetUseOwnColor, &TdxBarDockControl::SetUseOwnColor).Default(false);
  P.Boolean("UseOwnSunkenBorder", &TdxBarDockControl::GetUseOwnSunkenBorder, &TdxBarDockControl::SetUseOwnSunkenBorder)
      .Default(false);
}

TdxBarDockControl::TdxBarDockControl(TComponent* AOwner) : TdxDockControl(AOwner) { SetDockAlign(dalTop); }

TdxBarDockAlign TdxBarDockControl::GetDockAlign() const {
  switch (GetAlign()) {
    case alTop:
      return dalTop;
    case alBottom:
      return dalBottom;
    case alLeft:
      return dalLeft;
    case alRight:
      return dalRight;
    default:
      return dalNone;
  }
}

void TdxBarDockControl::SetDockAlign(TdxBarDockAlign Value) {
  static const TAlign Aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  // Setting an unchanged alignment does nothing, except for dalTop, which runs through again.
  if (GetAlign() == Aligns[Value] && Value != dalTop) return;
  static const TdxBarDockingStyle Styles[] = {dsTop, dsTop, dsBottom, dsLeft, dsRight};
  TdxBarManager* M = GetBarManager();
  // Under the lock RebuildLayout returns at once, so no layout mixes the windows' new style with
  // the site's old alignment. The windows are rebuilt only after the lock is gone.
  if (M) M->LockBarsUpdate();
  try {
    for (int I = 0; I < BarControlCount(); ++I) BarControlByIndex(I)->ChangeDockingStyle(Styles[Value]);
    SetAlign(Aligns[Value]);
  } catch (...) {
    if (M) M->UnlockBarsUpdate();
    throw;
  }
  if (M) M->UnlockBarsUpdate();
  for (int I = 0; I < BarControlCount(); ++I) BarControlByIndex(I)->Rebuild();
  if (GetParent() && GetParent()->HandleAllocated()) GetParent()->Invalidate();
}

void TdxBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  if (FAllowZeroSizeInDesignTime == Value) return;
  FAllowZeroSizeInDesignTime = Value;
  // The size has not changed, so WM_SIZE is sent by hand; for a site without rows its handler then
  // applies the new EmptySize.
  if (HandleAllocated()) SendMessageW(GetHandle(), WM_SIZE, 0, 0);
}

void TdxBarDockControl::SetUseOwnColor(bool Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  // Switched off, the manager's colour returns at once; switched on, the site keeps the colour it
  // has.
  if (!Value) UpdateColor();
}

// While the site or its manager loads, a colour that is set does not mark itself as the site's
// own; the stored UseOwnColor decides then.
bool TdxBarDockControl::TakesColorAsOwn() const {
  if (GetComponentState().Contains(csLoading)) return false;
  TdxBarManager* M = GetBarManager();
  return !(M && (M->IsLoading() || M->IsApplyingLoadedVisibility()));
}

void TdxBarDockControl::SetColor(TColor Value) {
  TdxDockControl::SetColor(Value);
  if (TakesColorAsOwn()) FUseOwnColor = true;
}

void TdxBarDockControl::SetParentColor(bool Value) {
  TdxDockControl::SetParentColor(Value);
  if (TakesColorAsOwn()) FUseOwnColor = true;
}

void TdxBarDockControl::UpdateColor() {
  if (!FUseOwnColor) TdxDockControl::UpdateColor();
}

bool TdxBarDockControl::GetSunkenBorder() const {
  return FUseOwnSunkenBorder ? FOwnSunkenBorder : TdxDockControl::GetSunkenBorder();
}

void TdxBarDockControl::SetSunkenBorder(bool Value) {
  FOwnSunkenBorder = Value;
  // Setting the border makes it the site's own, so later changes of the manager's setting no
  // longer show here.
  FUseOwnSunkenBorder = true;
  RecalcFrame();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (FUseOwnSunkenBorder == Value) return;
  bool Before = GetSunkenBorder();
  // Switched on, the site keeps what it showed.
  if (Value) FOwnSunkenBorder = Before;
  FUseOwnSunkenBorder = Value;
  if (GetSunkenBorder() != Before) RecalcFrame();
}

// While designing, an empty site stays 3 pixels thick, so that its dotted frame has room to show.
int TdxBarDockControl::EmptySize() const { return InDesignMode() && !FAllowZeroSizeInDesignTime ? 3 : 0; }

int TdxBarDockControl::CalcRowsExtent() {
  TdxBarManager* M = GetBarManager();
  // During loading the rows are not complete, so the present client size is answered in their
  // place; otherwise the site would collapse and the form would be realigned around it.
  if (M && (M->IsLoading() || M->IsApplyingLoadedVisibility()))
    return IsHorizontal() ? GetClientHeight() : GetClientWidth();
  return RowCount() == 0 ? EmptySize() : TdxDockControl::CalcRowsExtent();
}

void TdxBarDockControl::CreateParams(TCreateParams& Params) {
  TdxDockControl::CreateParams(Params);
  if (!InDesignMode()) return;
  // The designer's frame spans the whole site, so a resize repaints it whole; a
  // class of its own keeps run-time sites from repainting so.
  Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW;
  Params.WinClassName += "Designing";
}

void TdxBarDockControl::Paint() {
  TdxDockControl::Paint();
  if (!InDesignMode()) return;
  // Where the site lies on the form being designed, also while it holds no bar.
  TCanvas* C = GetCanvas();
  C->GetPen()->SetStyle(psDot);
  C->GetPen()->SetColor(clBlack);
  C->GetBrush()->SetStyle(bsClear);
  C->Rectangle(GetClientRect());
}

void TdxBarDockControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CREATE) {
    TdxDockControl::WndProc(Message);
    // The bars are restored only after the base has handled WM_CREATE, as their windows need this
    // one as a parent.
    if (TdxBarManager* M = GetBarManager()) M->RestoreBars(this);
    return;
  }
  if (Message.Msg == WM_SIZE && RowCount() == 0 && GetBarManager() && !GetBarManager()->IsLoading()) {
    TdxDockControl::WndProc(Message);
    int Size = EmptySize();
    // The comparison ends the recursion: setting the size sends another WM_SIZE, which then finds
    // the thickness right.
    if ((IsHorizontal() ? GetHeight() : GetWidth()) != Size) {
      if (IsHorizontal())
        SetHeight(Size);
      else
        SetWidth(Size);
    }
    return;
  }
  TdxDockControl::WndProc(Message);
}
