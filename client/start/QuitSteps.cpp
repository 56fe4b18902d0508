/*
 * Shuts down the client's connection, display, fonts and log files when it quits. The steps work
 * on globals shared with the rest of the client and null the pointers to what they delete. The
 * leave packet needs an open connection, so SendLeavePacket has to run before CloseConnection.
 */
#include "client/start/QuitSteps.h"

#include "client/start/LoginHandshake.h"
#include "client/state/MainPictures.h"
#include "core/ClientConfig.h"
#include "core/LogFile.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "graphics/text/FontHandler.h"
#include "graphics/text/TextFont.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/threads/Thread.h"
#include "platform/video/VideoSurface.h"
#include "tilemap/TileSet.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "world/VisualObjectList.h"

void RegisterConnectionQuitSteps() {
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::SendLeavePacket, SendLeavePacket);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseConnection, CloseConnection);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeMessageOfTheDay, FreeMessageOfTheDay);
}

void SendLeavePacket() {
  if (!TheServerConnection.IsConnected()) return;
  SendToServer(client_packets::LeaveGame{});
  platform::SleepMs(kLeavePauseMs);
}

void CloseConnection() {
  EndLoginThread();
  TheServerConnection.Close();
}

namespace {

// Takes the pointer by reference so that the caller's global is nulled too; a null font is fine,
// as delete ignores it.
void DeleteFont(TextFont*& font) {
  delete font;
  font = nullptr;
}

}  // namespace

void ReleaseDisplay() {
  DirectDrawDisplay* display = TheDisplay;
  if (!display) return;
  if (display->Device() && display->IsCreated() && TheThreadControl.IsStarted()) {
    ThePaletteFader.FadeOut();
    // The flip shows this blank surface and brings the old front one to the back, where the second
    // blanking clears it.
    BlankBackSurface();
    if (TheClientConfig.Windowed.load() == 0) PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
    BlankBackSurface();
  }
  display->ReleaseAll();
  display->Release();
  // Nulled before the delete, so the global never points at a destroyed object.
  TheDisplay = nullptr;
  delete display;
}

void FreeFontHandler() {
  delete TheFontHandler;
  TheFontHandler = nullptr;
  // The users of the fonts let go of them before the fonts are deleted below; the cursor sprite
  // stays set.
  TheVisualObjectList.worldTextFont = nullptr;
  TheTileSet.SetFrameArt(nullptr, nullptr, &AttackCursorSprite);
  BoxManager::SetFont(nullptr);
  for (TextFont** font : {&GameTextFont, &DefaultTextFont, &ReferenceFont, &LargeTextFont,
                          &MenuTextFont, &PageTextFont, &SystemTextFont})
    DeleteFont(*font);
}

void CloseFiles() {
  LogFile::FlushAll();
  platform::SleepMs(kCloseFilesPauseMs);
}
