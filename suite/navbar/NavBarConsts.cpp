/*
 * Supplies the navigation bar's message strings and its three drag cursors, and translates cursor
 * numbers to names and back. Strings and cursors each belong to a TSuiteUnit built from two
 * functions, one that sets things up and one that undoes it, and the Ensure functions pass a
 * caller's request on to the unit. The name translation reads constant tables, so it needs neither
 * unit.
 */
#include "suite/navbar/NavBarConsts.h"

#include <windows.h>

#include "framework/Screen.h"
#include "framework/StringUtils.h"
#include "res/navbar/NavBarIds.h"
#include "suite/common/UnitLifetime.h"

const TResStringRec sdxNavigationPaneOverflowPanelCustomizeHint{nullptr, IDS_NB_NAVPANE_CUSTOMIZE_HINT};
const TResStringRec sdxNavigationPaneMinimizeNavPaneSignHint{nullptr, IDS_NB_NAVPANE_MINIMIZE_HINT};
const TResStringRec sdxNavigationPaneExpandNavPaneSignHint{nullptr, IDS_NB_NAVPANE_EXPAND_HINT};
const TResStringRec sdxNavigationPaneCollapseBarHint{nullptr, IDS_NB_NAVPANE_COLLAPSEBAR_HINT};
const TResStringRec sdxNavigationPaneCollapseBar{nullptr, IDS_NB_NAVPANE_COLLAPSEBAR};
const TResStringRec sdxInvalideGroupControl{nullptr, IDS_NB_INVALID_GROUP_CONTROL};
const TResStringRec sdxCannotFindView{nullptr, IDS_NB_CANNOT_FIND_VIEW};
const TResStringRec sdxViewAlreadyExists{nullptr, IDS_NB_VIEW_ALREADY_EXISTS};
const TResStringRec sdxNavBarOffice11ShowMoreButtons{nullptr, IDS_NB_SHOW_MORE_BUTTONS};
const TResStringRec sdxNavBarOffice11ShowFewerButtons{nullptr, IDS_NB_SHOW_FEWER_BUTTONS};
const TResStringRec sdxNavBarOffice11AddRemoveButtons{nullptr, IDS_NB_ADD_REMOVE_BUTTONS};
const TResStringRec sdxLinkToItemOfOtherBar{nullptr, IDS_NB_LINK_OTHER_BAR};

