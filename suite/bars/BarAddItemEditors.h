// The add-item entries of a bar window's customizing popup while designing:
// each editor class contributes one entry ("Add SubItem", "Add Button", "Add
// Separator", or "Add Item" with a sub-menu of every listed item class) whose
// click makes a new item linked right after the clicked link and selects it.
// The design controller keeps one instance of each, which receives the clicks.
#pragma once

#include <string>

#include "framework/Object.h"
#include "suite/bars/BarTypes.h"

class TdxBarItemLink;
class TdxBarItemLinks;

class TdxBarControlEditor : public TObject {
  SONVELT_CLASS(TdxBarControlEditor, TObject)
public:
  TdxBarControlEditor() = default;
  // The class of the item an entry captioned Caption makes.
  virtual TClass GetItemClass(const std::string& Caption) const {
    (void)Caption;
    return nullptr;
  }
  virtual std::string GetCaption() const { return std::string(); }
  virtual void InitCommandLink(TdxBarItemLink* Link) { (void)Link; }
  virtual TClass GetCommandItemClass() const { return nullptr; }
  // Hook after the new item's link was made.
  virtual void InitNewLink(TdxBarItemLink* Link, const std::string& Caption) { (void)Link, (void)Caption; }
  // Adds the editor's entry to Links.
  void AddCommand(TdxBarItemLinks* Links);
  // Click handler of the entries.
  void CommandClick(TObject* Sender);

protected:
  // The entry may make items: the manager's owner accepts new components.
  static bool AcceptsNewItems(TdxBarItemLink* Link);
};

class TdxAddSubItemEditor : public TdxBarControlEditor {
  SONVELT_CLASS(TdxAddSubItemEditor, TdxBarControlEditor)
public:
  TdxAddSubItemEditor() = default;
  TClass GetItemClass(const std::string& Caption) const override;
  std::string GetCaption() const override;
  void InitCommandLink(TdxBarItemLink* Link) override;
  TClass GetCommandItemClass() const override;
};

class TdxAddButtonEditor : public TdxAddSubItemEditor {
  SONVELT_CLASS(TdxAddButtonEditor, TdxAddSubItemEditor)
public:
  TdxAddButtonEditor() = default;
  TClass GetItemClass(const std::string& Caption) const override;
  std::string GetCaption() const override;
};

class TdxAddSeparatorEditor : public TdxAddSubItemEditor {
  SONVELT_CLASS(TdxAddSeparatorEditor, TdxAddSubItemEditor)
public:
  TdxAddSeparatorEditor() = default;
  TClass GetItemClass(const std::string& Caption) const override;
  std::string GetCaption() const override;
};

class TdxItemsEditorEx : public TdxBarControlEditor {
  SONVELT_CLASS(TdxItemsEditorEx, TdxBarControlEditor)
public:
  TdxItemsEditorEx() = default;
  // The registered class the clicked entry names.
  TClass GetItemClass(const std::string& Caption) const override;
  std::string GetCaption() const override;
  void InitCommandLink(TdxBarItemLink* Link) override;
  TClass GetCommandItemClass() const override;
  // One entry per item class the registry lists, captioned with its name.
  void FillItemClasses(TdxBarItemLinks* Links);
};
