/*
 * Runs the screens between login and world as a loop of short passes over one shared value,
 * ScreenMode, which picks what is drawn and how input is read. SetUp comes first, then Pass is
 * called until it returns false. A pass draws the current screen, takes at most one packet from
 * the login queue, then lets React turn LastKey and the collected click into a new mode or a
 * request. The character list flows from HandlePacket through FillList into slots_, which drawing
 * and selection both read. The loop ends through Play, which hands a character over to the world,
 * or Close, which posts WM_CLOSE.
 */
#include "client/screens/LoginScreens.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string_view>

#include "audio/MusicPlayer.h"
#include "client/screens/CreationScreens.h"
#include "client/screens/ScreenText.h"
#include "client/state/GameLoopState.h"
#include "client/state/MainPictures.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "graphics/PcxImage.h"
#include "graphics/ScalePalette.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextLines.h"
#include "input/Cursor.h"
#include "input/InputDevice.h"
#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/text/DeviceContext.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"
#include "platform/window/Window.h"
#include "ui/GameArt.h"
#include "ui/WarningBox.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

// FillList recomputes this, but ClearSlots leaves it alone, so it keeps the last list's value
// while a new list is awaited.
std::atomic<uint8_t> canCreate{1};
LoginCarriedItemsTable LoginCarriedItems;

namespace {

// The two sleeps make a pass last at least 40 ms, so counts of passes act as times: 50 splash
// passes are about 2 seconds.
constexpr uint32_t kFirstSleepMs = 25;
constexpr uint32_t kSecondSleepMs = 15;
constexpr uint32_t kDeleteGapMs = 100;
constexpr int32_t kSplashPasses = 50;
constexpr int32_t kTitlePasses = 100;
// Brightness is a percentage. The fade-in runs one step past this, and SetBrightnessPalette cuts
// the excess.
constexpr int32_t kFull = 100;
constexpr int32_t kWrapWidth = 600;
constexpr const char* kSplashPicture = "ISP.PCX";
constexpr const char* kLostFirst = "Connection Error:";
constexpr const char* kLostSecond = "Connection Lost.";
constexpr const char* kDownloading = "Downloading Character... Please Wait";
// DrawList and the click test in ReactList share these rows; the click test takes each row as 40
// high, which is their spacing.
constexpr std::array<int32_t, LoginScreens::kSlots> kRowY = {300, 340, 380};

// Menu texts: the labels with their hot keys, then the plain lines.
constexpr int kPlay = 2, kIntro = 3, kCreate = 4, kCredits = 5, kQuit = 6, kDelete = 7;
constexpr int kCreditsTitle = 9, kBack = 21, kDeleteQuestion = 24, kYes = 25, kNo = 26;
constexpr int kLevel = 39, kNoCharacters = 103, kEnterLabel = 105;
constexpr std::array<int, 5> kIntroTexts = {45, 46, 47, 92, 93};

// The credits: each role's text and the contributors under it.
struct CreditsRole {
  int text;
  std::array<const char*, 3> names;
  // How many of the three places in names are filled. The others are null, and SetUp must not
  // append them.
  int count;
};
constexpr std::array<CreditsRole, 9> kCreditsRoles = {{
    {11, {"The design team"}, 1},
    {12, {"The programming team"}, 1},
    {13, {"The art team"}, 1},
    {14, {"The world builders", "The quest writers", "The map makers"}, 3},
    {15, {"The sound team"}, 1},
    {16, {"The music team"}, 1},
    {17, {"The first testers", "The second testers", "The night testers"}, 3},
    {194, {"The server team", "The support team", "The community team"}, 3},
    {18, {"Every player of Morvane"}, 1},
}};

// A missing picture or back surface makes this a no-op, leaving the back surface as it was.
void BlitToBack(platform::VideoSurface* source) {
  if (!source || !BackSurface.Get()) return;
  BackSurface.Use()->Blt(nullptr, source, nullptr, platform::DDBLT_WAIT);
}

// Changes only what the display shows. The fader's palettes stay unscaled, which is why a fade can
// start from them on every pass.
void SetDisplayPalette(const platform::PaletteEntry* palette) {
  if (!palette || !TheDisplay) return;
  if (const platform::PalettePtr display = TheDisplay->DisplayPalette())
    display->SetEntries(0, platform::kPaletteSize, palette);
}

// The base and the game palette; a palette the packs lacked changes nothing.
void SetFaderPalettes(const platform::PaletteEntry* palette) {
  if (!palette) return;
  ThePaletteFader.SetBasePalette(palette);
  ThePaletteFader.SetGamePalette(palette);
}

void PostClose() {
  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
}

// Set by the load screen, which lets the menu's pictures go.
std::atomic<bool> g_picturesReleased{false};

// The screens wait for the login queue's packets: a quit ends the wait.
void WakeOnQuit() {
  // SetUp can run again on a return to the menu, yet the wake must be registered once. The lambda
  // captures nothing, so it does not depend on a LoginScreens object that may be gone by then.
  static std::once_flag once;
  std::call_once(
      once, [] { TheThreadControl.AddQuitWake([] { TheServerConnection.WakePacketWaiter(); }); });
}

}  // namespace

