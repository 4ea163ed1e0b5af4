/*
 * Builds the About box in code and fills in its version text when it is shown. The constructor
 * places the artwork on the left, a white panel with the labels on the right and the OK button
 * below. FormShow then asks AboutVersionText for the title and version, and a click on the web
 * label hands the product address to the shell.
 */
#include "app/dialogs/AboutForm.h"

#include <memory>

#include "app/ControlLayout.h"
#include "app/FileNames.h"
#include "app/FontReplacement.h"
#include "app/ResourceImages.h"
#include "app/ShellFolders.h"
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Button.h"
#include "framework/Colors.h"
#include "framework/Image.h"
#include "framework/IniFiles.h"
#include "framework/Label.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"
#include "res/ResourceIds.h"

const char* const ProductWebAddress = "https://sonvelt.example.org/";

std::string AboutVersionText(const std::string& Title, const std::string& Folder) {
  // Only read: the encoder library carries its version as INI-style text.
  TOwned<TIniFile> Ini = MakeOwned<TIniFile>(IncludeBackslash(Folder) + "lame.dll");
  // Without a version entry the default is empty, and the text ends after the "v", as in "Sonvelt
  // v".
  return Title + " v" + Ini->ReadString("SYSTEM", "Version", "");
}

namespace {

TLabel* AddArialLabel(TAboutForm* Form, int Top, const std::string& Caption, bool Bold) {
  // The label goes onto PanelMain, so the panel must exist before this is called, and Top counts
  // from the panel's upper edge.
  TLabel* Label = AddControl<TLabel>(Form, Form->PanelMain, 16, Top, 220, 16, Caption);
  Label->GetFont()->SetName("Arial");
  // A negative height sets the size of the characters themselves, without the leading that a
  // positive cell height includes.
  Label->GetFont()->SetHeight(-13);
  if (Bold) Label->GetFont()->SetStyle({fsBold});
  return Label;
}

}  // namespace

TAboutForm::TAboutForm(TComponent* AOwner) : TProgramForm(AOwner) {
  SetCaption("Sonvelt");
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  GetFont()->SetName("Tahoma");
  GetFont()->SetSize(8);
  SetClientWidth(388);
  SetClientHeight(244);

  Image = AddControl<TImage>(this, 0, 0, 120, 200);
  Image->SetAutoSize(true);
  try {
    TOwned<TBitmap> Art = MakeOwned<TBitmap>();
    LoadBitmapResource(Art.get(), IDB_ABOUT);
    Image->GetPicture()->SetGraphic(Art.get());
  } catch (const Exception&) {
    // Without its artwork the box still tells the version.
  }
  PanelMain = AddControl<TPanel>(this, 120, 0, 268, 200);
  PanelMain->SetBevelOuter(bvNone);
  PanelMain->SetParentColor(false);
  PanelMain->SetColor(clWhite);
  LabelName = AddArialLabel(this, 24, "Sonvelt", true);
  LabelVersion = AddArialLabel(this, 48, "", false);
  LabelDistributed = AddControl<TLabel>(this, PanelMain, 16, 100, 90, 14, "Distributed by:");
  LabelNIT = AddControl<TLabel>(this, PanelMain, 16, 118, 230, 14, "Sonvelt Audio");
  LabelWEB = AddControl<TLabel>(this, PanelMain, 16, 170, 236, 14, ProductWebAddress);
  // With automatic sizing the label would shrink to its text; at its fixed width of 236 there is
  // room for the right alignment to show.
  LabelWEB->SetAutoSize(false);
  LabelWEB->SetAlignment(taRightJustify);
  LabelWEB->SetCursor(crHandPoint);
  LabelWEB->GetFont()->SetColor(clBlue);
  LabelWEB->OnClick = TNotifyEvent(this, &TAboutForm::LabelWEBClick);

  ButtonOK = AddControl<TButton>(this, 300, 210, 75, 25, "&OK");
  ButtonOK->SetDefault(true);
  // As both default and cancel button, OK answers Enter as well as Esc.
  ButtonOK->SetCancel(true);
  ButtonOK->SetModalResult(mrOk);
  OnShow = TNotifyEvent(this, &TAboutForm::FormShow);
}

void TAboutForm::FormShow(TObject*) {
  ApplyHintFont(this);
  // Read at each showing, so the text follows the application title as it is then and not as it
  // was when the form was built.
  LabelVersion->SetCaption(AboutVersionText(Application->GetTitle(), ProgramFolder()));
}

void TAboutForm::LabelWEBClick(TObject*) { ShellOpen(ProductWebAddress); }
