/*
 * Turns the typed chat line into at most one packet to the server. SendChatLine copies the
 * published line, strips the cursor and picks a route by the first character, then by the target,
 * with plain speech as the fallback. The prefix is cut off before SendShout or SendPage sees the
 * text, and either may answer with a timed message instead of a packet.
 */
#include "client/loop/ChatLineSend.h"

#include <algorithm>
#include <memory>

#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "core/TimedMessage.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "world/Facing.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

std::string LastChatLine;

namespace {

constexpr int kShoutingOffText = 99;
constexpr int kPagesOffText = 100;
constexpr uint32_t kWhite = 0xFFFFFF;
// The world lock taken again, by the thread that holds it, for the target's text.
constexpr int32_t kTargetTextTag = 29;

void Refuse(int text) {
  ShowTimedMessage(TheLanguageText.GetText(text), kWhite, 0);
}

void SendShout(std::string_view text) {
  if (TheClientConfig.Shout.load() != 1) return Refuse(kShoutingOffText);
  SendToServer(client_packets::Shout{ThePlayer.characterName, TheClientConfig.ChatTextColour.load(),
                                     std::string(text)});
}

void SendPage(std::string_view text) {
  if (TheClientConfig.PagesAllowed.load() != 1) return Refuse(kPagesOffText);
  const PageLine page = ParsePageLine(text);
  SendToServer(client_packets::Page{page.name, page.message});
}

void SendToTarget(const TargetRecord& target, const std::string& text) {
  if (text.empty()) {
    // An empty line sends no talk: it asks for the text at the target's stored position.
    SendToServer(client_packets::NextTextRequest{static_cast<uint32_t>(target.id),
                                                 static_cast<uint16_t>(target.textPosition)});
    return;
  }
  client_packets::Talk talk;
  talk.x = static_cast<uint16_t>(target.x);
  talk.y = static_cast<uint16_t>(target.y);
  TalkTextNextOffset = 0;
  {
    const ScopedTaggedLock<VisualObjectList> world(TheVisualObjectList, kTargetTextTag);
    TheVisualObjectList.SetObjectTextOffset(target.id, 0);
  }
  talk.targetId = static_cast<uint32_t>(target.id);
  // The weights 3 and 2 scale the tile offset before the sector is chosen: a target 2 across and 3
  // down gives (6, 6), an even diagonal.
  talk.facing = static_cast<uint8_t>(
      Facing::OfSector(3 * (target.x - ThePlayer.x), 2 * (target.y - ThePlayer.y)));
  talk.color = TheClientConfig.ChatTextColour.load();
  talk.text = text;
  SendToServer(talk);
}

}  // namespace

PageLine ParsePageLine(std::string_view text) {
  PageLine page;
  size_t rest = 0;
  if (!text.empty() && text.front() == '"') {
    const size_t close = text.find('"', 1);
    // For "Al Bo" hi the closing quote is at 6, so 5 characters make the name and the message
    // starts at 7, as " hi".
    page.name = std::string(text.substr(1, close == std::string_view::npos ? close : close - 1));
    rest = close == std::string_view::npos ? text.size() : close + 1;
  } else {
    // Without a blank, find gives npos; the clamp to the size keeps the later substr from throwing
    // and leaves the message empty.
    rest = std::min(text.find(' '), text.size());
    page.name = std::string(text.substr(0, rest));
  }
  page.message = std::string(text.substr(rest));
  if (page.message.empty()) page.message = " ";
  return page;
}

void SendChatLine(bool targetPresent) {
  const std::shared_ptr<const std::string> typed = TheGameFlow().ChatLine.Get();
  std::string text;
  if (typed && !typed->empty()) {
    text.assign(typed->begin(), typed->end() - 1);  // without the cursor
    LastChatLine = text;
  }
  const TargetRecord target = CurrentTarget.Get();
  // The prefixes are tested before the target, so a shout or page goes out even with a target
  // present.
  if (!text.empty() && text.front() == ':') {
    SendShout(std::string_view(text).substr(1));
  } else if (!text.empty() && text.front() == '/') {
    SendPage(std::string_view(text).substr(1));
  } else if (target.HasTile() && targetPresent) {
    SendToTarget(target, text);
  } else {
    SendToServer(client_packets::Say{static_cast<uint32_t>(ThePlayer.id), 0,
                                     TheClientConfig.ChatTextColour.load(), text});
  }
  // Reached on every route, so a refused shout or page is cleared too.
  TheGameFlow().ChatLine.Publish("");
}