LoginScreens::LoginScreens()
    : splash_(std::make_unique<PcxImage>()),
      intro_(std::make_unique<TextLines>()),
      credits_(std::make_unique<TextLines>()) {}

LoginScreens::~LoginScreens() = default;

// Call once per object, before the first Pass: the intro and credits are appended to their texts
// without clearing them first.
void LoginScreens::SetUp() {
  WakeOnQuit();
  if (!TheKeyboardDevice.IsCreated()) TheKeyboardDevice.CreateDirectInput();
  TheKeyboardDevice.CreateDevice(platform::InputGuid::SysKeyboard);
  Cursor::GetInstance().SetImages(CursorSprites);
  CursorImageIndex = ArrowCursorBase + 9;
  scroll_ = kScrollStart;
  ClearSlots();
  for (int n : kIntroTexts) {
    intro_->Append(TheLanguageText.GetText(n));
    intro_->Append("<> <>");
  }
  credits_->Append(TheLanguageText.GetText(kCreditsTitle));
  credits_->Append("<> <>");
  for (const CreditsRole& role : kCreditsRoles) {
    credits_->Append(TheLanguageText.GetText(role.text));
    credits_->Append("<>");
    for (int i = 0; i < role.count; ++i) {
      credits_->Append(role.names[size_t(i)]);
      credits_->Append("<>");
    }
    credits_->Append("<>");
  }
  // Wrapping follows the last Append so that it covers the whole text. Without the font the texts
  // stay unwrapped, and DrawScroller draws nothing either.
  if (MenuTextFont) {
    intro_->WrapToWidth(kWrapWidth, *MenuTextFont);
    credits_->WrapToWidth(kWrapWidth, *MenuTextFont);
  }
  // The load screen let the pictures go; a return to the menu shows them again.
  if (g_picturesReleased.exchange(false)) {
    // The flag is already cleared here, so a load that throws is traced and not tried again by the
    // next SetUp.
    try {
      // A picture the display could not make is traced and stays empty.
      (void)MenuPicture.Load("Menu");
      (void)CreationPictureP.Load("P");
      (void)CreationPictureM.Load("M");
    } catch (const std::exception& e) {
      TheTraceLog << "* ERR = menu pictures: " << e.what() << "\r\n";
    }
  }
  TheCreationScreens.SetUp();
  // Both times start now, so the silence limit is measured from the start of the screens and not
  // from zero.
  lastPacketMs_ = lastCheckMs_ = platform::NowMs();
  TheMusicPlayer.PlaySadness();
  if (splash_->Load(kSplashPicture) != 0)
    TheTraceLog << "* WRN = no splash picture \"" << kSplashPicture << "\"\r\n";
}

size_t LoginScreens::Count() const {
  return static_cast<size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.figure != 0; }));
}

int32_t LoginScreens::CreateRowY() const {
  // Relies on the slots being filled from the front. No character, or no list yet, gives 0, as do
  // three; one character puts the row at 340, two put it at 380.
  if (slots_[0].figure == 0 || slots_[2].figure != 0) return 0;
  return slots_[1].figure == 0 ? kRowY[1] : kRowY[2];
}

