#pragma once

#include <cstdint>

// The quit routine's steps of the client's own objects, each registered as
// its object is made: the server connection's (by the login dialog before it
// connects), the display's, the fonts' and the log files'.

// The leave packet's pause: long enough for its first send to go out before
// the connection closes.
inline constexpr uint32_t kLeavePauseMs = 50;
// The pause after the files are written.
inline constexpr uint32_t kCloseFilesPauseMs = 250;

// Registers SendLeavePacket, CloseConnection and FreeMessageOfTheDay.
void RegisterConnectionQuitSteps();
// While connected: packet 20 (traced) and the pause.
void SendLeavePacket();
// Ends the handshake thread, which reads the connection's queue, then closes
// the connection.
void CloseConnection();

// In place of the display's own step: while the display is made and the
// window active, the palette faded out and the back buffer blanked, flipped
// unless windowed and blanked again; then the display released and deleted.
void ReleaseDisplay();
// The font handler, then each of the seven game fonts that exists, deleted
// and nulled; the world's texts and the tile map's frames forget theirs.
void FreeFontHandler();
// Every log file that exists written out (no standard stream is closed),
// then the pause.
void CloseFiles();