namespace {
// The names are written out by hand, so a string added above also needs its own line here to be
// registered.
void Fill(TdxProductResourceStrings* Product) {
  Product->RegisterString("sdxNavigationPaneOverflowPanelCustomizeHint", &sdxNavigationPaneOverflowPanelCustomizeHint);
  Product->RegisterString("sdxNavigationPaneMinimizeNavPaneSignHint", &sdxNavigationPaneMinimizeNavPaneSignHint);
  Product->RegisterString("sdxNavigationPaneExpandNavPaneSignHint", &sdxNavigationPaneExpandNavPaneSignHint);
  Product->RegisterString("sdxNavigationPaneCollapseBarHint", &sdxNavigationPaneCollapseBarHint);
  Product->RegisterString("sdxNavigationPaneCollapseBar", &sdxNavigationPaneCollapseBar);
  Product->RegisterString("sdxInvalideGroupControl", &sdxInvalideGroupControl);
  Product->RegisterString("sdxCannotFindView", &sdxCannotFindView);
  Product->RegisterString("sdxViewAlreadyExists", &sdxViewAlreadyExists);
  Product->RegisterString("sdxNavBarOffice11ShowMoreButtons", &sdxNavBarOffice11ShowMoreButtons);
  Product->RegisterString("sdxNavBarOffice11ShowFewerButtons", &sdxNavBarOffice11ShowFewerButtons);
  Product->RegisterString("sdxNavBarOffice11AddRemoveButtons", &sdxNavBarOffice11AddRemoveButtons);
  Product->RegisterString("sdxLinkToItemOfOtherBar", &sdxLinkToItemOfOtherBar);
}

TSuiteUnit StringsUnit([] { ResourceStringsRepository()->RegisterProduct(NavBarProductName, &Fill); },
                       [] { ResourceStringsRepository()->UnregisterProduct(NavBarProductName); });

struct TCursorIdent {
  int Value;
  const char* Name;
};
// One table serves both directions of the translation. Lookup by name ignores case and takes the
// first match, so names must differ by more than case.
const TCursorIdent CursorIdents[] = {{dxcrDrag, "dxcrDrag"}, {dxcrDragCopy, "dxcrDragCopy"}, {dxcrLinks, "dxcrLinks"}};

struct TCursorEntry {
  int Slot;
  const wchar_t* Resource;
};
// An entry's position is also its index in LoadedCursors. A fourth cursor needs that array's size
// and the loop bound in CursorsUnit raised as well.
const TCursorEntry CursorEntries[] = {
    {dxcrDrag, L"DXNAVBARDRAGCURSOR"}, {dxcrDragCopy, L"DXNAVBARDRAGCOPYCURSOR"}, {dxcrLinks, L"DXNAVBARLINKSCURSOR"}};
HCURSOR LoadedCursors[3] = {};

// The cursors are stored as plain data (hot spot, then the image) because the
// linker cannot merge cursor resources of two resource scripts.
HCURSOR LoadCursorData(const wchar_t* Name) {
  // A null name yields the module of the running executable, so the cursor data must be linked
  // into that.
  HMODULE Module = GetModuleHandleW(nullptr);
  HRSRC Res = FindResourceW(Module, Name, MAKEINTRESOURCEW(10));
  if (!Res) return nullptr;
  HGLOBAL Data = LoadResource(Module, Res);
  if (!Data) return nullptr;
  // FALSE asks for a cursor instead of an icon, which is why the data begins with a hot spot.
  // Without LR_SHARED the handle belongs to the caller, hence the DestroyCursor in CursorsUnit.
  return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(
      static_cast<PBYTE>(LockResource(Data)), SizeofResource(Module, Res), FALSE, 0x00030000, 32, 32, LR_DEFAULTCOLOR));
}

TSuiteUnit CursorsUnit(
    [] {
      for (int I = 0; I < 3; ++I) {
        LoadedCursors[I] = LoadCursorData(CursorEntries[I].Resource);
        // A failed load leaves the screen's slot as it was. Without a Screen the handle still
        // stays in LoadedCursors, so it is released later.
        if (Screen && LoadedCursors[I]) Screen->SetCursors(CursorEntries[I].Slot, LoadedCursors[I]);
      }
    },
    [] {
      for (HCURSOR& C : LoadedCursors) {
        if (C) DestroyCursor(C);
        C = nullptr;
      }
    });
}  // namespace

void EnsureNavBarStrings() { StringsUnit.Ensure(); }
void EnsureNavBarCursors() { CursorsUnit.Ensure(); }

bool NavBarCursorToIdent(int Cursor, std::string& Ident) {
  for (const TCursorIdent& C : CursorIdents)
    if (C.Value == Cursor) {
      Ident = C.Name;
      return true;
    }
  return false;
}

// Whole names are compared: "DXCRDRAGCOPY" fails against dxcrDrag, matches the second entry and
// yields dxcrDragCopy. Without a match Cursor keeps its value.
bool IdentToNavBarCursor(const std::string& Ident, int& Cursor) {
  for (const TCursorIdent& C : CursorIdents)
    if (SameText(Ident, C.Name)) {
      Cursor = C.Value;
      return true;
    }
  return false;
}

// The bar's own names come first; the framework's lookup runs only when none fits.
bool NavBarCursorIdent(TCursor Cursor, std::string& Ident) {
  return NavBarCursorToIdent(Cursor, Ident) || CursorToIdent(Cursor, Ident);
}

bool NavBarIdentCursor(std::string_view Ident, TCursor& Cursor) {
  int V = 0;
  if (!IdentToNavBarCursor(std::string(Ident), V)) return IdentToCursor(Ident, Cursor);
  Cursor = static_cast<TCursor>(V);
  return true;
}