// The order matters: drawing comes first, then the packet, then the reaction, so input is judged
// against the slots and mode the packet has just left. A mode set by React is drawn on the next
// pass.
bool LoginScreens::Pass() {
  if (done_ || QuitFlag.load() != 0) return false;
  platform::TheClock().Sleep(kFirstSleepMs);
  WatchConnection();
  // Runs in every mode, so whoever opens a scrolling screen must reset scroll_ first, as ReactMenu
  // does.
  scroll_ -= 2;
  DrawBackground();
  if (TheGameFlow().ScreenMode.load() >= kScreenIntro) {
    DrawCursor();
  } else {
    ReadClick(false);  // the splash and the title drop the buttons
  }
  Flip();
  // Clicks read before this point are dropped. Those read from here on stay in click_ until React
  // at the end of the same pass.
  click_ = {};
  // Each round either draws the cursor or samples the buttons. Above kScreenIntro the first round
  // draws, and the second draws only at full brightness; during a fade it reads a click instead.
  for (int round = 0; round < 2; ++round) {
    const bool drawn =
        TheGameFlow().ScreenMode.load() > kScreenIntro && (round == 0 || brightness_ >= kFull);
    if (drawn) {
      DrawCursor();
    } else {
      ReadClick(false);
    }
  }
  platform::TheClock().Sleep(kSecondSleepMs);
  // This liveness test runs on every pass, beside the slower silence test in WatchConnection.
  if (!TheServerConnection.CheckAlive()) ConnectionLost();
  TakePacket();
  ReadClick(true);
  // A packet may already have started play through PlayNewCharacterFlag; reacting after that could
  // change the mode Play has set.
  if (!done_) React();
  return !done_ && QuitFlag.load() == 0;
}

// Looks only every 2 seconds, so a silence of 90 seconds is noticed up to about 2 seconds late.
void LoginScreens::WatchConnection() {
  const uint32_t now = platform::NowMs();
  if (!platform::HasElapsed(now, lastCheckMs_, kCheckMs)) return;
  lastCheckMs_ = now;
  if (platform::HasElapsed(now, lastPacketMs_, kSilenceMs)) ConnectionLost();
}

void LoginScreens::ConnectionLost() {
  // The lines before the mode that shows them.
  TheWarningBox.SetLines(kLostFirst, kLostSecond);
  TheGameFlow().ScreenMode = kScreenConnectionError;
}

void LoginScreens::SetBrightnessPalette() {
  std::array<platform::PaletteEntry, platform::kPaletteSize> work{};
  // brightness_ rests at 105 after a fade-in, so it is capped to 100 here. Each scaling starts
  // from the fader's game palette, so repeated passes do not add up rounding losses.
  const int32_t percent = std::min(brightness_, kFull);
  ScalePalette(work.data(), ThePaletteFader.GetGamePalette().data(), percent, percent, percent, 0);
  SetDisplayPalette(work.data());
}

