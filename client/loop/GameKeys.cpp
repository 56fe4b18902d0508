#include "client/loop/GameKeys.h"

#include <memory>
#include <string>

#include "client/cases/PacketBoxes.h"
#include "client/loop/ChatLineSend.h"
#include "client/loop/LagSample.h"
#include "client/loop/WindowFlags.h"
#include "client/state/GameLoopState.h"
#include "core/ScopedLock.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/HelpScreen.h"
#include "graphics/text/TextFont.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/text/DeviceContext.h"
#include "platform/window/WindowMessages.h"
#include "ui/GameArt.h"
#include "world/GameViewState.h"
#include "world/VisualObjectList.h"

std::atomic<uint8_t> GameKeyTaken{0};

namespace {

namespace vk = platform::vk;

// The world lock around the chat line's edit, for the thread time statistics.
constexpr int32_t kChatLineTag = 28;
constexpr char kCursor = '.';
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBlank = 32;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;

int32_t FontWidth(std::string_view text) {
  if (!GameTextFont) return 0;
  platform::SurfaceDC dc(BackSurface.Use(), TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
  return GameTextFont->GetTextWidth(dc, text);
}

ChatLineMeasure& Measure() {
  static ChatLineMeasure measure = &FontWidth;
  return measure;
}

LagSample& TheLagSample() {
  static LagSample sample;
  return sample;
}

// The keys the widget tree and the box framework get in the game.
bool IsBoxKey(uint32_t key) {
  switch (key) {
    case vk::kEscape:
    case vk::kPrior:
    case vk::kNext:
    case vk::kEnd:
    case vk::kHome:
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown:
      return true;
    default:
      return key >= vk::kNumpad0 + 1 && key <= vk::kNumpad0 + 9;
  }
}

std::string Typed() {
  const std::shared_ptr<const std::string> line = TheGameFlow().ChatLine.Get();
  return line ? *line : std::string();
}

// The line after one typed character (the cursor is its last character).
std::string Edited(std::string line, uint8_t c) {
  switch (c) {
    case kBackspace:
      if (line.size() > 2) return line.erase(line.size() - 2, 1);
      return line.size() == 2 ? std::string() : line;
    case kEscape:
      return {};
    case kBlank:
      if (line.empty()) return line;  // a line does not start with a blank
      break;
    default:
      break;
  }
  if (line.empty()) return {static_cast<char>(c), kCursor};
  const char typed[1] = {static_cast<char>(c)};
  if (Measure()(line) + Measure()(std::string_view(typed, 1)) >= kChatLineWidthLimit) return line;
  line.insert(line.size() - 1, 1, static_cast<char>(c));
  return line;
}

}  // namespace

void SetChatLineMeasure(ChatLineMeasure measure) {
  Measure() = measure ? std::move(measure) : ChatLineMeasure(&FontWidth);
}

void OnGameKeyDown(uint32_t key) {
  if (IsBoxKey(key)) {
    if (TheHelpScreen.IsShown()) {
      TheHelpScreen.Close();
      return;
    }
    GameKeyTaken = 1;
    // Of these keys only Escape is the widget tree's: it takes keys as
    // characters, and the chat box's line would take an arrow for a "%".
    // Escape closes the box in front: a box of the tree (drawn over the
    // framework's) when one shows, else the framework's, or its options.
    if (key == vk::kEscape && ThePacketBoxes().RootEscape()) {
      TheGameFlow().BoxTookKeyFlag = 0;
      return;
    }
    TheGameFlow().BoxTookKeyFlag = ThePacketBoxes().BoxKeyDown(static_cast<int32_t>(key));
    return;
  }
  switch (key) {
    case vk::kNumpad0:
      GameKeyTaken = 1;  // like the other keypad digits, never typed
      break;
    case vk::kF1:
      TheHelpScreen.Open();
      break;
    case vk::kF1 + 1:
      SendToServer(client_packets::FunctionKeyQuery{client_packets::kQueryNear});
      break;
    case vk::kF1 + 2:
      SendToServer(client_packets::FunctionKeyQuery{client_packets::kQueryPlace});
      break;
    case vk::kF1 + 3:
      SendToServer(client_packets::FunctionKeyQuery{client_packets::kQueryFind});
      break;
    case vk::kF1 + 4:
      ThePacketBoxes().CastQuickSpell();
      break;
    case vk::kF1 + 6:
      TheLagSample().Press();
      break;
    case vk::kF1 + 7:
      TheGameFlow().ChatLine.Publish("");
      break;
    case vk::kF1 + 8:
      if (Typed().empty()) TheGameFlow().ChatLine.Publish(LastChatLine + kCursor);
      break;
    default:
      break;
  }
}

void OnGameChar(uint8_t character) {
  if (GameKeyTaken.load() != 0 || ControlKeyDown.load() != 0 ||
      TheGameFlow().InGameFlag.load() == 0)
    return;
  // The root's answer is not asked: a character a widget took is typed too,
  // but not one a modal popup held or the chat box's line took: what is
  // typed there (a channel's password, a line for a channel) is neither
  // shown on the chat line nor said with it.
  if (ThePacketBoxes().RootKeyPress(character)) return;
  const ScopedTaggedLock<VisualObjectList> world(TheVisualObjectList, kChatLineTag);
  if (character == kEnter) {
    SendChatLine(TheVisualObjectList.HasObject(CurrentTarget.Get().id));
    return;
  }
  const std::string line = Typed();
  std::string edited = Edited(line, character);
  if (edited != line) TheGameFlow().ChatLine.Publish(std::move(edited));
}

void ResetGameKeysForTest() {
  GameKeyTaken = 0;
  LastChatLine.clear();
  SetChatLineMeasure(nullptr);
  TheLagSample() = LagSample();
}
