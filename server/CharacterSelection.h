#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "net/ClientPackets.h"
#include "platform/sockets/SocketAddress.h"
#include "server/CharacterCreation.h"
#include "server/CharacterStore.h"
#include "server/ServerWorldFiles.h"

class GameServer;
class WorldStage;
struct PeerState;

// The characters of the logged-in accounts and their way into the world and
// out of it, played under the world's lock. Only a logged-in peer gets its
// characters' list (26), deletes (15), creates (25), rolls again (31) and
// enters (13); a name is 1 to 20 printable characters.
//
// A logged-in peer creates characters by CharacterCreation's rules: refused
// while another peer of its account plays, when the account has
// kMaxCharacters, for a name not of 3 to 15 letters or one any account
// holds; otherwise stored at the start with its kit. Its last created
// character is rolled again on request until it is played. A character in
// the game is not deleted.
//
// An entry is answered with the welcome (13), then the backpack (18, not
// opening the bag). A peer that entered plays its character
// (PeerState::character), until it leaves (20: the character is saved and
// the peer forgotten, so the server sends it nothing more), returns to the
// menu, enters with another, or another peer enters with the same
// character. A character dead and gone
// before its return to the start enters there. The store is saved at a
// leave, once a playing peer has been silent for kSilenceSaveMs or is gone
// (the server forgets idle peers), and when the world stops.
class CharacterSelection {
 public:
  static constexpr uint32_t kSilenceSaveMs = 120000;
  // The refusal of an entry the client handles as such.
  static constexpr uint8_t kEntryRefused = 3;

  // The server's peers carry who plays what; the seed rolls new characters.
  CharacterSelection(GameServer& server, WorldStage& world, uint32_t seed);
  CharacterSelection(const CharacterSelection&) = delete;
  CharacterSelection& operator=(const CharacterSelection&) = delete;

  // A new character of the account at the start, with its kit.
  static CharacterRecord StartCharacter(const server_world::World& world, std::string_view account,
                                        std::string_view name);

  void OnCharacterList(PeerState& peer, const client_packets::CharacterListRequest& request);
  void OnDelete(PeerState& peer, const client_packets::DeleteCharacter& request);
  void OnCreate(PeerState& peer, const client_packets::CreateCharacter& request);
  void OnReroll(PeerState& peer, const client_packets::Reroll& request);
  void OnEnter(PeerState& peer, const client_packets::EnterGame& request);
  void OnLeave(PeerState& peer, const client_packets::LeaveGame& request);

  // The character's name a known, logged-in peer plays.
  std::optional<std::string> Playing(const PeerState& peer);
  std::optional<std::string> Playing(const platform::SocketAddress& peer);
  // Takes the character a peer plays out of the game, saved where it stands,
  // and sends the peer back to the main menu (38 code 0); it stays logged in.
  // A peer that plays none is sent back alone; one the server does not know,
  // nothing.
  void ReturnToMenu(const platform::SocketAddress& peer);
  // Saves the characters of playing peers that are gone, play another
  // character now, or were silent for kSilenceSaveMs at `nowMs`; they play
  // no more.
  void SaveSilent(uint32_t nowMs);
  // Saves the store, reporting a failure to the log.
  void Save();

 private:
  // CharacterCreation::kCreated, or the refusal of a creation.
  uint8_t CreationRefusal(const PeerState& peer, std::string_view name);
  // The peer plays the character now: taken from a peer that played it, and
  // what the peer played before leaves the world.
  void Play(const PeerState& peer, const std::string& name);
  // The peer plays its character no more: saved, its walker gone.
  std::optional<std::string> StopPlaying(const PeerState& peer);

  GameServer& server_;
  WorldStage& world_;
  CharacterCreation creation_;
  // The peer each playing character plays on, by its lowered name.
  std::map<std::string, platform::SocketAddress> playing_;
};
