// The explorer bar in Office 2003 colours: "Office11TaskPaneView" (12, shaded
// task pane with recoloured signs) and "Office11ExplorerBarView" (16, blue
// caption bars on white, as the navigation pane draws its buttons). The views
// unit also registers the navigation pane (13).
#pragma once

#include "suite/navbar/NavBarExplorerViews.h"

// Metrics, default styles and caption colours' host for view 16. Group edges, groups offset and
// group spacing are all zero, so none of the three adds a gap around or between the groups. The
// default styles are overridden as well, including one for the navigation pane header.
class TdxNavBarOffice11ExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11ExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo)
public:
  using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;
  void CreateColors() override;
  void RefreshColors() override;
  void ReleaseColors() override;
  // Overwrites the whole rectangle, so whatever the caller had in R is lost. View 12 does not
  // override this and keeps the inherited edges.
  void GetGroupEdges(RECT& R) override { R = RECT{}; }
  int GroupCaptionHeightAddon() override { return 6; }
  int GroupCaptionImageIndent() override { return 2; }
  int GroupSpacing() override { return 0; }
  void GetGroupsOffset(POINT& P) override { P = POINT{0, 0}; }
  bool IsWholeLinkSensitive() override { return true; }
  void AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultButtonStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultItemStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) override;

private:
  // Starts false in each new view info. View 12 has a flag of the same name in its own class; the
  // two classes are siblings, so the flags are independent.
  bool FHolds = false;
};

class TdxNavBarOffice11ExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11ExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
public:
  using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;
  // The two colours, the two alpha values and the gradient mode describe one fill between them.
  // Change them as a set, or one end of the gradient may be computed by a different rule from the
  // other.
  TColor GetCaptionBackColor() override;
  TColor GetCaptionBackColor2() override;
  std::uint8_t GetCaptionAlphaBlending() override;
  std::uint8_t GetCaptionAlphaBlending2() override;
  TdxBarStyleGradientMode GetCaptionGradientMode() override;
  TColor GetCaptionBorderColor() override;

private:
  bool Unassigned();
};

// Only a pointer to this class appears here, so a forward declaration is enough and the header
// need not pull in the full definition.
class TdxNavBarPopupControl;

// Where a bar of this view shows the pane popup's size grip (its client
// coordinates): only when it sits in a group control inside a pane's popup.
TdxNavBarPopupControl* Office11PopupGrip(TdxCustomNavBar* Bar, RECT& Grip);

// Over the popup's size grip the mouse sizes the popup.
class TdxNavBarOffice11ExplorerBarController : public TdxNavBarExplorerBarController {
  SONVELT_CLASS(TdxNavBarOffice11ExplorerBarController, TdxNavBarExplorerBarController)
public:
  using TdxNavBarExplorerBarController::TdxNavBarExplorerBarController;
  // All three overrides work in terms of the grip first and the inherited explorer bar behaviour
  // second, so a new mouse case for this view belongs in this class rather than in the painter.
  void MouseMove(TShiftState Shift, POINT P) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, POINT P) override;
  HCURSOR GetCursor() override;
  bool GetGripHot() const { return FGripHot; }

private:
  // Starts false, and there is no public setter: code outside the controller can read it through
  // GetGripHot but not change it.
  bool FGripHot = false;
};

// The empty DrawSignBackground means nothing is filled behind the sign, so the caption already
// painted there stays visible around it. The other steps of drawing a sign are inherited.
class TdxNavBarOffice11ExplorerBarSignPainter : public TdxNavBarExplorerBarSignPainter {
  // Callers get the painter through Instance() and its drawing methods are const, so anything that
  // differs between two draws has to arrive as an argument and not be kept in the object.
  DX_ELEMENT_PAINTER(TdxNavBarOffice11ExplorerBarSignPainter)
  void DrawSignBackground(TcxCanvas* Canvas, const RECT& R, TdxNavBarObjectStates State) const override {}
};

// Ties the classes of view 16 together: it names the view info, group view info, controller and
// sign painter to use. Links and buttons are not mentioned, so they keep what the explorer bar
// painter supplies.
class TdxNavBarOffice11ExplorerBarPainter : public TdxNavBarExplorerBarPainter {
  SONVELT_CLASS(TdxNavBarOffice11ExplorerBarPainter, TdxNavBarExplorerBarPainter)
public:
  using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;
  TClassOf<TdxNavBarViewInfo> ViewInfoClassOf() override { return TdxNavBarOffice11ExplorerBarViewInfo::StaticClass(); }
  // Must name the same class that CreateGroupViewInfo instantiates; a new group class has to be
  // entered in both places.
  TClass GetGroupViewInfoClass() override { return TdxNavBarOffice11ExplorerBarGroupViewInfo::StaticClass(); }
  TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* V, TdxNavBarGroup* Group, bool CaptionVisible,
                                              bool ItemsVisible) override {
    return TdxNavBarOffice11ExplorerBarGroupViewInfo::Create(V, Group, CaptionVisible, ItemsVisible);
  }
  TClassOf<TdxNavBarController> GetControllerClass() override {
    return TdxNavBarOffice11ExplorerBarController::StaticClass();
  }
  const TdxNavBarCustomSignPainter* SignPainterClass() override {
    return TdxNavBarOffice11ExplorerBarSignPainter::Instance();
  }
  void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* G) override;
  // Inside a pane's popup, also the popup's size grip.
  void DrawNavBarControl() override;
};

