/*
 * Handles the chat packets: shouts, pages, channel traffic, notices and function key answers.
 * Shouts and pages are read twice, first the sender alone for the ignore list and then the whole
 * packet, and their texts are cut to kChatTextLength. The results go to timed messages on the
 * screen, to the chat box behind ThePacketBoxes(), or, for a page, to both. Read errors are left
 * to the caller of the handler.
 */
#include "client/cases/ChatCases.h"

#include <string>

#include "audio/GameSoundTable.h"
#include "client/cases/PacketBoxes.h"
#include "client/cases/PositionView.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/LogFile.h"
#include "core/TextFormat.h"
#include "core/TimedMessage.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"

namespace {

constexpr int kPageText = 88;
constexpr int kUnnamedPageText = 89;
constexpr int kEmptyPageText = 90;
constexpr int kShoutText = 91;
constexpr uint32_t kNoticeTenthMs = 100;
constexpr uint32_t kLogAll = 0xFFFFFFFF;

// The first field of a shout or a page, its sender, read before the rest:
// an ignored sender's packet is read no further.
template <uint16_t Type>
struct Sender {
  static constexpr uint16_t kType = Type;
  std::string name;

  static void Layout(auto& r, auto& f) {
    // The type is part of the layout because each read starts at the packet's head; the later read
    // of the whole packet passes over the same name again.
    f.Type(kType);
    f.SignedText(r.name);
  }
};

std::string Kept(const std::string& text) {
  // A shorter text comes back whole and an empty one stays empty. The limit counts bytes.
  return text.substr(0, kChatTextLength);
}

bool Ignored(const std::string& name) {
  return TheClientConfig.IgnoreList.Holds(name);
}

// Writes the error with the shout's format text, the sender and whatever text was read; the text
// is empty when the read itself failed.
void LogShoutError(const std::string& name, const std::string& text) {
  LogFile log;
  log.SetFileName("Error.Log");
  log.SetMask(kLogAll);
  for (const std::string& line :
       {std::string("Shout Error:"), TheLanguageText.GetText(kShoutText), name, text})
    log.AddText(2, line + "\r\n");
}

void PlayPageSound() {
  if (TheClientConfig.PageSound.load() == 0) return;
  PositionView& sounds = ThePositionView();
  const int32_t volume = TheClientConfig.SoundVolume.load();
  // The volume is set even when it is 0, but then nothing is played.
  sounds.SetSoundVolume(kAlertSoundId, volume);
  if (volume != 0) sounds.PlaySound(kAlertSoundId);
}

}  // namespace

CaseEnd HandleShout(MVNPacket& packet) {
  // With shouts switched off the packet is not read at all, so even a malformed one ends here
  // quietly.
  if (TheClientConfig.Shout.load() == 0) return CaseEnd::Timed;
  // The name is cut before the ignore list is asked, so the list is searched for the cut form.
  const std::string name = Kept(ReadPacket<Sender<game_packets::Shout::kType>>(packet).name);
  if (Ignored(name)) return CaseEnd::Timed;
  std::string text;
  try {
    text = Kept(ReadPacket<game_packets::Shout>(packet).text);
    ShowTimedMessage(FormatText(TheLanguageText.GetText(kShoutText), "ss", {name, text}),
                     kShoutColour, kChatMessageMs);
  } catch (...) {
    LogShoutError(name, text);
    // Thrown on after logging, so the caller still learns that the packet failed.
    throw;
  }
  return CaseEnd::Timed;
}

CaseEnd HandlePage(MVNPacket& packet) {
  const std::string sender = Kept(ReadPacket<Sender<game_packets::Page::kType>>(packet).name);
  if (Ignored(sender)) return CaseEnd::Timed;
  // Comes after the ignore test, so an ignored sender makes no sound, and before the text is read,
  // so the sound does not depend on the text.
  PlayPageSound();
  const std::string text = Kept(ReadPacket<game_packets::Page>(packet).text);
  std::string line;
  uint32_t colour = kEmptyPageColour;
  // An empty text wins over the sender: such a page shows text 90 whether or not it has a name.
  // Otherwise a name selects text 88 and no name text 89.
  if (text.empty()) {
    line = TheLanguageText.GetText(kEmptyPageText);
  } else if (!sender.empty()) {
    line = FormatText(TheLanguageText.GetText(kPageText), "ss", {sender, text});
    colour = kPageColour;
  } else {
    line = FormatText(TheLanguageText.GetText(kUnnamedPageText), "s", {text});
    colour = kUnnamedPageColour;
  }
  // Cut again because formatting joins parts that were cut singly: a sender and a text both at the
  // limit make a line over twice as long.
  line = Kept(line);
  ShowTimedMessage(line, colour, kChatMessageMs);
  ThePacketBoxes().AddChatMessage(sender, line);
  return CaseEnd::Timed;
}

CaseEnd HandleChannelMessage(MVNPacket& packet) {
  const auto m = ReadPacket<game_packets::ChannelMessage>(packet);
  // Goes to the chat box only. Channel "Main", sender "Ann" and text "hi" give "[CC Main] Ann:
  // hi".
  ThePacketBoxes().AddChatMessage(m.sender, "[CC " + m.channel + "] " + m.sender + ": " + m.text);
  return CaseEnd::Timed;
}

CaseEnd HandleChannelUsers(MVNPacket& packet) {
  const auto users = ReadPacket<game_packets::ChannelUsers>(packet);
  // A list for another channel is dropped, such as one that arrives after the player has changed
  // channels; it would replace the users of the channel now shown.
  if (ThePacketBoxes().CurrentChatChannel() == users.channel)
    ThePacketBoxes().SetChatUsers(users.users);
  return CaseEnd::Timed;
}

CaseEnd HandleChannelList(MVNPacket& packet) {
  ThePacketBoxes().SetChatChannels(ReadPacket<game_packets::ChannelList>(packet).channels);
  return CaseEnd::Timed;
}

CaseEnd HandleNotice(MVNPacket& packet) {
  const auto notice = ReadPacket<game_packets::TimedMessage>(packet);
  // The duration comes in tenths of a second: 30 becomes 3000 ms. An empty notice shows nothing.
  if (!notice.text.empty())
    ShowTimedMessage(notice.text, kNoticeColour, uint32_t{notice.duration} * kNoticeTenthMs);
  return CaseEnd::Timed;
}

CaseEnd HandleFunctionKeyAnswer(MVNPacket& packet) {
  // The answer's code only picks a fixed language text; 197 stands for each code not listed below.
  int text = 197;
  switch (ReadPacket<game_packets::FunctionKeyAnswer>(packet).code) {
    case client_packets::kQueryPlace:
      text = 192;
      break;
    case client_packets::kQueryNear:
      text = 191;
      break;
    case client_packets::kQueryFind:
      text = 193;
      break;
    default:
      break;
  }
  ShowTimedMessage(TheLanguageText.GetText(text), kAnswerColour, 0);
  return CaseEnd::Timed;
}