void LoginScreens::DrawBackground() {
  const int32_t mode = TheGameFlow().ScreenMode.load();
  if (mode == kScreenSplash) {
    brightness_ = kFull;
    BlitToBack(splash_->GetSurface());
    // The count is raised before the test, so the mode changes on the 51st pass. Clearing
    // fadeDone_ makes the title begin by fading the splash out.
    if (++passes_ > kSplashPasses) {
      TheGameFlow().ScreenMode = kScreenTitle;
      passes_ = 0;
      fadeDone_ = false;
    }
  } else if (mode == kScreenTitle || mode >= kScreenIntro) {
    // The title fades out the splash; the first entry to the menu fades out
    // the title. Later changes between the menu's screens keep the fade.
    const bool title = mode == kScreenTitle;
    if (!fadeDone_) {
      if (title) {
        BlitToBack(splash_->GetSurface());
      } else {
        (void)OptionPicture.Draw(0, 0, nullptr);
      }
      // From 100 the brightness falls by 5 a pass to 10 in 18 passes; on the 19th, 10 - 5 is no
      // longer above 5 and it goes straight to 0.
      if (brightness_ - kFadeStep <= kFadeStep) {
        // The palette is exchanged on the pass that goes black, so neither picture is seen in the
        // other's colours. The new picture is first drawn on the next pass.
        SetFaderPalettes((title ? OptionPalette : MenuPalette).GetPalette());
        brightness_ = 0;
        fadeDone_ = true;
      } else {
        brightness_ -= kFadeStep;
      }
    } else {
      // Rises 5, 10 and so on to 100, then once more to 105, where it stops. React counts a screen
      // as shown from 100 on.
      if (brightness_ <= kFull) brightness_ += kFadeStep;
      if (title) {
        (void)OptionPicture.Draw(0, 0, nullptr);
        // Only passes after the fade-out count, so the 101 passes include the 20 of the fade-in.
        // The menu then starts with fadeDone_ false and fades this picture out.
        if (++passes_ > kTitlePasses) {
          TheGameFlow().ScreenMode = kScreenMenu;
          fadeDone_ = false;
        }
      } else {
        (void)MenuPicture.Draw(0, 0, nullptr);
        DrawScreen();
      }
    }
  }
  SetBrightnessPalette();
}

void LoginScreens::DrawScreen() {
  switch (TheGameFlow().ScreenMode.load()) {
    case kScreenIntro:
      DrawScroller(*intro_);
      break;
    case kScreenCredits:
      DrawScroller(*credits_);
      break;
    case kScreenMenu:
      DrawMenu();
      break;
    case kScreenDelete:
      DrawDeleteQuestion();
      DrawList();
      break;
    case kScreenList:
      DrawList();
      break;
    case kScreenError:
    case kScreenConnectionError:
      TheWarningBox.Draw();
      break;
    case kScreenNameEntry:
    case kScreenChoice:
    case kScreenQuestions:
    case kScreenNewStatistics:
      TheCreationScreens.Draw(TheGameFlow().ScreenMode.load());
      break;
    default:
      break;
  }
}

// Draws the text centred on a 640 by 480 screen, only the lines that touch it. Nothing wraps
// round: once the text has left the top, the screen stays without text until a key or click.
void LoginScreens::DrawScroller(const TextLines& text) {
  if (!MenuTextFont || !BackSurface.Get()) return;
  platform::SurfaceDC dc = ScreenDC();
  const int height = MenuTextFont->GetTextHeight(dc);
  for (int i = 0; i < text.GetLineCount(); ++i) {
    const int y = scroll_ / 2 + i * height;
    // Later lines lie lower still, so the loop can stop here; a line above the top is only
    // skipped, since the next may be visible.
    if (y > 480) break;
    if (y + height < 0) continue;
    const std::string_view line = text.GetLine(i);
    const int x = (640 - MenuTextFont->GetTextWidth(dc, line)) / 2;
    MenuTextFont->DrawText(dc, x, y, kScreenWhite, 0, line, 0);
  }
}

void LoginScreens::DrawMenu() {
  // The order and the 40 spacing must match the click boxes in ReactMenu: play at 280, intro at
  // 320, credits at 360, quit at 400.
  int y = 280;
  for (int text : {kPlay, kIntro, kCredits, kQuit}) {
    DrawScreenLabel(kScreenLargeFont, 50, y, text, false);
    y += 40;
  }
}

