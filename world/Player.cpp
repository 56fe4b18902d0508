/*
 * Sets up and tears down the player record, turns screen pixels into world tiles, and fills and
 * wipes the fixed text buffers.
 */
#include "world/Player.h"

#include "core/IntegerMath.h"
#include "core/SensitiveMemory.h"

Player ThePlayer;

Player::Player() {
  passwordMarked_ = SensitiveMemory::Register(accountPassword, sizeof accountPassword);
}

Player::~Player() {
  DeleteAll(inventory);
  DeleteAll(skills);
  for (std::unique_ptr<BagItem>& item : equipment) item.reset();
  DeleteAll(spells);
  glyphSheet.Release();
  // Wiped before it is unregistered, so the buffer is still registered while it holds the
  // password.
  WipeAccountPassword();
  if (passwordMarked_) SensitiveMemory::Unregister(accountPassword);
}

template <class T>
void Player::DeleteAll(CursorList<T>& list) {
  list.Lock();
  list.First();
  while (list.Current()) list.DeleteCurrent();
  list.Unlock();
}

void Player::ScreenToTile(int32_t screenX, int32_t screenY, int32_t& tileX, int32_t& tileY) const {
  // Rounding toward zero would widen the player's own tile: with x = 100, pixel 303 gives -1 / 32,
  // which has to become -1 and tile 99, not 0 and tile 100.
  const int64_t tx = FloorDivide(static_cast<int64_t>(screenX) - kScreenTileX, 32) + x;
  const int64_t ty = FloorDivide(static_cast<int64_t>(screenY) - kScreenTileY, 16) + y;
  tileX = static_cast<int32_t>(tx);
  tileY = static_cast<int32_t>(ty);
}

void Player::SetCharacterName(std::string_view text) {
  CopyBoundedText(characterName, text);
}

void Player::SetAccountName(std::string_view text) {
  CopyBoundedText(accountName, text);
}

void Player::SetAccountPassword(std::string_view text) {
  CopyBoundedText(accountPassword, text);
}

void Player::WipeAccountPassword() {
  SensitiveMemory::Wipe(accountPassword, sizeof accountPassword);
}
