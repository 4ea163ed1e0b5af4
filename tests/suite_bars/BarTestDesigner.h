// A form designer as the host's would be, for managers put into design state:
// it keeps any objects selected and makes unique names by counting.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Lists.h"
#include "suite/bars/BarTypes.h"

struct TListDesigner : IdxBarDesigner {
  std::vector<TObject*> Selection;
  int Names = 0;
  bool AllowsDelete(TComponent*) override { return true; }
  void GetSelection(TObjectList* List) override {
    for (TObject* O : Selection) List->Add(O);
  }
  int SelectionStatus(TObject* Object) override {
    return std::find(Selection.begin(), Selection.end(), Object) != Selection.end() ? 1 : 0;
  }
  // Mode 0 adds Object, 1 removes it, 2 makes it the only one.
  void Select(TObject* Object, int Mode) override {
    std::vector<TObject*> New = Mode == 2 ? std::vector<TObject*>{} : Selection;
    auto It = std::find(New.begin(), New.end(), Object);
    if (Mode == 1 && It != New.end()) New.erase(It);
    if (Mode != 1 && It == New.end()) New.push_back(Object);
    Changed(std::move(New));
  }
  void AssignSelection(TObjectList* List) override {
    std::vector<TObject*> New;
    for (int I = 0; I < List->GetCount(); ++I) New.push_back(List->GetItem(I));
    Changed(std::move(New));
  }
  void EditItem(TdxBarItem*) override {}
  std::string MakeUniqueName(const std::string& BaseName) override { return BaseName + std::to_string(++Names); }
  void Modified() override {}
  virtual void Changed(std::vector<TObject*> New) { Selection = std::move(New); }

protected:
  ~TListDesigner() = default;
};
