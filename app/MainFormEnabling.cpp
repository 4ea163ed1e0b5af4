// Which commands the active document allows, recomputed at every idle moment.
#include "app/ChildForm.h"
#include "app/EffectTable.h"
#include "app/MainForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/ModalWindows.h"

void TMainForm::ActionListUpdate(TBasicAction*, bool&) {
  // Running work takes the input of this window (an open, an effect, a save): no
  // command can be given until it ends, and none is drawn as if it could. The
  // commands that no rule below names follow this alone.
  const bool Free = !TRunningWork::Running();
  if (Free != FCommandsFree) {
    FCommandsFree = Free;
    for (int I = 0; I < ActionList->GetActionCount(); ++I)
      if (auto* A = dynamic_cast<TCustomAction*>(ActionList->GetAction(I))) A->SetEnabled(Free);
  }
  TChildForm* Doc = ActiveDocument();
  // Nothing is read of a document while work runs on it.
  TAudioEditor2* E = Free ? EditorOf(Doc) : nullptr;
  const bool D = E != nullptr && !Doc->Opening;
  const bool N = D && E->GetLength() > 0;
  const bool S = N && E->GetSelEnd() - E->GetSelStart() > 0;
  // The list calls this once for every action, so nothing here asks the window
  // server: the active document and the count are kept from the documents' reports.
  const bool K = Free && (D || !FDocuments.empty());

  ActionSaveFile->SetEnabled(D && !Doc->FileName.empty());
  ActionSaveAs->SetEnabled(D);
  ActionUndo->SetEnabled(D && E->CanUndo());
  ActionRedo->SetEnabled(D && E->CanRedo());
  for (TAction* A :
       {ActionCut, ActionCopy, ActionCopyToNew, ActionDelete, ActionTrim, ActionSilenceSelect, ActionSaveSelect,
        ActionFadeIn, ActionFadeOut, ActionFadeOutAndTrim, ActionZoomToSelection, ActionAddRegion})
    A->SetEnabled(S);
  ActionZoomFull->SetEnabled(N && !ShowsWholeDocument(E));

  for (TAction* A : {ActionCloseFile, ActionConvertSampleRate, ActionEditID3, ActionMixFile, ActionInsertSilenceBegin,
                     ActionInsertSilenceCurrent, ActionInsertSilenceEnd, ActionInsertFileBegin, ActionInsertFileCurrent,
                     ActionInsertFileEnd})
    A->SetEnabled(D);
  ActionPaste->SetEnabled(D && ClipboardHasData);
  ActionPasteMix->SetEnabled(D && ClipboardHasData);
  for (TAction* A : {ActionSelectAll, ActionSelectToStart, ActionSelectToEnd, ActionSelectSpecifiedTime,
                     ActionRepeatLoop, ActionTrimStart, ActionTrimEnd, ActionSplitIntoTwo, ActionReverse,
                     ActionEnvelope, ActionSpeedPitchChange, ActionZoomIn, ActionZoomOut, ActionSetBookmark})
    A->SetEnabled(N);
  // The effects of the effect table, each as its row says.
  for (const auto& [Command, Type] : FEffectCommands) Command->SetEnabled(Type->WantsSelection ? S : N);
  for (TAction* A : {ActionCascade, ActionTileHorizontal, ActionTileVertical, ActionArrangeIcons, ActionCloseAll,
                     ActionOpenBookmarkList, ActionOpenRegionList, ActionFrequencyAnalysis})
    A->SetEnabled(K);

  // A group shows what the documents offer: it does not go for the while work runs.
  if (Free) UpdateNavBarGroups();
}
