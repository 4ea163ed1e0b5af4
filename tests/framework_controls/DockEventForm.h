// A form whose handlers fit every docking, resize and wheel event a control
// publishes, for tests that read and write form text naming them. Include it in
// one source file of a test program: it defines the form's published list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ClassRegistry.h"
#include "framework/DragObject.h"
#include "framework/Form.h"
#include "framework/Published.h"
#include "tests/suite_common_more/StreamSupport.h"

class TDockEventForm : public TForm {
  SONVELT_CLASS(TDockEventForm, TForm)
public:
  explicit TDockEventForm(TComponent* AOwner) : TForm(AOwner) {}
  static void Publish(TPublisher<TDockEventForm>& P);
  void StartDock(TObject*, TDragDockObject*&) {}
  void EndDock(TObject*, TObject*, int, int) {}
  void DockDrop(TObject*, TDragDockObject*, int, int) {}
  void DockOver(TObject*, TDragDockObject*, int, int, TDragState, bool&) {}
  void UnDock(TObject*, TControl*, TWinControl*, bool&) {}
  void GetSiteInfo(TObject*, TControl*, RECT&, POINT, bool&) {}
  void CanResize(TObject*, int&, int&, bool&) {}
  void ConstrainedResize(TObject*, int&, int&, int&, int&) {}
  void MouseWheel(TObject*, TShiftState, int, POINT, bool&) {}
  void MouseWheelDown(TObject*, TShiftState, POINT, bool&) {}
  void MouseWheelUp(TObject*, TShiftState, POINT, bool&) {}
};

SONVELT_PUBLISHED(TDockEventForm, P) {
  P.Handler("StartDock", &TDockEventForm::StartDock);
  P.Handler("EndDock", &TDockEventForm::EndDock);
  P.Handler("DockDrop", &TDockEventForm::DockDrop);
  P.Handler("DockOver", &TDockEventForm::DockOver);
  P.Handler("UnDock", &TDockEventForm::UnDock);
  P.Handler("GetSiteInfo", &TDockEventForm::GetSiteInfo);
  P.Handler("CanResize", &TDockEventForm::CanResize);
  P.Handler("ConstrainedResize", &TDockEventForm::ConstrainedResize);
  P.Handler("MouseWheel", &TDockEventForm::MouseWheel);
  P.Handler("MouseWheelDown", &TDockEventForm::MouseWheelDown);
  P.Handler("MouseWheelUp", &TDockEventForm::MouseWheelUp);
}

inline const bool DockEventFormRegistered = (RegisterClass(TDockEventForm::StaticClass()), true);

// The form-text lines binding the docking and resize events (and, with Wheel,
// the wheel events) of an object at the given indent.
inline std::string DockEventLines(const std::string& Indent, bool Wheel) {
  std::vector<std::string> Names{"StartDock", "EndDock",     "DockDrop",  "DockOver",
                                 "UnDock",    "GetSiteInfo", "CanResize", "ConstrainedResize"};
  if (Wheel) Names.insert(Names.end(), {"MouseWheel", "MouseWheelDown", "MouseWheelUp"});
  std::string Text;
  for (const std::string& N : Names) Text += Indent + "On" + N + " = " + N + "\n";
  return Text;
}

// Every one of those events of C is bound to the form's handler of its name.
inline void ExpectDockEventsBound(TWinControl* C, TDockEventForm* F, bool Wheel) {
  EXPECT_TRUE(C->OnStartDock == Bind(F, &TDockEventForm::StartDock));
  EXPECT_TRUE(C->OnEndDock == Bind(F, &TDockEventForm::EndDock));
  EXPECT_TRUE(C->OnDockDrop == Bind(F, &TDockEventForm::DockDrop));
  EXPECT_TRUE(C->OnDockOver == Bind(F, &TDockEventForm::DockOver));
  EXPECT_TRUE(C->OnUnDock == Bind(F, &TDockEventForm::UnDock));
  EXPECT_TRUE(C->OnGetSiteInfo == Bind(F, &TDockEventForm::GetSiteInfo));
  EXPECT_TRUE(C->OnCanResize == Bind(F, &TDockEventForm::CanResize));
  EXPECT_TRUE(C->OnConstrainedResize == Bind(F, &TDockEventForm::ConstrainedResize));
  if (!Wheel) return;
  EXPECT_TRUE(C->OnMouseWheel == Bind(F, &TDockEventForm::MouseWheel));
  EXPECT_TRUE(C->OnMouseWheelDown == Bind(F, &TDockEventForm::MouseWheelDown));
  EXPECT_TRUE(C->OnMouseWheelUp == Bind(F, &TDockEventForm::MouseWheelUp));
}

// Reads a form holding one object of ClassName named "Subject" whose text binds
// every event above, writes it, reads what was written and writes it again:
// the events are bound after each read and both writings are the same text.
inline void ExpectDockEventsRoundTrip(const std::string& ClassName, bool Wheel) {
  const std::string Text = "object Form: TDockEventForm\n  object Subject: " + ClassName + "\n" +
                           DockEventLines("    ", Wheel) + "  end\nend\n";
  TOwned<TDockEventForm> First = ReadFormText<TDockEventForm>(Text);
  auto* C = dynamic_cast<TWinControl*>(First->FindComponent("Subject"));
  ASSERT_NE(C, nullptr);
  ExpectDockEventsBound(C, First.get(), Wheel);
  const std::string Out = FormTextOf(First.get());
  std::string Lines = DockEventLines("    ", Wheel);
  for (size_t At = 0, End; (End = Lines.find('\n', At)) != std::string::npos; At = End + 1)
    EXPECT_NE(Out.find(Lines.substr(At, End - At) + "\r\n"), std::string::npos) << Lines.substr(At, End - At);
  TOwned<TDockEventForm> Second = ReadFormText<TDockEventForm>(Out);
  C = dynamic_cast<TWinControl*>(Second->FindComponent("Subject"));
  ASSERT_NE(C, nullptr);
  ExpectDockEventsBound(C, Second.get(), Wheel);
  EXPECT_EQ(FormTextOf(Second.get()), Out);
}
