/*
 * Keeps one replaceable mouse handler in an atomic pointer, so it can be installed while another
 * thread runs the pass.
 */
#include "client/GameMouse.h"

#include <atomic>

namespace {
std::atomic<GameMouseHandler> g_handler{nullptr};
}  // namespace

void SetGameMouseHandler(GameMouseHandler handler) {
  g_handler.store(handler);
}

void RunGameMouse() {
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces it in
  // between.
  if (const GameMouseHandler handler = g_handler.load()) handler();
}