void LoginScreens::DrawList() {
  if (!MenuTextFont || !BackSurface.Get()) return;
  const size_t count = Count();
  {
    // The device context lives only in this block, so it is released before the labels below are
    // drawn.
    platform::SurfaceDC dc = ScreenDC();
    for (size_t n = 0; n < kSlots; ++n) {
      const Slot& slot = slots_[n];
      if (slot.figure == 0) continue;
      const bool selected = selection_ == int32_t(n);
      MenuTextFont->DrawText(dc, 50, kRowY[n], kScreenWhite, 0, std::to_string(n + 1) + ".", 0);
      MenuTextFont->DrawText(dc, 70, kRowY[n], selected ? kScreenWhite : kScreenGrey, 0, slot.name,
                             0);
      if (selected) {
        const std::string level =
            TheLanguageText.GetText(kLevel) + " " + std::to_string(slot.level);
        MenuTextFont->DrawText(dc, 480, 400, kScreenWhite, 0, level, 0);
      }
    }
    // With no filled slot the list counts as still on its way; this also covers the wait after a
    // delete, which clears the slots.
    if (count == 0) MenuTextFont->DrawText(dc, 70, kRowY[0], kScreenWhite, 0, kDownloading, 0);
  }
  // The create row is selected when selection_ is one past the last character: with two characters
  // in slots 0 and 1, that is 2.
  if (const int32_t row = CreateRowY(); row != 0)
    DrawScreenLabel(kScreenLargeFont, 50, row, kCreate, selection_ == int32_t(count));
  // The three labels stand at the left edges of the click boxes in ReactList, 80 to 220, 220 to
  // 360 and 360 to 500.
  DrawScreenLabel(kScreenLargeFont, 80, 440, kEnterLabel, false);
  DrawScreenLabel(kScreenLargeFont, 220, 440, kBack, false);
  DrawScreenLabel(kScreenLargeFont, 360, 440, kDelete, false);
}

void LoginScreens::DrawDeleteQuestion() {
  if (!MenuTextFont || !BackSurface.Get()) return;
  platform::SurfaceDC dc = ScreenDC();
  MenuTextFont->DrawText(dc, 320, 230, kScreenWhite, 0, TheLanguageText.GetText(kDeleteQuestion),
                         kDrawTextCentred);
  // Shows the two hot keys, yes on the left and no on the right of x 320, where ReactDelete splits
  // its click boxes.
  const std::string answers = "(" + std::string(1, static_cast<char>(ScreenHotKey(kYes))) +
                              "     /     " + std::string(1, static_cast<char>(ScreenHotKey(kNo))) +
                              ")";
  MenuTextFont->DrawText(dc, 320, 250, kScreenWhite, 0, answers, kDrawTextCentred);
}

void LoginScreens::DrawCursor() {
  int32_t x = 0, y = 0;
  MouseDevice::GetPosition(x, y);
  if (BackSurface.Get()) Cursor::GetInstance().Draw(x, y);
}

// Only adds to click_: a read that finds nothing keeps a click found earlier in the pass. A double
// click sets both clicked and twice, so tests for a plain click accept it too.
void LoginScreens::ReadClick(bool takeDoubleClick) {
  int32_t x = 0, y = 0;
  MouseButtonState states[MouseButtons::kButtons];
  MouseDevice::GetButtonStates(x, y, states);
  const bool click = states[0] == MouseButtonState::Click;
  const bool twice = takeDoubleClick && states[0] == MouseButtonState::DoubleClick;
  if (!click && !twice) return;
  click_.clicked = true;
  click_.x = x;
  click_.y = y;
  if (twice) click_.twice = true;
}

void LoginScreens::Flip() {
  if (TheDisplay && !TheDisplay->IsWindowed() && PrimarySurface.Get())
    PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
}

void LoginScreens::TakePacket() {
  std::unique_ptr<MVNPacket> packet;
  if (!TheServerConnection.PopPacket(packet)) return;
  // Noted before the packet is handled, so an unknown or malformed one still counts as a sign of
  // life.
  lastPacketMs_ = platform::NowMs();
  // ReadPacket finishes before its result is used, so a list that throws while being read leaves
  // the slots unchanged.
  try {
    HandlePacket(*packet);
  } catch (const MVNPacketException&) {
    TheTraceLog << "* ERR = LoginScreens packet " << packet->GetType() << " malformed, dropped\r\n";
  }
}

