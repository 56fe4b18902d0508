#pragma once

#include <cstdint>
#include <memory>

#include "client/start/DialogLink.h"
#include "platform/dialog/Dialog.h"

// Runs one of the client's dialog resources modally on the main thread with
// its procedure; it also ends once QuitFlag is set. The EndDialog result;
// IDCANCEL after a quit; -1 for an unknown resource.
intptr_t ShowDialog(int resourceId, platform::DialogProc proc);

// What CurrentDialog holds while a dialog is shown: the worker threads'
// calls carried to that dialog, nothing once it has ended.
std::shared_ptr<DialogLink> LinkToDialog(platform::WindowHandle dialog);
