/*
 * Builds the dialog templates in code, one function per dialog, and hands them out by id.
 * DialogResource is the way in: its first call builds every template, and later calls return
 * pointers to the same objects. The control ids must match those the dialog procedures use, so a
 * control can be moved here but not renumbered on its own.
 */
#include "client/start/DialogResources.h"

#include "client/start/LoginPicture.h"

namespace {

using platform::DialogControlKind;
using platform::DialogTemplate;
namespace style = platform::dialog_style;

DialogTemplate AgreementTemplate() {
  DialogTemplate t;
  t.id = kAgreementDialog;
  t.width = 187;
  t.height = 262;
  t.fontFace = "MS Sans Serif";
  t.fontPoints = 8;
  t.caption = "License Agreement";
  // The list shares its id, 1013, with the login's message list. That works because ids need to
  // differ only inside one dialog.
  t.controls = {
      {kOkButton, DialogControlKind::PushButton, 36, 241, 50, 14, "OK",
       style::kDefaultButton | style::kTabStop, nullptr},
      {kCancelButton, DialogControlKind::PushButton, 99, 241, 50, 14, "Cancel", style::kTabStop,
       nullptr},
      {kLicenseList, DialogControlKind::ListBox, 7, 7, 173, 220, "",
       style::kVerticalScroll | style::kBorder | style::kNoIntegralHeight | style::kStaticEdge,
       nullptr},
  };
  return t;
}

DialogTemplate DecodeTemplate() {
  DialogTemplate t;
  t.id = kDecodeDialog;
  t.width = 248;
  t.height = 101;
  t.fontFace = "MS Sans Serif";
  t.fontPoints = 8;
  t.caption = "Morvane";
  t.systemMenu = true;
  // The group box spans x 7 to 241 and y 7 to 72, which frames the text at 13 to 234 and 19 to 67.
  t.controls = {
      {kDecodeText, DialogControlKind::Static, 13, 19, 221, 48, "Decoding DATA", 0, nullptr},
      {kCancelButton, DialogControlKind::PushButton, 101, 79, 50, 15, "Cancel", style::kTabStop,
       nullptr},
      {kDecodeGroup, DialogControlKind::GroupBox, 7, 7, 234, 65, "Box", 0, nullptr},
  };
  return t;
}

DialogTemplate LoginTemplate() {
  DialogTemplate t;
  t.id = kLoginDialog;
  t.width = 249;
  t.height = 171;
  t.fontFace = "System";
  t.fontPoints = 8;
  t.caption = "Morvane";
  const uint32_t field = style::kBorder | style::kTabStop | style::kAutoScroll;
  // The login's paint handler overwrites the "Static" labels and both button captions with
  // language texts.
  t.controls = {
      {kAccountNameEdit, DialogControlKind::Edit, 114, 5, 131, 12, "", field, nullptr},
      {kPasswordEdit, DialogControlKind::Edit, 114, 21, 131, 12, "", field | style::kPassword,
       nullptr},
      {kSavePasswordBox, DialogControlKind::CheckBox, 114, 41, 8, 8, "", style::kTabStop, nullptr},
      {kMessageList, DialogControlKind::ListBox, 73, 59, 172, 94, "",
       style::kBorder | style::kVerticalScroll | style::kNoIntegralHeight | style::kNotify |
           style::kTransparent,
       nullptr},
      {kOkButton, DialogControlKind::PushButton, 73, 154, 43, 11, "Connect",
       style::kDefaultButton | style::kTabStop, nullptr},
      {kCancelButton, DialogControlKind::PushButton, 199, 154, 46, 11, "Cancel",
       style::kTabStop | style::kTransparent, nullptr},
      {kAccountNameLabel, DialogControlKind::Static, 73, 9, 41, 8, "Static", 0, nullptr},
      {kPasswordLabel, DialogControlKind::Static, 73, 25, 41, 8, "Static", 0, nullptr},
      {kSavePasswordLabel, DialogControlKind::Static, 73, 41, 41, 8, "Static", 0, nullptr},
      {-1, DialogControlKind::Bitmap, 1, 1, 70, 175, "", 0, LoginPicture()},
  };
  return t;
}

}  // namespace

// The function-local statics are built once, even when two threads call at the same time, and live
// until the program exits. The caller doesn't own the result and must not free it.
const DialogTemplate* DialogResource(int id) {
  static const DialogTemplate agreement = AgreementTemplate();
  static const DialogTemplate decode = DecodeTemplate();
  static const DialogTemplate login = LoginTemplate();
  switch (id) {
    case kAgreementDialog:
      return &agreement;
    case kDecodeDialog:
      return &decode;
    case kLoginDialog:
      return &login;
    default:
      return nullptr;
  }
}
