/*
 * Gives the window class the icon from the program's resources, loaded once and shared.
 */
#include "app/ProgramForm.h"

#include <windows.h>

#include "res/ResourceIds.h"

void TProgramForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  static const HICON MainIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
  Params.WindowClass.hIcon = MainIcon;
}
