#pragma once

#include <memory>

#include "platform/dialog/DialogTemplate.h"

// Bitmap 114, the picture at the left of the login dialog: 139 x 350 pixels
// in 256 colours, a tower against a dusk sky, drawn by code. Its palette
// keeps the screen's 20 standing colours at 0 to 9 and 246 to 255.
std::shared_ptr<const platform::DialogBitmap> LoginPicture();
