#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "client/screens/ScreenClick.h"
#include "client/screens/ScreenKey.h"
#include "client/state/ScreenModes.h"
#include "net/LoginPackets.h"

class MVNPacket;
class PcxImage;
class TextLines;

// 1 while the account has fewer than three characters: the list offers the
// create row.
extern std::atomic<uint8_t> canCreate;

// What the login queue's carried-items packet listed; nothing reads it. The
// maintenance thread empties it when the screens end.
struct LoginCarriedItemsTable {
  std::atomic<uint32_t> count{0};
  std::array<login_packets::CarriedEntry, login_packets::CarriedItems::kEntriesRead> entries{};
};
extern LoginCarriedItemsTable LoginCarriedItems;

// The full-screen front end between the login and the world, one pass at a
// time: the splash, the title, the menu with the intro and the credits, the
// account's characters with their delete confirmation, the error boxes,
// and the creation of a new character (TheCreationScreens).
// Its packets come from the login queue; a played character leaves
// ScreenMode 25 with AwaitingWorldFlag and EnterName set, for the
// maintenance thread to enter the world.
class LoginScreens {
 public:
  static constexpr size_t kSlots = 3;
  static constexpr size_t kNameBytes = 99;
  static constexpr int32_t kFadeStep = 5;
  static constexpr int32_t kScrollStart = 960;
  static constexpr uint32_t kCheckMs = 2000;
  static constexpr uint32_t kSilenceMs = 90000;
  struct Slot {
    std::string name;
    uint16_t figure = 0;  // 0: an empty slot
    uint16_t level = 0;
    bool operator==(const Slot&) const = default;
  };

  LoginScreens();
  virtual ~LoginScreens();
  LoginScreens(const LoginScreens&) = delete;
  LoginScreens& operator=(const LoginScreens&) = delete;

  // The keyboard, the cursor images, the texts, the music and the splash;
  // from now on a quit ends the wait for the login queue.
  void SetUp();
  // One pass; false once the screens are done (a character played, the
  // window closed, or QuitFlag).
  bool Pass();

  int32_t Brightness() const { return brightness_; }
  bool FadeDone() const { return fadeDone_; }
  int32_t Scroll() const { return scroll_; }
  int32_t Selection() const { return selection_; }
  size_t Count() const;
  const std::array<Slot, kSlots>& Slots() const { return slots_; }
  // Where the create row is drawn; 0 without one.
  int32_t CreateRowY() const;

 private:
  void WatchConnection();
  void DrawBackground();
  void SetBrightnessPalette();
  void DrawScreen();
  void DrawMenu();
  void DrawList();
  void DrawDeleteQuestion();
  void DrawScroller(const TextLines& text);
  void DrawCursor();
  // Keeps a left click (or, when taken, a double click) in click_.
  void ReadClick(bool takeDoubleClick);
  void Flip();
  void TakePacket();
  void HandlePacket(MVNPacket& packet);
  void FillList(const login_packets::CharacterList& list);
  void React();
  void ReactMenu(uint8_t key);
  void ReactList(uint8_t key);
  void ReactDelete(uint8_t key);
  void ClearSlots();
  void Play(const std::string& name, uint16_t figure);
  void ShowLoadScreen();
  void Close(bool fade);
  void ConnectionLost();

  int32_t brightness_ = 0;
  bool fadeDone_ = false;
  int32_t passes_ = 0;
  int32_t scroll_ = kScrollStart;
  std::array<Slot, kSlots> slots_{};
  int32_t selection_ = 0;
  uint32_t lastPacketMs_ = 0;
  uint32_t lastCheckMs_ = 0;
  bool done_ = false;
  ScreenClick click_;
  std::unique_ptr<PcxImage> splash_;
  std::unique_ptr<TextLines> intro_;
  std::unique_ptr<TextLines> credits_;
};
