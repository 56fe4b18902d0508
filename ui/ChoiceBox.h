#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/SpriteHandle.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"

// A box of choices over the "Backdrop" at (160, 120): a one-column list whose
// selected row's callback runs on Enter (character 13), after which the box
// closes. Shares its id with the options box.
class ChoiceBox : public GameBox {
 public:
  using ChoiceCallback = void (*)(uintptr_t data);
  static constexpr uint32_t kTextColour = 0xB3DCB3;
  static constexpr uint32_t kSelectedColour = 0xFFFFFF;
  static constexpr int32_t kEnter = 13;
  static constexpr int32_t kListInset = 15;

  ChoiceBox();
  ~ChoiceBox() override;

  // A row with the text (or, without one, the "64x16 Button" picture) that
  // runs the callback with the data when chosen.
  void AddChoice(const char* text, ChoiceCallback callback, uintptr_t data);
  ListControl& List() { return list_; }

 private:
  struct Choice {
    ChoiceCallback callback;
    uintptr_t data;
  };
  static void OnList(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                     BoxControl* control);

  SpriteHandle backdrop_;
  SpriteHandle button_;
  ListControl list_{1};
  std::vector<std::unique_ptr<Choice>> choices_;
};