void LoginScreens::HandlePacket(MVNPacket& packet) {
  switch (packet.GetType()) {
    case login_packets::KeepAlive::kType:
      SendToServer(client_packets::KeepAliveAnswer{});
      break;
    case login_packets::CarriedItems::kType: {
      const auto items = ReadPacket<login_packets::CarriedItems>(packet);
      // Entries past n may still hold those of an earlier packet; count tells how many are valid.
      const size_t n = std::min(items.entries.size(), LoginCarriedItems.entries.size());
      std::copy_n(items.entries.begin(), n, LoginCarriedItems.entries.begin());
      LoginCarriedItems.count = static_cast<uint32_t>(n);
      break;
    }
    case login_packets::CreationAnswer::kType:
      TheCreationScreens.OnCreationAnswer(ReadPacket<login_packets::CreationAnswer>(packet));
      break;
    case login_packets::RerolledAttributes::kType:
      TheCreationScreens.OnRerolled(ReadPacket<login_packets::RerolledAttributes>(packet));
      break;
    case login_packets::CharacterList::kType: {
      // After a creation the list's arrival is only the signal to play; its contents are not read.
      // The exchange clears the flag, so the next list fills the slots again.
      if (PlayNewCharacterFlag.exchange(0) != 0) {
        Play(ThePlayer.characterName, TheVisualObjectList.Own.playerObject.type);
        break;
      }
      FillList(ReadPacket<login_packets::CharacterList>(packet));
      break;
    }
    default:
      break;
  }
}

void LoginScreens::FillList(const login_packets::CharacterList& list) {
  if (list.characters.empty()) {
    // On the list screen an empty account goes straight to creation, for example after its last
    // character is deleted. If the player has left that screen before the answer came, a message
    // box is shown instead.
    if (TheGameFlow().ScreenMode.load() == kScreenList) {
      TheCreationScreens.StartAtNameEntry();
    } else {
      TheWarningBox.SetLines(TheLanguageText.GetText(kNoCharacters), "");
      TheGameFlow().ScreenMode = kScreenError;
    }
  }
  // Three slots of 99 bytes: the rest of a longer list or name is not shown.
  const size_t kept = std::min(list.characters.size(), kSlots);
  canCreate = kept != kSlots ? 1 : 0;
  ClearSlots();
  for (size_t i = 0; i < kept; ++i) {
    const login_packets::CharacterEntry& c = list.characters[i];
    slots_[i] = {c.name.substr(0, kNameBytes), c.figure, c.level};
  }
  // Orders by the cut names, byte by byte. Whole slots are swapped, so figure and level stay with
  // their name.
  for (size_t j = 0; j < kept; ++j)
    for (size_t k = j + 1; k < kept; ++k)
      if (slots_[j].name > slots_[k].name) std::swap(slots_[j], slots_[k]);
  // The highest valid index includes the create row. With one character and canCreate 1 it is 1,
  // so an old selection of 2 falls back to 0.
  if (selection_ > int32_t(kept) + canCreate.load() - 1) selection_ = 0;
}

// Cases that break have used the key, and it is cleared at the end. Cases that return early leave
// LastKey set for a later pass, or have dealt with it themselves.
void LoginScreens::React() {
  const uint8_t key = LastKey.load();
  const bool any = key != 0 || click_.clicked;
  const bool shown = fadeDone_ && brightness_ >= kFull;
  switch (TheGameFlow().ScreenMode.load()) {
    case kScreenSplash:
      if (!any) return;
      TheGameFlow().ScreenMode = kScreenTitle;
      passes_ = 0;
      fadeDone_ = false;
      break;
    case kScreenTitle:
    case kScreenIntro:
      if (!any || !shown) return;
      // Only leaving the title asks for a fade. From the intro the menu appears at once, because
      // its palette is already in place.
      if (TheGameFlow().ScreenMode.load() == kScreenTitle) fadeDone_ = false;
      TheGameFlow().ScreenMode = kScreenMenu;
      break;
    case kScreenMenu:
      // Not while the title fades out: a key then waits for the menu.
      if (!shown) return;
      ReactMenu(key);
      return;
    case kScreenList:
      ReactList(key);
      return;
    case kScreenDelete:
      ReactDelete(key);
      return;
    case kScreenError:
    case kScreenCredits:
      if (!any) return;
      TheGameFlow().ScreenMode = kScreenMenu;
      break;
    case kScreenConnectionError:
      if (!any) return;
      LastKey = 0;
      Close(true);
      return;
    case kScreenCreationStart:
    case kScreenNameEntry:
    case kScreenChoice:
    case kScreenQuestions:
    case kScreenNewStatistics:
      if (!TheCreationScreens.React(TheGameFlow().ScreenMode.load(), key, click_)) return;
      break;
    default:
      return;
  }
  LastKey = 0;
}

