#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/PixelRect.h"
#include "graphics/SpriteHandle.h"
#include "ui/GameBox.h"
#include "ui/ItemBoxControl.h"
#include "ui/TextControl.h"

// The bag of the items the player carries, centred on the screen over its
// picture "BackPack": the pictures of the backpack list lie loose in the item
// area, where they are moved, dragged out, named by a right click and used by
// a double click (23); the caption shows the player's money. The items stay
// the backpack list's: the box only points at them, under its lock. Closing
// it tells the server (83).
class BackpackBox : public GameBox {
 public:
  static constexpr int kGoldText = 72;
  // Box-relative: what takes the mouse, and where the items lie in it.
  static constexpr PixelRect kHitRect{61, 51, 292, 361};
  static constexpr PixelRect kItemArea{74, 147, 279, 310};

  BackpackBox();
  ~BackpackBox() override;

  // Ctrl+I: the open backpack, or a new one in front, shows the backpack
  // list; then the server is asked for it (18), whose answer refreshes it.
  static void OpenBackpack();
  // The open backpack shows the backpack list again; nothing while closed.
  static void Refill();
  // The open backpack's caption shows the money again; nothing while closed.
  static void UpdateTitle();
  static std::unique_ptr<GameBox> Build();

  // The item area shows the list's items. The caller holds the box lock.
  void SetItems(ItemList& list);

  std::string Caption();
  ItemBoxControl& ItemArea() { return items_; }

 private:
  static void OnItemClick(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                          BoxControl* control);
  void ShowMoney();

  ItemBoxControl items_;
  TextControl caption_;
  SpriteHandle picture_;
  SpriteHandle outline_;
};
