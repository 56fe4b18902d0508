#pragma once

#include <cstdint>
#include <string>

#include "net/ClientPackets.h"
#include "server/PeerState.h"

class Npcs;
class WorldStage;

// What the characters say and whom they talk to, played under the world's
// lock.
//
// A saying (27) in the sender's own name, its text without control
// characters and cut to kMaxText bytes, at most Walker::kSayings in
// Walker::kSayingsMs, reaches every client within the view range, the
// sender's own included (27, facing 0, with the sender's colour). Talking
// (30) to a character the server plays within kTalkRange answers its speech
// (27), all its sentences in one text; a request for the next text (34)
// answers where the next sentence starts after the position asked for, 0
// after the last. Whatever a character talked to last, once it dies or
// leaves the world, the character's client is told to forget it (36).
class Speech {
 public:
  static constexpr size_t kMaxText = 255;
  static constexpr int kTalkRange = 3;
  static constexpr uint32_t kSpeechColour = 0xBEBE00;

  Speech(WorldStage& world, const Npcs& npcs) : world_(world), npcs_(npcs) {}
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  void OnSay(PeerState& peer, const client_packets::Say& say);
  // The talk's part of the characters the server plays from its data.
  void OnTalk(PeerState& peer, const client_packets::Talk& talk);
  void OnNextText(PeerState& peer, const client_packets::NextTextRequest& request);
  // An object that died or left: 36 to whoever talked to it last.
  void Forget(uint32_t id);

  // A text as it is passed on: no control characters, at most kMaxText bytes.
  static std::string Cleaned(const std::string& text);

 private:
  WorldStage& world_;
  const Npcs& npcs_;
};
