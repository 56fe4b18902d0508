#include "client/start/WinMain.h"

#include <cstring>
#include <string>

#include "client/loop/DrawingThread.h"
#include "client/loop/MainWindow.h"
#include "client/loop/MaintenanceThread.h"
#include "client/screens/ScreenKeyScript.h"
#include "client/start/AgreementDialog.h"
#include "client/start/DialogResources.h"
#include "client/start/InitGame.h"
#include "client/start/LoginDialog.h"
#include "client/start/QuitSteps.h"
#include "client/start/ShowDialog.h"
#include "client/start/StartupFiles.h"
#include "core/AppInfo.h"
#include "core/BoundedText.h"
#include "core/CrashHandler.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/ThreadTimeStats.h"
#include "platform/files/GameFiles.h"
#include "platform/launcher/LaunchWord.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/InstanceLock.h"
#include "platform/threads/Thread.h"
#include "platform/window/Window.h"

namespace {

using namespace platform;

constexpr const char* kVersionText = "Version 1.05";
constexpr const char* kReportFile = "Client.GP";
// The launcher's patcher: while it runs, the client must not.
constexpr const char* kPatcherClassName = "RedidOZClass";
// How long, in real time, a stopped thread may take to end.
constexpr uint32_t kThreadEndMs = 5000;

struct Update {
  const char* from;
  const char* to;
};
constexpr Update kCopiedUpdates[] = {
    {"NewMRV.Exe", "MRV.Exe"},       {"NewPatch.Exe", "Patch.Exe"},
    {"NewLang.Txt", "Language.Txt"}, {"NewServ.Txt", "ServerList.Txt"},
    {"NewManu.Rtf", "Manual.Rtf"},   {"NewManu.Htm", "Manual.Htm"},
};
constexpr Update kMovedArchives[] = {
    {"Game Files\\SNMCI.___", "Game Files\\SNMCI._"},
    {"Game Files\\SNMCD.___", "Game Files\\SNMCD._"},
    {"Game Files\\SNMCF.___", "Game Files\\SNMCF._"},
};

void FillLoginTexts() {
  for (size_t i = 0; i < kLoginTextNumbers.size(); ++i)
    CopyBoundedText(LoginTexts[i], TheLanguageText.GetText(kLoginTextNumbers[i]));
}

// 1 once the quit flag ends the loop; a WM_QUIT ends it with its code.
int RunMessageLoop() {
  WindowMessage message;
  while (!QuitFlag.load()) {
    if (PeekMessage(message, false)) {
      if (!GetMessage(message)) return static_cast<int>(message.wParam);
      TranslateMessage(message);
      DispatchMessage(message);
    } else {
      WaitMessage();
    }
  }
  return 1;
}

}  // namespace

void ApplyLauncherUpdates() {
  for (const Update& u : kCopiedUpdates)
    if (GameFileExists(u.from)) (void)CopyGameFile(u.from, u.to, true);  // else the old one runs
  for (const Update& u : kMovedArchives)
    if (GameFileExists(u.from)) (void)MoveGameFile(u.from, u.to, false);
}

int WinMain(void* instance, void*, std::string_view commandLine, int) {
  TheThreadTimeStats.RegisterThread(CurrentThreadId(), "Message Thread");

  CrashHandler& crash = CrashHandler::GetInstance();
  crash.SetReportLabel((std::string("Morvane Client ") + kVersionText).c_str());
  crash.SetReportFileName(kReportFile);
  crash.InstallFilter(nullptr, 1);
  // From here on even a quit before anything else writes the logs and can
  // show its message.
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseFiles, CloseFiles);
  TheThreadControl.SetExitMessageBox([](const std::string& text, const char* caption) {
    MessageBox(MainWindow(), text, caption, MB_OKCANCEL | MB_ICONWARNING);
  });

  // The priority class stays: raising it needs privileges here.

  // Another copy is found by its lock; taking it at once closes the gap in
  // which two copies could start before either had a window.
  const std::unique_ptr<InstanceLock> instanceLock = InstanceLock::TryTake(kAppClassName);
  if (!instanceLock || InstanceLock::IsHeld(kPatcherClassName)) {
    TheThreadControl.Quit();
    return 1;
  }

  SleepMs(100);
  ApplyLauncherUpdates();
  CheckLanguageTextRead(TheLanguageText.Open());
  FillLoginTexts();

  if (!TheAppInfo) TheAppInfo = new AppInfo;
  TheAppInfo->SetInstance(instance);
  TheAppInfo->DetectPlatform();

  RegisterAppClass();
  CreateAppWindow();
  const WindowHandle window = MainWindow();

  if (commandLine != LaunchWord()) {
    MessageBox(window, TheLanguageText.GetText(102), TheLanguageText.GetText(101), MB_OK);
    return 3;
  }

  OutputDebugText("Init!\r\n");
  FirstActivationFlag = 1;

  if (!QuitFlag.load()) ShowDialog(kAgreementDialog, AgreementDlgProc);
  if (!QuitFlag.load()) InitGame();
  int result = 1;
  const bool scripted = !QuitFlag.load() && StartScreenKeyScript();
  if (!QuitFlag.load()) result = RunMessageLoop();
  // A WM_QUIT ends the loop without the quit routine, which runs now: every
  // thread it ends must be gone before the globals are.
  TheThreadControl.Quit();
  TheThreadControl.WaitForQuitToEnd();
  // The quit routine saw it stop; it ends right after.
  if (!JoinMaintenanceThread(kThreadEndMs))
    OutputDebugText("The maintenance thread did not end\r\n");
  if (!JoinDrawingThread(kThreadEndMs)) OutputDebugText("The drawing thread did not end\r\n");
  if (scripted) JoinScreenKeyScript();
  delete TheAppInfo;
  TheAppInfo = nullptr;
  return result;
}
