// The name dialog, driven through its modal loop as a user would: OK waits for a
// name, and a toolbar may not take another toolbar's caption.
#include <gtest/gtest.h>

#include <string>

#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Exceptions.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarNameDialog.h"
#include "suite/bars/Bars.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars_items/DialogLayout.h"

namespace {

struct NameDialogFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Standard = nullptr;
  void SetUp() override {
    BarFormFixture::SetUp();
    M = NewManager();
    Standard = M->GetBars()->Add();
    Standard->SetCaption("Standard");
    M->GetBars()->Add()->SetCaption("Format");
  }
  void TearDown() override {
    // The queued answers are static, so leftovers would reach into the next test if they were not
    // cleared here.
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    Free(M);
    BarFormFixture::TearDown();
  }
  // Tells whether a visible message box belongs to this thread. The callback captures nothing and
  // reports through a pointer to Shows, which is valid because the enumeration ends before the
  // function returns.
  static bool MessageBoxShows() {
    bool Shows = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Wnd, LPARAM Data) -> BOOL {
          wchar_t Name[16] = {};
          GetClassNameW(Wnd, Name, 16);
          // "#32770" is the window class of system dialog boxes. A longer class name is cut to 15
          // characters and so cannot match by accident.
          if (IsWindowVisible(Wnd) && std::wstring(Name) == L"#32770") *reinterpret_cast<bool*>(Data) = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&Shows));
    return Shows;
  }
  static void Type(TdxBarNameEd* D, const std::string& Text) { D->GetNameEdit()->SetText(Text); }
};

TEST_F(NameDialogFixture, OkWaitsForANameAndCancelKeepsTheOldOne) {
  // Both start as the opposite of what is expected, so an answer that does not run fails the test.
  bool EnabledEmpty = true, EnabledTyped = false;
  std::string Caption;
  // Queued before the dialog opens, because ExecuteBarNameDialog returns only after its modal loop
  // ends. The answer runs inside that loop and leaves its findings in the locals it captured.
  TModalAnswers::Add("TdxBarNameEd", [&](TCustomForm* F) {
    auto* D = static_cast<TdxBarNameEd*>(F);
    Caption = D->GetCaption();
    EnabledEmpty = D->GetOkButton()->GetEnabled();
    Type(D, "Mine");
    EnabledTyped = D->GetOkButton()->GetEnabled();
    ClickButton(D->GetCancelButton());
  });
  std::string Name;
  EXPECT_FALSE(ExecuteBarNameDialog(Name, bndToolbar, bndmNew, nullptr, M));
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ("Add Toolbar", Caption);
  EXPECT_FALSE(EnabledEmpty);
  EXPECT_TRUE(EnabledTyped);
  // "Mine" was typed before the cancel and must not reach the caller's string.
  EXPECT_EQ("", Name);
}

TEST_F(NameDialogFixture, TitlesAndLayoutFollowTheKindAndTheAction) {
  struct {
    TdxBarNameDialogKind Kind;
    TdxBarNameDialogMode Mode;
    const char *Title, *Label;
  } Cases[] = {
      {bndToolbar, bndmNew, "Add Toolbar", "&Toolbar name:"},
      {bndToolbar, bndmRename, "Rename Toolbar", "&Toolbar name:"},
      {bndCategory, bndmNew, "Add Category", "&Category name:"},
      {bndCategory, bndmInsert, "Insert Category", "&Category name:"},
      {bndCategory, bndmRename, "Rename Category", "&Category name:"},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    // Declared inside the loop so that no case can pass on what the one before it saw.
    std::string Title, Label, Ok, Cancel;
    SIZE Client{};
    RECT Edit{};
    bool EditFocused = false;
    TModalAnswers::Add("TdxBarNameEd", [&](TCustomForm* F) {
      auto* D = static_cast<TdxBarNameEd*>(F);
      Title = D->GetCaption();
      Label = static_cast<TControl*>(D->FindComponent("LName"))->GetCaption();
      Ok = D->GetOkButton()->GetCaption();
      Cancel = D->GetCancelButton()->GetCaption();
      RECT R;
      // Read while the dialog is up, since its window is gone by the time of the checks. A client
      // rectangle starts at 0,0, so right and bottom are its size.
      GetClientRect(D->GetHandle(), &R);
      Client = SIZE{R.right, R.bottom};
      Edit = D->GetNameEdit()->GetBoundsRect();
      EditFocused = GetFocus() == D->GetNameEdit()->GetHandle();
      ExpectTidyDialogLayout(D);
      ClickButton(D->GetCancelButton());
    });
    std::string Name = "Old";
    EXPECT_FALSE(ExecuteBarNameDialog(Name, C.Kind, C.Mode, nullptr, M));
    EXPECT_EQ(C.Title, Title);
    EXPECT_EQ(C.Label, Label);
    EXPECT_EQ("OK", Ok);
    EXPECT_EQ("Cancel", Cancel);
    // All five cases share one layout: the edit spans 8 to 259 of 266 pixels across and 27 to 48
    // of 87 down.
    EXPECT_EQ(266, Client.cx);
    EXPECT_EQ(87, Client.cy);
    EXPECT_EQ(8, Edit.left);
    EXPECT_EQ(27, Edit.top);
    EXPECT_EQ(251, Edit.right - Edit.left);
    EXPECT_EQ(21, Edit.bottom - Edit.top);
    EXPECT_TRUE(EditFocused);
    EXPECT_EQ("Old", Name);
  }
}

