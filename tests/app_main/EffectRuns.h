// The Effects commands run as a user runs them: the dialog opens, a preset is
// chosen or a value typed, and OK closes it.
#pragma once

#include <functional>
#include <string>

#include "app/MainForm.h"
#include "app/dialogs/EffectForm.h"
#include "framework/Edit.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_core/Typing.h"
#include "tests/app_main/AppMainTestSupport.h"

template <class T>
T* Find(TComponent* Owner, const std::string& Name) {
  return dynamic_cast<T*>(Owner->FindComponent(Name));
}

using TAnswer = std::function<void(TEffectForm*)>;

inline TAnswer Preset(int Item) {
  return [Item](TEffectForm* D) {
    ChooseItem(D->ComboBoxPreset, Item);
    ClickButton(D->ButtonOK);
  };
}

inline TAnswer Typed(const char* Edit, std::string Text) {
  return [Edit, Text](TEffectForm* D) {
    Retype(Find<TEdit>(D, Edit), Text);
    ClickButton(D->ButtonOK);
  };
}

// The command with its dialog (when it has one) answered; an error reaches the
// user as from a menu.
inline void RunEffect(TMainForm* Main, TAction* TMainForm::*Command, const char* Dialog = nullptr,
                      TAnswer Answer = nullptr) {
  if (Dialog) TModalAnswers::Add(Dialog, [Answer](TCustomForm* F) { Answer(static_cast<TEffectForm*>(F)); });
  try {
    RunCommand(Main->*Command);
  } catch (...) {
    Application->HandleException(Main);
  }
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  Pump();
}
