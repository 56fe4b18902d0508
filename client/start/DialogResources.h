#pragma once

#include "platform/dialog/DialogTemplate.h"

// The client's dialog resources: the agreement (139), decoding (126) and
// login (108) dialogs, and the ids of the controls their procedures address.

inline constexpr int kAgreementDialog = 139;
inline constexpr int kDecodeDialog = 126;
inline constexpr int kLoginDialog = 108;
inline constexpr int kLoginPictureBitmap = 114;

inline constexpr int kOkButton = 1;
inline constexpr int kCancelButton = 2;
// Dialog 139.
inline constexpr int kLicenseList = 1013;
// Dialog 126.
inline constexpr int kDecodeText = 1019;
inline constexpr int kDecodeGroup = 1020;
// Dialog 108.
inline constexpr int kAccountNameEdit = 1000;
inline constexpr int kPasswordEdit = 1001;
inline constexpr int kSavePasswordBox = 1002;
inline constexpr int kMessageList = 1013;
inline constexpr int kAccountNameLabel = 1014;
inline constexpr int kPasswordLabel = 1015;
inline constexpr int kSavePasswordLabel = 1017;

// The template of a dialog resource; null for another number.
const platform::DialogTemplate* DialogResource(int id);
