#pragma once

#include <atomic>
#include <cstdint>

// 1 while the game view is on screen: cleared by the server's enter-world
// packet, set once the world's objects have arrived. The drawing thread
// waits for it; the loaders skip their loading sign while it is 0. (The
// three activity icons of the status record are sprite handles and live
// with the sprites.)
extern std::atomic<uint8_t> WorldReadyFlag;
