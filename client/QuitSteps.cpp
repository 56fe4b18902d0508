/*
 * Gives the quit routine its steps for the server connection. Registration only stores the
 * functions in TheThreadControl's named slots; they act when the routine calls them, and by then
 * the connection may never have been made.
 */
#include "client/QuitSteps.h"

#include "client/LoginHandshake.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/threads/Thread.h"

void RegisterConnectionQuitSteps() {
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::SendLeavePacket, SendLeavePacket);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseConnection, CloseConnection);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeMessageOfTheDay, FreeMessageOfTheDay);
}

void SendLeavePacket() {
  // Without a connection there is nobody to tell, so the 50 ms pause is skipped too.
  if (!TheServerConnection.IsConnected()) return;
  MVNPacket packet = BuildPacket(client_packets::LeaveGame{});
  TheTraceLog << "* OUT = " << client_packets::LeaveGame::kType << "\r\n";
  TheServerConnection.SendPacket(packet);
  platform::SleepMs(kLeavePauseMs);
}

void CloseConnection() {
  // The handshake thread has to end first, or it would still be reading the queue of a connection
  // being closed.
  EndLoginThread();
  TheServerConnection.Close();
}
