#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "audio/GameSoundTable.h"
#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketBoxes.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/GameMouse.h"
#include "client/loop/MainWindow.h"
#include "client/loop/MaintenanceThread.h"
#include "client/start/InitGame.h"
#include "client/state/GameLoopState.h"
#include "client/state/MainPictures.h"
#include "client/state/WalkingHooks.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "graphics/ActivityIcons.h"
#include "graphics/SpritePack.h"
#include "input/Cursor.h"
#include "input/MouseThread.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogScript.h"
#include "platform/process/DebugOutput.h"
#include "platform/window/Window.h"
#include "tests/client/GameResets.h"
#include "tests/client/LoginFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/GameBoxResets.h"
#include "tests/support/InProcessWorld.h"
#include "tests/support/LoginServer.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TempSettingsFolder.h"
#include "tests/support/demo/DemoFiles.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoSounds.h"
#include "tools/LanguageTextWriter.h"
#include "tools/SoundPackWriter.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// A fresh start of the client in a temporary game folder with the demo
// texts and a settings folder of its own; the globals of the start-up as
// at the start of a process.
class ClientFixture : public ::testing::Test {
 protected:
  ClientFixture() {
    Reset();
    game_.WriteHostFile("Language.Txt", language_texts::FileContent());
  }
  ~ClientFixture() override {
    // A WinMain still running (a failed test) must end before the state goes.
    if (winMain_.valid()) {
      TheThreadControl.Quit();
      winMain_.wait();
    }
    Reset();
  }

  static void Reset() {
    EndTheThreadsOfTheRunBefore();
    TheThreadControl.ResetForTest();
    platform::ResetDialogsForTest();
    platform::ResetWindowsForTest();
    platform::ClearRecordedMessageBoxes();
    ResetMainWindowForTest();
    TheLanguageText.Free();
    ResetLoginGlobals();
    DrainLoginQueue();
    ResetStartUp();
  }

  // The maintenance, drawing and mouse threads of a start before end with
  // its quit flag, so they are waited for before it is cleared; the next
  // start makes them anew.
  static void EndTheThreadsOfTheRunBefore() {
    EXPECT_TRUE(JoinMaintenanceThread(10000));
    EXPECT_TRUE(JoinDrawingThread(10000));
    EXPECT_TRUE(MouseThread::ResetForTest(10000));
  }
  // What a start before left of the game's art: handles into packs that have
  // gone, the hotkeys, the shared sounds; the packs read afresh; the game's
  // state, the seams it installed and the boxes it opened.
  static void ResetStartUp() {
    SetInitGameObserver(nullptr);
    SetWalkingHooks(nullptr);
    SetGameMouseHandler(nullptr);
    SetDrawingThreadControl(nullptr);
    SetPacketBoxes(nullptr);
    ResetGameBoxesForTest();
    ResetGameForTest();
    TheClientConfig.ResetForTest();
    for (SpriteHandle* h :
         {&LoadingIndicator, &NetworkIndicator, &MapLoadingIndicator, &MenuPicture, &OptionPicture})
      h->Release();
    for (SpriteHandle& h : TheVisualObjectList.objectSprites) h.Release();
    TheTileSet.ReleaseTileSprites();
    SoundObject::SetNoMusic(0);
    for (SoundObject* sound : {&OpenBoxSound, &EquipSound, &AlertSound}) sound->Release(true);
    TheSpritePack.Reset();
  }

  // The demo's pictures, sprite packs and sound pack in the game folder.
  void WriteDemoGame() {
    demoGameWritten_ = true;
    ASSERT_TRUE(WriteDemoClientGameOnce());
  }

  // WinMain on a thread of its own, which becomes the main thread.
  void StartWinMain(const std::string& commandLine) { winMain_ = StartWinMainThread(commandLine); }
  // Waits until the started WinMain is past its checks (it wrote "Init!").
  bool WaitForStart() { return WaitForDebugText("Init!\r\n"); }
  // WinMain through the dialogs against the login server, logged in with
  // its account, at the end of the start in its message loop; the demo game
  // written first, unless the test did.
  void StartLoggedIn() {
    if (!demoGameWritten_) WriteDemoGame();
    ASSERT_TRUE(server_.Start());
    platform::SetDialogScript(LoginServer::LogInScript());
    StartWinMain("RunMorvane");
    ASSERT_TRUE(WaitForDebugText(std::string("Logged in as ") + LoginServer::kAccount + "\r\n"));
  }
  // Holds WinMain at the agreement dialog until it quits.
  static void HoldAtTheAgreement() {
    platform::SetDialogScript(platform::DialogScript().WaitForDialog(139));
  }
  bool WaitForDebugText(const std::string& text) {
    return Eventually([&] { return debug_.All().find(text) != std::string::npos; });
  }
  int WinMainResult() { return winMain_.get(); }

  TempGameFolder game_;
  TempSettingsFolder settings_;
  LoginServer server_;
  platform::DebugOutputCapture debug_;
  std::future<int> winMain_;
  bool demoGameWritten_ = false;
};

}  // namespace testing_support
