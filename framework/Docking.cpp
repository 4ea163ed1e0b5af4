/*
 * Keeps the list of dock sites, picks the one a dragged control would go to, and supplies the
 * window it floats in. FindDockSiteAt first asks the registered sites and then chooses among those
 * that agree. TCustomDockForm stretches its clients over its client area and releases itself when
 * an undock message leaves it empty.
 */
#include "framework/Docking.h"

#include <algorithm>
#include <vector>

#include "framework/Application.h"

namespace {
std::vector<TWinControl*>& DockSites() {
  static auto* Sites = new std::vector<TWinControl*>();  // sites may still go during exit
  return *Sites;
}

bool IsInside(const TControl* Inner, const TControl* Outer) {
  for (const TControl* C = Inner; C; C = C->GetParent())
    if (C == Outer) return true;
  return false;
}

// The floating window that holds Client alone: dropping it there moves nothing.
bool IsOwnFloatingWindow(TWinControl* Site, TControl* Client) {
  return Client->GetHostDockSite() == Site && Client->GetFloating() && Site->GetDockClientCount() == 1;
}
}  // namespace

void RegisterDockSite(TWinControl* Site) {
  // A second registration keeps the first place in the list, which decides ties in FindDockSiteAt.
  auto& Sites = DockSites();
  if (std::find(Sites.begin(), Sites.end(), Site) == Sites.end()) Sites.push_back(Site);
}

void UnregisterDockSite(TWinControl* Site) { std::erase(DockSites(), Site); }

TWinControl* FindDockSiteAt(POINT Pos, TControl* Client) {
  std::vector<TWinControl*> Qualifying;
  // A handler may make or drop sites while it is asked: ask a copy.
  const std::vector<TWinControl*> Sites = DockSites();
  for (TWinControl* Site : Sites) {
    // A site dropped by an earlier handler may be gone already, so it is looked up before it is
    // touched.
    if (std::find(DockSites().begin(), DockSites().end(), Site) == DockSites().end()) continue;
    if (Site == Client || IsInside(Site, Client) || !Site->HandleAllocated() || !Site->IsShowing()) continue;
    if (IsOwnFloatingWindow(Site, Client)) continue;
    // An empty rectangle holds no point: a site that leaves Influence as it is does not qualify.
    RECT Influence{0, 0, 0, 0};
    bool CanDock = true;
    Site->GetSiteInfo(Client, Influence, Pos, CanDock);
    if (CanDock && PtInRect(&Influence, Pos)) Qualifying.push_back(Site);
  }
  if (Qualifying.empty()) return nullptr;
  for (HWND Wnd = WindowFromPoint(Pos); Wnd; Wnd = GetParent(Wnd)) {
    TWinControl* W = TWinControl::FindControl(Wnd);
    if (W && std::find(Qualifying.begin(), Qualifying.end(), W) != Qualifying.end()) return W;
  }
  // An influence area may reach beyond its window, so the mouse can be over none of the qualifying
  // ones.
  for (TWinControl* Site : Qualifying) {
    bool HasInner = std::any_of(Qualifying.begin(), Qualifying.end(),
                                [&](TWinControl* Other) { return Other != Site && IsInside(Other, Site); });
    if (!HasInner) return Site;
  }
  return Qualifying.front();
}

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) {
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetDockSite(true);
}

TCustomDockForm* TCustomDockForm::CreateFloating(const RECT& ScreenRect) {
  auto* Form = TCustomDockForm::Create(Application);
  Form->HandleNeeded();
  Form->SetClientWidth(ScreenRect.right - ScreenRect.left);
  Form->SetClientHeight(ScreenRect.bottom - ScreenRect.top);
  // The client area, not the frame, lies where the control was dropped (the
  // system may make a small window wider than asked, to the right).
  const POINT Client = Form->ClientOrigin();
  // With Left 100 and the client area starting at 108, a target of 300 gives 300 - 8 = 292.
  Form->SetBounds(ScreenRect.left - (Client.x - Form->GetLeft()), ScreenRect.top - (Client.y - Form->GetTop()),
                  Form->GetWidth(), Form->GetHeight());
  Form->Show();
  return Form;
}

void TCustomDockForm::Dispatch(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // The base class goes first, so the count is taken after its work; a form already being
  // destroyed is left alone.
  if (Message.Msg == CM_UNDOCKCLIENT && GetDockClientCount() == 0 && !GetComponentState().Contains(csDestroying))
    Release();
}

void TCustomDockForm::AlignControls(TControl* AControl, RECT& Rect) {
  TCustomForm::AlignControls(AControl, Rect);
  const bool Was = FAligning;
  FAligning = true;
  for (int I = 0; I < GetDockClientCount(); ++I) {
    TControl* C = GetDockClients(I);
    // Each visible client gets the whole rectangle the base call left, so several lie on top of
    // each other.
    if (C->GetParent() == this && C->GetVisible())
      C->SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
  }
  FAligning = Was;
}
