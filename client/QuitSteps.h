#pragma once

#include <cstdint>

// The quit routine's steps of the server connection, which the login dialog
// registers before it connects.

// The leave packet's pause: long enough for its first send to go out before
// the connection closes.
inline constexpr uint32_t kLeavePauseMs = 50;

// Registers SendLeavePacket, CloseConnection and FreeMessageOfTheDay.
void RegisterConnectionQuitSteps();
// While connected: packet 20 (traced) and the pause.
void SendLeavePacket();
// Ends the handshake thread, which reads the connection's queue, then closes
// the connection.
void CloseConnection();
