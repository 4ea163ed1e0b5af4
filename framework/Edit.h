// Text boxes over the system EDIT class: single-line (TEdit, with an optional
// number-only style) and multi-line (TMemo, its text as Lines).
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "framework/OwnedObject.h"
#include "framework/StringLists.h"
#include "framework/WinControl.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
  SONVELT_CLASS(TCustomEdit, TWinControl)
public:
  explicit TCustomEdit(TComponent* AOwner);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool GetNumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool Value);
  bool GetBorder() const { return FBorder; }
  void SetBorder(bool Value);
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool GetModified();
  void SetModified(bool Value);
  int GetSelStart();
  void SetSelStart(int Value);
  int GetSelLength();
  void SetSelLength(int Value);
  std::string GetSelText();
  void SetSelText(const std::string& Value);
  // Whether the whole text is selected when the focus comes from the keyboard
  // or from code (not from a click, which places the caret); single-line only.
  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  void SelectAll();
  void Clear() { SetText(""); }
  void Dispatch(TMessage& Message) override;
  static void Publish(TPublisher<TCustomEdit>& P);
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Ctrl+A selects the whole text.
  void KeyPress(char& Key) override;
  virtual void Change() { OnChange(this); }
  // Between offsets into the text and into the window's, where the window
  // holds more than the text.
  virtual int ToTextOffset(int WindowOffset) { return WindowOffset; }
  virtual int ToWindowOffset(int TextOffset) { return TextOffset; }

private:
  void SetStyleBit(DWORD Bit, bool On);
  // Read-only in the colour every edit has unless given another: drawn on the
  // dialog's face, as the system draws a read-only edit.
  bool ShowsFace() const;
  bool FAutoSelect = true;
  bool FClickFocusing = false;  // a mouse press is giving the edit the focus
  bool FReadOnly = false;
  int FMaxLength = 0;
  bool FNumbersOnly = false;
  bool FBorder = true;
  TEditCharCase FCharCase = ecNormal;
};

class TEdit : public TCustomEdit {
  SONVELT_CLASS(TEdit, TCustomEdit)
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) { TEdit::SetBounds(0, 0, 121, 21); }
};

class TMemo : public TCustomEdit {
  SONVELT_CLASS(TMemo, TCustomEdit)
public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  // The lines of the text; changing them changes the text.
  TStrings* GetLines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  std::string GetText() override;
  void SetText(const std::string& Value) override;
  // The system's multi-line edit wraps a text in a time growing with its
  // length and with the square of each paragraph's, and draws no line of more
  // than some thousands of characters: a text (set or pasted) it would take
  // long to wrap is shown unwrapped, with a horizontal scroll bar, a paragraph
  // over 2,000 characters in lines of up to that many, apart at soft line
  // breaks (CR CR LF) of the memo's own, which its text, selection, copies and
  // cuts leave out. A text that wraps quickly, set or pasted, wraps again.
  bool GetInPieces() const { return FInPieces; }
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  int ToTextOffset(int WindowOffset) override;
  int ToWindowOffset(int TextOffset) override;

private:
  // Puts the selection of the window's text, without the soft breaks, on the clipboard.
  void CopySelection();
  TOwned<TStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FInPieces = false;
  // The window's selection while it is made anew.
  std::optional<std::pair<DWORD, DWORD>> FKeptSelection;
  bool FWantReturns = true;
  bool FWantTabs = false;
};