// ---- view 12

class TdxNavBarOffice11ViewInfo : public TdxNavBarExplorerBarViewInfo {
  // Unlike view 16, this view overrides the background getters as well as the default styles,
  // because its pane is shaded and not plain white.
  SONVELT_CLASS(TdxNavBarOffice11ViewInfo, TdxNavBarExplorerBarViewInfo)
public:
  using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;
  void CreateColors() override;
  void RefreshColors() override;
  void ReleaseColors() override;
  int GroupSpacing() override { return 4; }
  // Moves the groups 10 in from the left and 4 down. The 4 equals GroupSpacing, so change the two
  // together if the gaps are to stay even.
  void GetGroupsOffset(POINT& P) override { P = POINT{10, 4}; }
  // Four on each side: a 16 by 16 image together with its edges spans 24 by 24.
  void GetLinkImageEdges(RECT& R) override { R = RECT{4, 4, 4, 4}; }
  TColor GetBackgroundBackColor() override;
  TColor GetBackgroundBackColor2() override;
  std::uint8_t GetBackgroundAlphaBlending() override;
  std::uint8_t GetBackgroundAlphaBlending2() override;
  TdxBarStyleGradientMode GetBackgroundGradientMode() override;
  void AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultItemStyle(TdxNavBarBaseStyle* S) override;

private:
  bool Unassigned();
  // Private to this view info and false at first, like the flag of view 16 but not shared with it.
  bool FHolds = false;
};

// Covers more than the group class of view 16: besides the caption fill it overrides the border,
// the client background and the caption font colour. The caption border colour is the one it
// leaves inherited.
class TdxNavBarOffice11GroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11GroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
public:
  using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;
  TColor GetCaptionBackColor() override;
  TColor GetCaptionBackColor2() override;
  std::uint8_t GetCaptionAlphaBlending() override;
  std::uint8_t GetCaptionAlphaBlending2() override;
  TdxBarStyleGradientMode GetCaptionGradientMode() override;
  TColor GetBorderColor() override;
  TColor GetBackgroundBackColor() override;
  TColor GetBackgroundBackColor2() override;
  std::uint8_t GetBackgroundAlphaBlending() override;
  std::uint8_t GetBackgroundAlphaBlending2() override;
  TdxBarStyleGradientMode GetBackgroundGradientMode() override;
  TColor GetCaptionFontColor() override;

private:
  // Caption and client have a test each, so one part of a group can be judged separately from the
  // other.
  bool CaptionUnassigned();
  bool ClientUnassigned();
};

// Changes the font colour and nothing else. It takes effect only because the painter below returns
// this class from GetLinkViewInfoClass and also builds it in CreateLinkViewInfo.
class TdxNavBarOffice11LinkViewInfo : public TdxNavBarExplorerBarLinkViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11LinkViewInfo, TdxNavBarExplorerBarLinkViewInfo)
public:
  using TdxNavBarExplorerBarLinkViewInfo::TdxNavBarExplorerBarLinkViewInfo;
  TColor GetFontColor() override;
};

// The expand and collapse signs recoloured by their red levels: the brightest
// pixels take BackColor1, the darkest BackColor2; key and black pixels stay.
class TdxNavBarOffice11SignPainter : public TdxNavBarExplorerBarSignPainter {
  // Overrides InternalDrawSign alone, so the choice of sign and the background behind it still
  // come from the explorer bar sign painter.
  DX_ELEMENT_PAINTER(TdxNavBarOffice11SignPainter)
  void InternalDrawSign(TcxCanvas* Canvas, const RECT& R, TColor ForeColor, TColor BackColor1, TColor BackColor2,
                        TdxNavBarObjectStates State) const override;
};

// The counterpart for view 12. It supplies its own link class and button painter, which view 16
// does not, but leaves the controller, the splitter drawing and DrawNavBarControl inherited.
class TdxNavBarOffice11Painter : public TdxNavBarExplorerBarPainter {
  SONVELT_CLASS(TdxNavBarOffice11Painter, TdxNavBarExplorerBarPainter)
public:
  using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;
  TClassOf<TdxNavBarViewInfo> ViewInfoClassOf() override { return TdxNavBarOffice11ViewInfo::StaticClass(); }
  TClass GetGroupViewInfoClass() override { return TdxNavBarOffice11GroupViewInfo::StaticClass(); }
  // Has to agree with CreateLinkViewInfo, just as the group class above has to agree with
  // CreateGroupViewInfo.
  TClass GetLinkViewInfoClass() override { return TdxNavBarOffice11LinkViewInfo::StaticClass(); }
  TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* V, TdxNavBarGroup* Group, bool CaptionVisible,
                                              bool ItemsVisible) override {
    return TdxNavBarOffice11GroupViewInfo::Create(V, Group, CaptionVisible, ItemsVisible);
  }
  TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* G, TdxNavBarItemLink* Link, bool CaptionVisible,
                                            bool ImageVisible) override {
    return TdxNavBarOffice11LinkViewInfo::Create(G, Link, CaptionVisible, ImageVisible);
  }
  const TdxNavBarCustomButtonPainter* ButtonPainterClass() override {
    return TdxNavBarAdvExplorerButtonPainter::Instance();
  }
  const TdxNavBarCustomSignPainter* SignPainterClass() override { return TdxNavBarOffice11SignPainter::Instance(); }
};
