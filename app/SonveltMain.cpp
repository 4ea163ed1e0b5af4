// The program entry: the splash window, the main window and the shared windows,
// then the message loop.
#include <windows.h>

#include "app/BookmarkForm.h"
#include "app/FormProgress.h"
#include "app/MainForm.h"
#include "app/RegionForm.h"
#include "app/SplashForm.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "framework/Application.h"
#include "framework/Screen.h"
#include "framework/StartupTrace.h"

// The order matters here: the splash comes up before the application is initialised, then the main
// window, then the shared windows, and only then the message loop.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    TraceStartup("program entry");
    Screen->SetCursorResource(crHandPoint, nullptr, IDC_HAND);
    SplashFormInstance = TSplashForm::Create(nullptr);
    SplashFormInstance->Show();
    // Painted now, because the message loop starts only at Run and the windows below are built
    // before it.
    SplashFormInstance->Update();
    TraceStartup("splash shown");
    Application->SetTitle("Sonvelt");
    Application->Initialize();
    TraceStartup("application initialised");
    TMainForm* Main = nullptr;
    Application->CreateForm(Main);
    TraceStartup("main window created");
    Application->CreateForm(FormProgressInstance);
    Application->CreateForm(BookmarkFormInstance);
    Application->CreateForm(RegionFormInstance);
    Application->CreateForm(FreAnalysisFormInstance);
    TraceStartup("shared windows created");
    Application->Run();
  } catch (...) {
    // Whatever escapes from start-up or the message loop is reported here, and the process ends
    // with 1 instead of 0.
    Application->HandleException(nullptr);
    return 1;
  }
  return 0;
}