// The dialog as its code reaches the controls of its layout.
struct TNameDialogProbe : TdxBarNameEd {
  using TdxBarDialogForm::LayoutPart;
  using TdxBarNameEd::TdxBarNameEd;
};

// A control the code asks for that the layout lacks, or has as another kind,
// fails with an error naming it rather than as a null control later.
TEST_F(NameDialogFixture, AControlTheLayoutLacksIsAClearError) {
  TOwned<TNameDialogProbe> D(Construct<TNameDialogProbe>(bndToolbar, bndmNew, nullptr, M));
  // Shows first that the lookup works for a right name and kind, so the errors below come from the
  // mismatch.
  EXPECT_EQ(D->GetOkButton(), D->LayoutPart<TButton>("BOK"));
  // BHelp is not in the layout at all; BOK is there, but as a button and not as an edit.
  for (auto [Name, Kind] : {std::pair{"BHelp", "button"}, std::pair{"BOK", "edit"}}) {
    SCOPED_TRACE(std::string(Name) + " as " + Kind);
    try {
      // The kind is a template argument and has to be fixed at compile time, so the text picks
      // between two calls.
      if (std::string(Kind) == "edit")
        D->LayoutPart<TEdit>(Name);
      else
        D->LayoutPart<TButton>(Name);
      ADD_FAILURE() << "no error";
    } catch (const EComponentError& E) {
      EXPECT_NE(std::string::npos, E.GetMessage().find(Name)) << E.GetMessage();
    }
  }
}

TEST_F(NameDialogFixture, TakenToolbarCaptionIsRefusedWithAnError) {
  struct {
    const char* Label;
    TdxBarNameDialogKind Kind;
    TdxBarNameDialogMode Mode;
    // The toolbar being renamed, which is left out of the comparison; null for a new toolbar or a
    // category. That is how Standard may keep "Standard" but not take "Format".
    TdxBar* Renamed;
    const char* Typed;
    bool Refused;
  } Cases[] = {
      {"a new toolbar named like another", bndToolbar, bndmNew, nullptr, "Format", true},
      {"a toolbar renamed to another's caption", bndToolbar, bndmRename, Standard, "Format", true},
      {"a toolbar keeping its own caption", bndToolbar, bndmRename, Standard, "Standard", false},
      {"the comparison minds the letter case", bndToolbar, bndmNew, nullptr, "format", false},
      {"category names are not checked", bndCategory, bndmNew, nullptr, "Format", false},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    TSystemDialogAnswers::Clear();
    bool StayedOpen = false;
    TModalAnswers::Add("TdxBarNameEd", [&](TCustomForm* F) {
      auto* D = static_cast<TdxBarNameEd*>(F);
      Type(D, C.Typed);
      // The click on OK opens the message box and waits for it, so its answer has to be queued
      // beforehand.
      if (C.Refused) TSystemDialogAnswers::AnswerBox(IDOK);
      ClickButton(D->GetOkButton());
    });
    // Still open after the refusal (once its message box has gone): a free name
    // then closes it.
    TModalAnswers::TAnswer Again = [&](TCustomForm* F) {
      // This answer can be called while the refusal's box is still visible. It then queues itself
      // again and leaves the dialog alone until the box has gone.
      if (MessageBoxShows()) {
        TModalAnswers::Add("TdxBarNameEd", Again);
        return;
      }
      auto* D = static_cast<TdxBarNameEd*>(F);
      StayedOpen = true;
      Type(D, "Unused");
      ClickButton(D->GetOkButton());
    };
    // Queued second, so it gets its turn only if the dialog is still open after the first OK.
    TModalAnswers::Add("TdxBarNameEd", Again);
    std::string Name = C.Renamed ? C.Renamed->GetCaption() : "";
    // True in the refused cases too, as the second answer types a free name and confirms it.
    EXPECT_TRUE(ExecuteBarNameDialog(Name, C.Kind, C.Mode, C.Renamed, M));
    // An accepted name closes the dialog at the first OK and leaves the second answer unused, so
    // all answers are used up exactly when the name was refused.
    EXPECT_EQ(C.Refused, TModalAnswers::AllAnswered());
    // A leftover answer refers to locals of this pass and must not outlive it.
    TModalAnswers::Clear();
    EXPECT_EQ(C.Refused, StayedOpen);
    EXPECT_EQ(C.Refused ? "Unused" : C.Typed, Name);
    if (C.Refused) {
      // Asserted, because the next line reads the first text and needs it to exist.
      ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
      EXPECT_EQ("A toolbar named 'Format' already exists. Type another name.", TSystemDialogAnswers::Texts()[0]);
    } else {
      EXPECT_TRUE(TSystemDialogAnswers::Boxes().empty());
    }
  }
}

}  // namespace
