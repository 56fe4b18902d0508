/*
 * Runs the start-up steps in a fixed order around the login dialog. What comes before the dialog
 * reads settings and starts CD and sound with the main window's handle; what comes after it
 * depends on a finished login. QuitFlag is the only sign of a cancelled login, so it is tested as
 * soon as the dialog returns.
 */
#include "client/InitGame.h"

#include <string>

#include "audio/CDAudio.h"
#include "audio/SoundManager.h"
#include "client/CrashMail.h"
#include "client/DialogResources.h"
#include "client/GamePacketBoxes.h"
#include "client/LoginDialog.h"
#include "client/LoginHandshake.h"
#include "client/PacketTypeStats.h"
#include "client/Settings.h"
#include "client/ShowDialog.h"
#include "core/ThreadControl.h"
#include "platform/process/DebugOutput.h"
#include "platform/window/Window.h"

void InitGame() {
  using platform::OutputDebugText;
  const platform::WindowHandle window = platform::MainWindow();
  const void* windowHandle = reinterpret_cast<const void*>(window);

  OpenSettingsKey();
  ReadStartSettings();
  ReadIgnoreFile();
  CDAudio::SetCallbackWindow(windowHandle);
  CDAudio::Start();
  ReadPasswordSettings();
  OutputDebugText(std::string("CHK ME THIS : ") + ServerText + "\r\n");
  StartSoundManager(windowHandle);
  OutputDebugText("Test 1\r\n");

  OutputDebugText("Test 2\r\n");
  ShowDialog(kLoginDialog, LoginDlgProc);
  // Leaving here keeps a cancelled login from being written back to the settings, and no packet
  // boxes are installed.
  if (QuitFlag.load()) return;

  // The quit routine has the same step registered, so after a cancelled login the text is left to
  // that step.
  FreeMessageOfTheDay();
  OutputDebugText("Test 3\r\n");
  WriteBackLoginSettings();
  ReadGameSettings();
  RegisterMailComponent();
  MailCrashReport();
  PacketTypeStats.ZeroCountsAndTotals();
  InstallGamePacketBoxes();

  const std::string loggedIn = std::string(kLoggedInText) + LoginName;
  platform::SetWindowText(window, loggedIn);
  OutputDebugText(loggedIn + "\r\n");
}