// The first matching branch wins if two labels share a hot key. A key that matches nothing stays
// in LastKey.
void LoginScreens::ReactMenu(uint8_t key) {
  if (key == ScreenHotKey(kIntro) || click_.In(50, 320, 300, 360)) {
    TheGameFlow().ScreenMode = kScreenIntro;
    scroll_ = kScrollStart;
  } else if (key == ScreenHotKey(kCredits) || click_.In(50, 360, 300, 400)) {
    TheGameFlow().ScreenMode = kScreenCredits;
    scroll_ = kScrollStart;
  } else if (key == ScreenHotKey(kPlay) || key == kKeyEnter || click_.In(50, 280, 300, 320)) {
    TheGameFlow().ScreenMode = kScreenList;
    // Emptied before the request, so an older list can be neither seen nor played while the answer
    // is awaited.
    ClearSlots();
    SendToServer(client_packets::CharacterListRequest{});
  } else if (key == kKeyEscape || key == ScreenHotKey(kQuit) || click_.In(50, 400, 300, 440)) {
    LastKey = 0;
    Close(false);
    return;
  } else {
    return;
  }
  LastKey = 0;
}

// selection_ runs over the filled slots and then the create row. A choice is settled in the order
// arrows, back, create, delete, and only then a character row or enter.
void LoginScreens::ReactList(uint8_t key) {
  const int32_t count = int32_t(Count());
  const int32_t entries = count + canCreate.load();
  const int32_t createRow = CreateRowY();
  const bool onCreateRow = createRow != 0 && selection_ == count;
  if (key == kKeyArrowDown || key == kKeyArrowUp) {
    // entries is 0 when the slots were cleared after a list of three, as canCreate is still 0; the
    // test avoids a division by zero. With three entries, up from 0 gives (0 + 2 + 3) % 3 = 2.
    if (entries > 0)
      selection_ = (selection_ + (key == kKeyArrowDown ? 1 : entries - 1) + entries) % entries;
  } else if (key == kKeyEscape || key == ScreenHotKey(kBack) || click_.In(220, 440, 360, 480)) {
    TheGameFlow().ScreenMode = kScreenMenu;
  } else if (createRow != 0 &&
             (key == ScreenHotKey(kCreate) || click_.In(50, createRow, 150, createRow + 30))) {
    TheCreationScreens.Start();
  } else if (key == ScreenHotKey(kDelete) || click_.In(360, 440, 500, 480)) {
    TheGameFlow().ScreenMode = kScreenDelete;
  } else {
    // A digit or a row of a filled slot selects it; a second choice plays.
    int32_t row = -1;
    // The key range is tested first, which keeps the index within 0 to 2.
    if (key >= '1' && key <= '3' && slots_[size_t(key - '1')].figure != 0) row = key - '1';
    for (size_t n = 0; n < kSlots && row < 0; ++n)
      if (slots_[n].figure != 0 && click_.In(50, kRowY[n], 300, kRowY[n] + 40)) row = int32_t(n);
    bool enter =
        key == ScreenHotKey(kEnterLabel) || key == kKeyEnter || click_.In(80, 440, 220, 480);
    if (row >= 0) {
      // A click on an unselected row only selects it, and a click on the selected row plays it. A
      // double click plays at once.
      const bool again = selection_ == row || click_.twice;
      selection_ = row;
      // A digit that only selects waits and plays on the next pass.
      if (!again) return;
      enter = true;
    }
    if (!enter) return;
    // onCreateRow was worked out before a row could change selection_, so row must be negative
    // here. Otherwise a double click on a character would open creation when the create row had
    // been selected.
    if (onCreateRow && row < 0) {
      TheCreationScreens.Start();
    } else if (selection_ < count && slots_[size_t(selection_)].figure != 0) {
      LastKey = 0;
      Play(slots_[size_t(selection_)].name, slots_[size_t(selection_)].figure);
      return;
    } else {
      return;  // nothing to play yet: the key waits for the list
    }
  }
  LastKey = 0;
}

