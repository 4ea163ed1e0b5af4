#include "app/ShellFolders.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/BusyCursor.h"
#include "app/FileNames.h"
#include "framework/FileUtils.h"
#include "framework/ModalWindows.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Unicode.h"

std::string ShellFolderPath(const std::string& Name) {
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>(KEY_READ);
  std::string Value;
  if (Reg->OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")) {
    const TRegDataType Type = Reg->GetDataType(Name);
    if (Type == rdString || Type == rdExpandString) Value = Reg->ReadString(Name);
  }
  return Value.empty() ? "C:\\" : Value;
}

std::string SystemDir() {
  wchar_t Buf[MAX_PATH];
  const UINT N = GetSystemDirectoryW(Buf, MAX_PATH);
  return N && N < MAX_PATH ? WideToUtf8(std::wstring_view(Buf, N)) : std::string();
}

std::wstring TreeItemText(HWND Tree, HTREEITEM Item) {
  wchar_t Text[MAX_PATH] = {};
  TVITEMW I{};
  I.mask = TVIF_TEXT;
  I.hItem = Item;
  I.pszText = Text;
  I.cchTextMax = MAX_PATH;
  SendMessageW(Tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&I));
  return Text;
}

namespace {

std::string PathOfIdList(PCIDLIST_ABSOLUTE Ids) {
  // Room for any path, so that one too long for the system comes back whole
  // and can be refused for what it is rather than as a folder that is not there.
  std::vector<wchar_t> Buf(32768);
  return SHGetPathFromIDListEx(Ids, Buf.data(), static_cast<DWORD>(Buf.size()), GPFIDL_DEFAULT) ? WideToUtf8(Buf.data())
                                                                                                : std::string();
}

// Whether a tree item shows the path component Name: a folder by its name, a
// drive ("Z:") by the "(Z:)" its label ends in.
bool ItemShows(const std::wstring& Text, const std::wstring& Name) {
  if (Name.size() == 2 && Name[1] == L':') {
    const std::wstring Drive = L"(" + Name + L")";
    return Text.size() >= Drive.size() && lstrcmpiW(Text.c_str() + Text.size() - Drive.size(), Drive.c_str()) == 0;
  }
  return lstrcmpiW(Text.c_str(), Name.c_str()) == 0;
}

// The picker's own selection of a path may stop at its drive (it does so under
// Wine): from where the tree stands, the folders of the path still below it
// are opened and the deepest reached is selected, as a user would click down.
// True when the tree stands on the folder.
bool SelectDownTo(HWND Dialog, const std::wstring& Path) {
  HWND Tree = FindWindowExW(Dialog, nullptr, L"SysTreeView32", nullptr);
  if (!Tree) return false;
  std::vector<std::wstring> Names;
  for (size_t Start = 0; Start < Path.size();) {
    const size_t End = std::min(Path.find(L'\\', Start), Path.size());
    if (End > Start) Names.push_back(Path.substr(Start, End - Start));
    Start = End + 1;
  }
  auto Item = reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!Item || Names.empty()) return false;
  size_t Next = 0;
  const std::wstring Shown = TreeItemText(Tree, Item);
  for (size_t I = Names.size(); I-- > 0;)
    if (ItemShows(Shown, Names[I])) {
      Next = I + 1;
      break;
    }
  HTREEITEM Reached = Item;
  for (; Next < Names.size(); ++Next) {
    SendMessageW(Tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Reached));
    HTREEITEM Child =
        reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(Reached)));
    while (Child && !ItemShows(TreeItemText(Tree, Child), Names[Next]))
      Child =
          reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(Child)));
    if (!Child) break;
    Reached = Child;
  }
  if (Reached != Item) {
    SendMessageW(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Reached));
    SendMessageW(Tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(Reached));
  }
  return Next == Names.size();
}

// The picker fills its tree in its own time: the walk down is tried again until
// it reaches the folder, for a second at most.
struct TPickerStart {
  std::wstring Path;
  int Tries = 0;
};
TPickerStart PickerStart;
constexpr UINT_PTR PickerStartTimer = 0x5350;

void CALLBACK PickerStartTick(HWND Dialog, UINT, UINT_PTR Id, DWORD) {
  if (SelectDownTo(Dialog, PickerStart.Path) || ++PickerStart.Tries >= 20) KillTimer(Dialog, Id);
}

int CALLBACK BrowseCallback(HWND Wnd, UINT Msg, LPARAM Param, LPARAM Data) {
  if (Msg == BFFM_INITIALIZED) {
    SendMessageW(Wnd, BFFM_SETSELECTIONW, TRUE, Data);
    PickerStart = {Data ? reinterpret_cast<const wchar_t*>(Data) : L"", 0};
    if (!PickerStart.Path.empty() && !SelectDownTo(Wnd, PickerStart.Path))
      SetTimer(Wnd, PickerStartTimer, 50, PickerStartTick);
  } else if (Msg == BFFM_SELCHANGED) {
    const std::wstring Path = Utf8ToWide(PathOfIdList(reinterpret_cast<PCIDLIST_ABSOLUTE>(Param)));
    SendMessageW(Wnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(Path.c_str()));
    // A virtual folder has no path to give back.
    if (Path.empty()) SendMessageW(Wnd, BFFM_ENABLEOK, 0, FALSE);
  }
  return 0;
}

// The folder the picker selects first: the nearest that exists of Folder and
// its parents, without the trailing backslash the picker does not follow.
std::string PickerStartFolder(const std::string& Folder) {
  std::string Start = NearestExistingFolder(Folder);
  while (Start.size() > 3 && Start.back() == '\\') Start.pop_back();
  return Start;
}

}  // namespace

bool BrowseForFolder(HWND Owner, std::string& Folder, const std::string& Title, UINT Flags,
                     const std::string& RootPath) {
  const HRESULT Init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  PIDLIST_ABSOLUTE Root = nullptr;
  if (!RootPath.empty()) {
    IShellFolder* Desktop = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&Desktop))) {
      std::wstring W = Utf8ToWide(RootPath);
      Desktop->ParseDisplayName(Owner, nullptr, W.data(), nullptr, reinterpret_cast<PIDLIST_RELATIVE*>(&Root), nullptr);
      Desktop->Release();
    }
  }
  wchar_t DisplayName[MAX_PATH] = {};
  const std::wstring WTitle = Utf8ToWide(Title);
  const std::wstring WFolder = Utf8ToWide(PickerStartFolder(Folder));
  BROWSEINFOW Info{};
  Info.hwndOwner = Owner;
  Info.pidlRoot = Root;
  Info.pszDisplayName = DisplayName;
  Info.lpszTitle = WTitle.c_str();
  Info.ulFlags = Flags;
  Info.lpfn = BrowseCallback;
  Info.lParam = reinterpret_cast<LPARAM>(WFolder.c_str());
  PIDLIST_ABSOLUTE Chosen;
  {
    const TModalWindowScope Modal([Owner] { return Owner; });
    Chosen = SHBrowseForFolderW(&Info);
  }
  bool Ok = false;
  if (Chosen) {
    Folder = PathOfIdList(Chosen);
    CoTaskMemFree(Chosen);
    Ok = true;
  }
  if (Root) CoTaskMemFree(Root);
  if (SUCCEEDED(Init)) CoUninitialize();
  return Ok;
}

void ShellOpen(const std::string& Target) {
  TBusyScope Busy;
  ShellExecuteW(nullptr, L"open", Utf8ToWide(Target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
