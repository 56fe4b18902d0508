#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/SpriteHandle.h"
#include "net/BoxListPackets.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

// The players the server reports online, over the "Scroll": per player the
// second text and the user in two columns, the number of entries under the
// list and two scroll areas. The server's answer (51) to the request opens
// it, and each later answer fills it again; it sends nothing when closed.
class PlayerListBox : public GameBox {
 public:
  static constexpr int32_t kLeft = 160;
  static constexpr int32_t kTop = 120;
  static constexpr int kTitleText = 53;
  static constexpr uint32_t kRowColour = 0x000000;
  static constexpr uint32_t kSelectedColour = 0xFFFFFF;

  PlayerListBox();
  ~PlayerListBox() override;

  // Ctrl+L: asks the server for the list (51).
  static void RequestPlayerList();
  // The open list, or a new one in front, shows the server's list.
  static void ShowList(const game_packets::PlayerList& list);
  static std::unique_ptr<GameBox> Build();

  // The rows and the count of the list. The caller holds the box lock.
  void ReadList(const game_packets::PlayerList& list);

  ListControl& List() { return list_; }
  std::string CountCaption() { return count_.GetRecord()->style.text; }
  std::string TitleCaption() { return title_.GetRecord()->style.text; }

 private:
  static void OnScrollUp(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                         BoxControl* control);
  static void OnScrollDown(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                           BoxControl* control);
  static void PlaceCaption(TextControl& caption, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);

  ListControl list_{2};
  TextControl title_;
  TextControl count_;
  TimedControl up_;
  TimedControl down_;
  SpriteHandle scroll_;
  SpriteHandle outline_;
};
