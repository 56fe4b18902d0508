#pragma once

#include <atomic>

class GameBox;
class TextFont;

// The keeper of the open boxes. So far: which box is active (it takes the
// keys and is drawn last, with its frame) and the framework font that every
// box text is drawn in. All its state is static; both are read without a lock.
class BoxManager {
 public:
  static GameBox* GetActive() { return active_.load(); }
  // The routing and the opening and closing of boxes make a box active.
  static void SetActive(GameBox* box) { active_.store(box); }

  // The maintenance thread passes DefaultTextFont once the fonts exist.
  static void SetFont(TextFont* font) { font_.store(font); }
  static TextFont* GetFont() { return font_.load(); }

 private:
  static std::atomic<GameBox*> active_;
  static std::atomic<TextFont*> font_;
};