void LoginScreens::ReactDelete(uint8_t key) {
  if (key == kKeyEscape || key == ScreenHotKey(kNo) || click_.In(320, 250, 420, 280)) {
    TheGameFlow().ScreenMode = kScreenList;
  } else if (key == ScreenHotKey(kYes) || key == kKeyEnter || click_.In(220, 250, 320, 280)) {
    TheGameFlow().ScreenMode = kScreenList;
    // Holds the index within the three slots whatever selection_ is, since it can also stand on
    // the create row.
    const size_t at = std::min(size_t(std::max(selection_, 0)), kSlots - 1);
    SendToServer(client_packets::DeleteCharacter{slots_[at].name});
    platform::TheClock().Sleep(kDeleteGapMs);
    // The list is asked for again after the delete, and the cleared slots bring back the
    // downloading line until the answer fills them.
    SendToServer(client_packets::CharacterListRequest{});
    ClearSlots();
    selection_ = 0;
  } else {
    return;
  }
  LastKey = 0;
}

void LoginScreens::ClearSlots() {
  slots_.fill(Slot{});
}

// Ends the screens: done_ makes this pass return false and keeps React from running after a packet
// that led here.
void LoginScreens::Play(const std::string& name, uint16_t figure) {
  TheGameFlow().ScreenMode = kScreenInGame;
  done_ = true;
  TheVisualObjectList.Lock(0);
  // Set under the list's lock, and before AwaitWorld passes the name on, so the figure is in place
  // when the world is entered.
  TheVisualObjectList.Own.playerObject.type = figure;
  TheVisualObjectList.Unlock(0);
  TheGameFlow().AwaitWorld(name);
  ShowLoadScreen();
}

void LoginScreens::ShowLoadScreen() {
  Sprite loadScreen;
  // The start-up found these in the packs; one gone since leaves the screen
  // black and the world still comes.
  try {
    // The palettes are numbered from 1, so index 0 is not loaded here; the clamp below never picks
    // it.
    for (int step = 1; step <= kBrightnessPaletteCount; ++step)
      BrightnessPalettes[size_t(step)].LoadPalette(("Bright" + std::to_string(step)).c_str());
    LoadScreenPalette.LoadPalette("LoadScreenP");
    (void)loadScreen.Load("Loadscreen");  // refused by the display: traced, and black
  } catch (const std::exception& e) {
    TheTraceLog << "* ERR = load screen: " << e.what() << "\r\n";
  }
  TheMusicPlayer.Stop();
  // In full screen the flip brings another surface to the back, so that one is blanked as well.
  // The menu is then gone before the palette changes under it.
  BlankBackSurface();
  Flip();
  BlankBackSurface();
  SetDisplayPalette(LoadScreenPalette.GetPalette());
  // The setting is bounded on reading; a stray value still picks a palette.
  const int gamma = std::clamp<int>(TheClientConfig.GammaStep.load(), 1, 7);
  // The display keeps the load screen's own palette for now; the fader only stores the one picked
  // by the brightness setting for later use.
  SetFaderPalettes(BrightnessPalettes[size_t(gamma)].GetPalette());
  if (const platform::SurfacePtr back = BackSurface.Get(); back && loadScreen.GetSurface()) {
    const platform::Rect screen{0, 0, 640, 480};
    loadScreen.Draw(0, 0, &screen, 0, nullptr, back.get(), false, 0, 0);
  }
  Flip();
  MenuPicture.Release();
  CreationPictureP.Release();
  CreationPictureM.Release();
  // Tells the next SetUp to load the three pictures again; without it a return to the menu would
  // find them released.
  g_picturesReleased = true;
  loadScreen.Release();
}

// The fade runs before the close message is posted, while the window is still there to show it.
// Setting done_ makes Pass return false without waiting for the message to be handled.
void LoginScreens::Close(bool fade) {
  if (fade) ThePaletteFader.FadeOut();
  PostClose();
  done_ = true;
}
