/*
 * Wraps the system's file, folder and message boxes behind UTF-8 strings. Both file dialogs run
 * through DoExecute, which copies the component's fields into an OPENFILENAMEW, shows the dialog
 * and, on success, copies the chosen names and filter index back. Each system call that needs an
 * owner window runs inside a TModalWindowScope, given a DialogOwner function to find that window.
 * Cancelling leaves the caller's file name or directory as it was.
 */
#include "framework/Dialogs.h"

#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/Form.h"
#include "framework/MessageBoxText.h"
#include "framework/ModalWindows.h"
#include "framework/Unicode.h"

namespace {

HWND DialogOwner() { return ModalBoxOwner(); }

// A dialog component of a form is that form's dialog, whichever window had the
// keys when it ran (a tool window beside it); a form that a modal window has
// disabled leaves it to the active one.
HWND DialogOwner(TComponent* Owner) {
  // Climbs the owner chain to the nearest form and stops there: if that form is hidden, disabled
  // or has no window, forms further up are not tried and the general owner is used. A null Owner
  // goes straight to that fallback.
  for (TComponent* C = Owner; C; C = C->GetOwner())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) {
      if (Form->HandleAllocated() && IsWindowVisible(Form->GetHandle()) && IsWindowEnabled(Form->GetHandle()))
        return Form->GetHandle();
      break;
    }
  return DialogOwner();
}

