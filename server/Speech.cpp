/*
 * Passes on what the characters say and answers their talks to the characters the server plays.
 * Each On handler first resolves the peer to its walker and drops the packet without one. OnTalk
 * leaves the target's id in the walker, and Forget later compares it to find the clients to tell.
 */
#include "server/Speech.h"

#include <optional>

#include "net/GamePackets.h"
#include "server/Npcs.h"
#include "server/WorldStage.h"

namespace {

using server_world::Located;
using server_world::Walker;

bool IsControl(char c) {
  // Without the cast, a byte such as 0xE9 is negative where char is signed and would count as a
  // control character.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string Speech::Cleaned(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (out.size() == kMaxText) break;
    if (!IsControl(c)) out += c;
  }
  return out;
}

void Speech::OnSay(PeerState& peer, const client_packets::Say& say) {
  Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  if (say.ownId != w->id) {
    world_.RefuseOnce(peer, say.kType, "says in another's name");
    return;
  }
  const std::string text = Cleaned(say.text);
  // An empty text returns before Allow is asked, so it takes nothing from the sender's rate limit.
  if (text.empty() || !w->sayings.Allow(world_.GameMs())) return;
  const game_packets::Speech speech{w->id, 0, say.color, text};
  world_.EachWalker([&](Walker& other) {
    if (&other == w || (other.ready && server_world::InRange(w->place, other.place)))
      world_.Send(other.peer, speech);
  });
}

void Speech::OnTalk(PeerState& peer, const client_packets::Talk& talk) {
  Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  const std::optional<Located> target = world_.Reach(*w, talk.targetId, kTalkRange);
  if (!target || target->walker == w) {
    world_.RefuseOnce(peer, talk.kType, "talks to no one within reach");
    return;
  }
  // Set for whatever Reach found, creatures and standing objects too, not just the Npcs that
  // answer below.
  w->talkPartner = talk.targetId;
  if (const server_world::Npc* npc = npcs_.Find(talk.targetId))
    world_.Send(w->peer,
                game_packets::Speech{talk.targetId, 0, kSpeechColour, Npcs::SpeechOf(*npc)});
}

void Speech::OnNextText(PeerState& peer, const client_packets::NextTextRequest& request) {
  Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  const server_world::Npc* npc = npcs_.Find(request.targetId);
  if (!npc || !world_.Reach(*w, request.targetId, server_world::kViewRange)) {
    world_.RefuseOnce(peer, request.kType, "asks a text of no one in view");
    return;
  }
  world_.Send(w->peer, game_packets::TextOffset{request.targetId,
                                                Npcs::NextSentence(*npc, request.textPosition)});
}

void Speech::Forget(uint32_t id) {
  world_.EachWalker([&](Walker& w) {
    if (w.talkPartner != id) return;
    // Cleared so that a second call with the same id sends nothing more.
    w.talkPartner = 0;
    world_.Send(w.peer, game_packets::ForgetTarget{});
  });
}