// Places the file dialog as the program places its own dialogs: centred on the
// window that owns it.
UINT_PTR CALLBACK CentreOnOwner(HWND Hook, UINT Msg, WPARAM, LPARAM LParam) {
  if (Msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(LParam)->code != CDN_INITDONE) return 0;
  // For an Explorer-style dialog the hook receives a child window, so the dialog to be moved is
  // its parent.
  HWND Dialog = GetParent(Hook);
  HWND Owner = GetWindow(Dialog, GW_OWNER);
  RECT O, D;
  if (!Owner || !GetWindowRect(Owner, &O) || !GetWindowRect(Dialog, &D)) return 0;
  const int Width = D.right - D.left, Height = D.bottom - D.top;
  // With an owner spanning 100 to 900 and a dialog 600 wide, the left edge is 100 + (800 - 600) /
  // 2 = 200. A dialog wider than its owner sticks out equally on both sides.
  SetWindowPos(Dialog, nullptr, O.left + (O.right - O.left - Width) / 2, O.top + (O.bottom - O.top - Height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}
}  // namespace

// The system wants NUL-separated pairs closed by an empty string, so "Text|*.txt" becomes "Text",
// NUL, "*.txt", NUL, NUL. The result holds embedded NULs, so its length must come from size(), not
// from a NUL search.
std::wstring FileDialogFilter(const std::string& Filter) {
  std::wstring W = Utf8ToWide(Filter);
  for (wchar_t& C : W)
    if (C == L'|') C = L'\0';
  W.push_back(L'\0');
  W.push_back(L'\0');
  return W;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(Construct<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() { return DoExecute(false); }

bool TSaveDialog::Execute() { return DoExecute(true); }

bool TOpenDialog::DoExecute(bool Save) {
  // Room for a list of names, which can come back whatever the options.
  std::vector<wchar_t> Buffer(65536, L'\0');
  std::wstring Initial = Utf8ToWide(FFileName);
  // The strict comparison leaves room for the closing NUL; a longer name is dropped and the dialog
  // starts with an empty one.
  if (Initial.size() < Buffer.size()) std::copy(Initial.begin(), Initial.end(), Buffer.begin());
  std::wstring Filter = FileDialogFilter(FFilter), Dir = Utf8ToWide(FInitialDir), Ext = Utf8ToWide(FDefaultExt),
               Title = Utf8ToWide(FTitle);
  OPENFILENAMEW OFN{};
  OFN.lStructSize = sizeof OFN;
  // The structure only borrows these pointers, so the local strings must live until the dialog has
  // returned. Empty properties pass null to get the system's default.
  OFN.lpstrFilter = FFilter.empty() ? nullptr : Filter.c_str();
  OFN.nFilterIndex = static_cast<DWORD>(FFilterIndex);
  OFN.lpstrFile = Buffer.data();
  OFN.nMaxFile = static_cast<DWORD>(Buffer.size());
  // A folder name the dialog cannot hold (a damaged setting) brings the dialog
  // down with the program; the dialog then opens where it would by itself.
  OFN.lpstrInitialDir = FInitialDir.empty() || Dir.size() >= MAX_PATH ? nullptr : Dir.c_str();
  OFN.lpstrTitle = FTitle.empty() ? nullptr : Title.c_str();
  OFN.lpstrDefExt = FDefaultExt.empty() ? nullptr : Ext.c_str();
  // Indexed by the numeric value of TOpenOption, so the order here must follow that enum; the 0
  // entry holds the place of an option that sets no flag.
  static const DWORD Flags[] = {OFN_READONLY,
                                OFN_OVERWRITEPROMPT,
                                OFN_HIDEREADONLY,
                                OFN_NOCHANGEDIR,
                                OFN_SHOWHELP,
                                OFN_NOVALIDATE,
                                OFN_ALLOWMULTISELECT,
                                OFN_EXTENSIONDIFFERENT,
                                OFN_PATHMUSTEXIST,
                                OFN_FILEMUSTEXIST,
                                OFN_CREATEPROMPT,
                                OFN_SHAREAWARE,
                                OFN_NOREADONLYRETURN,
                                OFN_NOTESTFILECREATE,
                                OFN_NONETWORKBUTTON,
                                OFN_NOLONGNAMES,
                                0,
                                OFN_NODEREFERENCELINKS,
                                OFN_ENABLEINCLUDENOTIFY,
                                OFN_ENABLESIZING,
                                OFN_DONTADDTORECENT,
                                OFN_FORCESHOWHIDDEN};
  OFN.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  OFN.lpfnHook = CentreOnOwner;
  for (int I = 0; I <= ofForceShowHidden; ++I)
    if (FOptions.Contains(static_cast<TOpenOption>(I))) OFN.Flags |= Flags[I];
  // The structure is already filled here, so titles, filters or options changed by an OnShow
  // handler do not affect this run.
  OnShow(this);
  BOOL Ok;
  {
    // The scope ends before OnClose, so the handler runs after the modal state is over.
    const TModalWindowScope Modal([this] { return DialogOwner(GetOwner()); });
    OFN.hwndOwner = Modal.GetKept();
    Ok = Save ? GetSaveFileNameW(&OFN) : GetOpenFileNameW(&OFN);
  }
  OnClose(this);
  if (!Ok) {
    // A zero error code means the user cancelled, which returns false with FFileName, FFiles and
    // FFilterIndex untouched; other codes raise. OnClose has run in both cases.
    DWORD Err = CommDlgExtendedError();
    if (Err != 0) throw EOSError("The file dialog failed (%d)", {static_cast<int>(Err)});
    return false;
  }
  FFilterIndex = static_cast<int>(OFN.nFilterIndex);
  FFiles->Clear();
  // Several files come as the folder, then each name, each ending with a NUL, the
  // first name past the folder's NUL. The system answers so also when several
  // names were typed into a dialog that selects one file.
  std::wstring First(Buffer.data());
  const wchar_t* P = Buffer.data() + First.size() + 1;
  // nFileOffset tells the two layouts apart. For "C:\Docs", NUL, "a.txt", the first string is 7
  // long and the offset is 8, so names follow. For "C:\Docs\a.txt" the offset is also 8 but the
  // length is 13, so it is a single file.
  if (OFN.nFileOffset > First.size() && *P) {
    std::wstring Folder = First;
    // A drive root such as "C:\" already ends with a backslash; other folders need one added.
    if (!Folder.empty() && Folder.back() != L'\\') Folder += L'\\';
    while (*P) {
      std::wstring Name(P);
      FFiles->Add(WideToUtf8(Folder + Name));
      P += Name.size() + 1;
    }
  } else {
    FFiles->Add(WideToUtf8(First));
  }
  // Both branches above add at least one entry, so index 0 exists.
  FFileName = FFiles->GetStrings(0);
  return true;
}

namespace {
int CALLBACK BrowseCallback(HWND Wnd, UINT Msg, LPARAM, LPARAM Data) {
  // TRUE says that Data is a path string rather than an item list. The selection can only be set
  // once the dialog reports itself initialized.
  if (Msg == BFFM_INITIALIZED && Data) SendMessageW(Wnd, BFFM_SETSELECTIONW, TRUE, Data);
  return 0;
}
}  // namespace

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::wstring Title = Utf8ToWide(Caption), Start = Utf8ToWide(Directory);
  PIDLIST_ABSOLUTE RootList = nullptr;
  // An empty Root, or one that cannot be parsed, leaves RootList null, and browsing then starts
  // from the desktop.
  if (!Root.empty()) SHParseDisplayName(Utf8ToWide(Root).c_str(), nullptr, &RootList, 0, nullptr);
  wchar_t Display[MAX_PATH] = {};
  BROWSEINFOW BI{};
  BI.pidlRoot = RootList;
  BI.pszDisplayName = Display;
  BI.lpszTitle = Title.c_str();
  BI.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  BI.lpfn = BrowseCallback;
  // BrowseCallback gets this pointer back as its Data, so Start must outlive the dialog.
  BI.lParam = Start.empty() ? 0 : reinterpret_cast<LPARAM>(Start.c_str());
  PIDLIST_ABSOLUTE Chosen;
  {
    const TModalWindowScope Modal([] { return DialogOwner(); });
    BI.hwndOwner = Modal.GetKept();
    Chosen = SHBrowseForFolderW(&BI);
  }
  bool Ok = false;
  if (Chosen) {
    wchar_t Path[MAX_PATH] = {};
    // Directory is written only when the choice has a file system path; otherwise it keeps its
    // value and the result is false.
    if (SHGetPathFromIDListW(Chosen, Path)) {
      Directory = WideToUtf8(Path);
      Ok = true;
    }
    CoTaskMemFree(Chosen);
  }
  if (RootList) CoTaskMemFree(RootList);
  return Ok;
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  (void)HelpCtx;
  // The system box offers fixed button sets, so the request is mapped to one of them, the first
  // match winning. Yes, No and Cancel give MB_YESNOCANCEL; Retry and Cancel give MB_RETRYCANCEL,
  // but adding Abort gives MB_ABORTRETRYIGNORE.
  UINT Flags = MB_OK;
  if (Buttons.Contains(mbYes) && Buttons.Contains(mbNo))
    Flags = Buttons.Contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (Buttons.Contains(mbAbort) || Buttons.Contains(mbIgnore))
    Flags = MB_ABORTRETRYIGNORE;
  else if (Buttons.Contains(mbRetry))
    Flags = MB_RETRYCANCEL;
  else if (Buttons.Contains(mbOK) && Buttons.Contains(mbCancel))
    Flags = MB_OKCANCEL;
  else if (Buttons.Contains(mbCancel) && !Buttons.Contains(mbOK))
    Flags = MB_OKCANCEL;
  // Icons and Captions are both indexed by DlgType and must keep the enum's order. The last type
  // has no icon and an empty caption, which the application title replaces if Application exists.
  static const UINT Icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  static const char* Captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  std::string Caption = Captions[DlgType];
  if (Caption.empty() && Application) Caption = Application->GetTitle();
  const TModalWindowScope Modal([] { return DialogOwner(); });
  return ::MessageBoxW(Modal.GetKept(), MessageBoxText(Msg).c_str(), Utf8ToWide(Caption).c_str(),
                       Flags | Icons[DlgType] | MB_TASKMODAL);
}

void ShowMessage(const std::string& Msg) {
  if (Application) {
    Application->MessageBox(Msg, Application->GetTitle(), MB_OK);
    return;
  }
  // Without an Application object there is no title or owner window to use, so the box appears
  // with neither.
  const TModalWindowScope Modal(nullptr);
  ::MessageBoxW(nullptr, MessageBoxText(Msg).c_str(), L"", MB_OK);
}
