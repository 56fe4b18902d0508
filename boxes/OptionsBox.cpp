/*
 * Builds a settings screen whose buttons act on the shared client configuration at once, with no
 * separate confirmation. The constructor lays out all controls from one table and ties the buttons
 * to static callbacks. Plus and minus go through Step and the switches through Flip; both change
 * the value and its caption together, and the callback then does whatever else the setting needs.
 * The value captions and switches are globals that one box at a time attaches to itself, which is
 * why Open refuses a second box and the destructor detaches them.
 */
#include "boxes/OptionsBox.h"

#include <algorithm>
#include <atomic>

#include "audio/GameSoundTable.h"
#include "audio/MusicPlayer.h"
#include "boxes/PlacedControls.h"
#include "core/AppInfo.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/RegKeyHandler.h"
#include "core/ScopedLock.h"
#include "core/TraceLog.h"
#include "graphics/PaletteFader.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/window/Window.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSound.h"
#include "ui/BoxSprites.h"
#include "ui/GameArt.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

// The global controls, built before the program starts and gone at its end.
TextControl GammaValue;
TextControl MusicValue;
TextControl SoundValue;
TimedControl DitherSwitch;
TimedControl PagesSwitch;
TimedControl ShoutSwitch;
TimedControl CDMusicSwitch;
TimedControl LockTargetSwitch;

// In the order of OptionsBox::Global.
BoxControl* const kGlobals[] = {&GammaValue,  &MusicValue,  &SoundValue,    &DitherSwitch,
                                &PagesSwitch, &ShoutSwitch, &CDMusicSwitch, &LockTargetSwitch};

// One of the three values the "+" and "-" buttons step, with its caption.
struct Level {
  // A reference into the client configuration, so Step changes the live setting although the Level
  // itself is a temporary.
  std::atomic<uint8_t>& value;
  uint8_t lowest;
  uint8_t highest;
  int text;
  const char* valueName;
  TextControl& caption;
};

// Built anew on each call, which is cheap: apart from the limits and names it holds only
// references.
Level Gamma() {
  return {TheClientConfig.GammaStep, OptionsBox::kLowestGamma, OptionsBox::kHighestGamma,
          OptionsBox::kGammaText,    "GamaCorrection",         GammaValue};
}
Level Music() {
  return {TheClientConfig.MusicVolume,
          0,
          OptionsBox::kHighestVolume,
          OptionsBox::kMusicText,
          "MusicVolume",
          MusicValue};
}
Level Sound() {
  return {TheClientConfig.SoundVolume,
          0,
          OptionsBox::kHighestVolume,
          OptionsBox::kSoundText,
          "SoundVolume",
          SoundValue};
}

// Built whole, however long the text.
std::string ValueCaption(const Level& level) {
  return TheLanguageText.GetText(level.text) + ": " + std::to_string(level.value.load());
}

std::string SwitchCaption(uint32_t flag) {
  return "   " + TheLanguageText.GetText(flag != 0 ? OptionsBox::kYesText : OptionsBox::kNoText);
}

void SetCaption(BoxControl& control, std::string text) {
  // A control that is not attached has no record, and the caption is then dropped.
  if (ControlRecord* record = control.GetRecord()) record->style.text = std::move(text);
}

// One step within the range; at a limit the value stays, and the caption and
// the stored value are written again all the same.
void Step(const Level& level, int32_t step) {
  // The sum is formed in 32 bits before clamping: volume 0 with step -1 gives -1 and is held at 0,
  // where a byte would wrap to 255.
  const int32_t next =
      std::clamp<int32_t>(int32_t{level.value.load()} + step, level.lowest, level.highest);
  level.value.store(static_cast<uint8_t>(next));
  SetCaption(level.caption, ValueCaption(level));
  TheRegKeyHandler.WriteProfileInt(level.valueName, level.value.load());
}

// The brightness palette of the step becomes the base and the game palette;
// the light then tints again from it once the player is in the world.
void ApplyGamma(int32_t tag) {
  // The step is checked against the table before indexing. A step beyond it, or one without a
  // palette, leaves the palettes as they are, but the light is still computed again.
  const size_t step = TheClientConfig.GammaStep.load();
  if (step < BrightnessPalettes.size()) {
    if (const platform::PaletteEntry* palette = BrightnessPalettes[step].GetPalette()) {
      ThePaletteFader.SetBasePalette(palette);
      ThePaletteFader.SetGamePalette(palette);
    }
  }
  // Taken only after the palettes are set, so that the light is computed from the new ones.
  WorldLockGuard world(TheVisualObjectList.worldLock, tag);
  TheVisualObjectList.ComputeLight(1, 100);
}

// 1 when the flag was 0, else 0, shown on its switch; the new value.
uint8_t Flip(std::atomic<uint32_t>& flag, BoxControl& control) {
  const uint8_t value = flag.load() == 0 ? 1 : 0;
  flag.store(value);
  // The caption is made from the value just written, so the switch and the setting agree.
  SetCaption(control, SwitchCaption(value));
  return value;
}

OptionsBox& Self(GameBox* box) {
  return *static_cast<OptionsBox*>(box);
}

// Halves rounded towards negative infinity.
int32_t FloorHalf(int32_t v) {
  // For -3 this gives -((1 + 3) / 2) = -2, where plain division would give -1. Negative values
  // arise when the picture is larger than the screen.
  return v >= 0 ? v / 2 : -((1 - v) / 2);
}

}  // namespace

OptionsBox::OptionsBox() {
  box_sprites::LoadOrLeaveEmpty(picture_, "Escape");
  box_sprites::LoadOrLeaveEmpty(frame_, "EscapeO");
  box_sprites::LoadOrLeaveEmpty(button_, "64x16 Button");
  box_sprites::LoadOrLeaveEmpty(plus_, "16x16 + Button");
  box_sprites::LoadOrLeaveEmpty(minus_, "16x16 - Button");
  // Measured after loading, since the box and the button rectangles below are derived from these
  // sizes.
  const int32_t we = box_sprites::WidthOf(picture_), he = box_sprites::HeightOf(picture_);
  const int32_t wb = box_sprites::WidthOf(button_), hb = box_sprites::HeightOf(button_);
  const int32_t wp = box_sprites::WidthOf(plus_), hp = box_sprites::HeightOf(plus_);
  const int32_t wm = box_sprites::WidthOf(minus_), hm = box_sprites::HeightOf(minus_);
  BoxLayout* layout = SetPlacedLayout(BoxIdOptions, FloorHalf(box_painter::kScreenWidth - we),
                                      FloorHalf(box_painter::kScreenHeight - he), we, he);
  layout->style.sprite = picture_.IsLoaded() ? &picture_ : nullptr;
  layout->style.frameSprite = frame_.IsLoaded() ? &frame_ : nullptr;

  // The controls get null instead of a handle without a picture. The others point to this box's
  // members, so their records must not outlive it.
  SpriteHandle* button = button_.IsLoaded() ? &button_ : nullptr;
  SpriteHandle* plus = plus_.IsLoaded() ? &plus_ : nullptr;
  SpriteHandle* minus = minus_.IsLoaded() ? &minus_ : nullptr;
  const ClientConfig& config = TheClientConfig;
  // One table entry. The control is held by reference, so members and globals can stand in the
  // same table.
  struct Placed {
    BoxControl& control;
    int32_t left, top, right, bottom;
    SpriteHandle* picture;
    std::string caption;
    BoxControlCallback callback;
  };
  const auto text = [](int n) { return TheLanguageText.GetText(n); };
  // The rows lie 20 apart, from 45 + hb to 125 + hb; with hb = 16 the first starts at 61. The
  // order here is also the order in which the controls join the box. Rectangles overlap, as
  // GammaValue's 200 to 400 does with gammaUp_ at 275, so take care when moving entries.
  const Placed controls[] = {
      {quit_, 50, 145 + hb, 50 + wb, 145 + 2 * hb, button, text(kQuitText), &OnClose},
      {empty_, 15, 15, 165, 215, nullptr, "", nullptr},
      {gammaUp_, 275, 45 + hb, 275 + wp, 45 + hb + hp, plus, "", &OnGammaUp},
      {gammaDown_, 300, 45 + hb, 300 + wm, 45 + hb + hm, minus, "", &OnGammaDown},
      {GammaValue, 200, 45 + hb, 400, 110 + 2 * hb, nullptr, ValueCaption(Gamma()), nullptr},
      {musicUp_, 150, 45 + hb, 150 + wp, 45 + hb + hp, plus, "", &OnMusicVolumeUp},
      {musicDown_, 175, 45 + hb, 175 + wm, 45 + hb + hm, minus, "", &OnMusicVolumeDown},
      {MusicValue, 50, 45 + hb, 250, 110 + 2 * hb, nullptr, ValueCaption(Music()), nullptr},
      {soundUp_, 150, 65 + hb, 150 + wp, 65 + hb + hp, plus, "", &OnSoundVolumeUp},
      {soundDown_, 175, 65 + hb, 175 + wm, 65 + hb + hm, minus, "", &OnSoundVolumeDown},
      {SoundValue, 50, 65 + hb, 250, 150 + 2 * hb, nullptr, ValueCaption(Sound()), nullptr},
      {DitherSwitch, 125, 85 + hb, 125 + wb, 85 + 2 * hb, button,
       SwitchCaption(config.Dither.load()), &OnDitherToggle},
      {ditherLabel_, 50, 85 + hb, 250, 210 + 2 * hb, nullptr, text(kDitherText), nullptr},
      {return_, 150, 145 + hb, 150 + wb, 145 + 2 * hb, button, text(kReturnText), &OnReturn},
      {PagesSwitch, 125, 105 + hb, 125 + wb, 105 + 2 * hb, button,
       SwitchCaption(config.PagesAllowed.load()), &OnPagesToggle},
      {pagesLabel_, 50, 105 + hb, 250, 250 + 2 * hb, nullptr, text(kPagesText), nullptr},
      {ShoutSwitch, 125, 125 + hb, 125 + wb, 125 + 2 * hb, button,
       SwitchCaption(config.Shout.load()), &OnShoutToggle},
      {shoutLabel_, 50, 125 + hb, 250, 290 + 2 * hb, nullptr, text(kShoutText), nullptr},
      {CDMusicSwitch, 275, 85 + hb, 275 + wb, 85 + 2 * hb, button,
       SwitchCaption(config.CDMusic.load()), &OnCDMusicToggle},
      {cdMusicLabel_, 200, 85 + hb, 550, 210 + 2 * hb, nullptr, text(kCDMusicText), nullptr},
      {LockTargetSwitch, 275, 105 + hb, 275 + wb, 105 + 2 * hb, button,
       SwitchCaption(config.LockTarget.load()), &OnLockTargetToggle},
      {lockTargetLabel_, 200, 105 + hb, 550, 250 + 2 * hb, nullptr, kTargetLockLabel, nullptr},
  };
  for (const Placed& p : controls) {
    // The one list in the table needs its own placing call, and comparing addresses picks it out
    // among the base-class references.
    ControlRecord* record =
        &p.control == &empty_
            ? placed_controls::List(empty_, nullptr, p.left, p.top, p.right, p.bottom)
            : placed_controls::Control(p.control, p.callback, p.left, p.top, p.right, p.bottom);
    record->style.sprite = p.picture;
    record->style.text = p.caption;
  }
  empty_.SetColumnWidth(0, 100);
  empty_.ClearOptions(ListControl::kOptionScrollBar | ListControl::kOptionHighlight);
  // A second pass, so that each control has its rectangle, picture and caption before it joins the
  // box.
  for (const Placed& p : controls) AddControl(&p.control);
}

OptionsBox::~OptionsBox() {
  // The globals outlive the box, and the switches' records point to its button_ picture, so they
  // must be detached here. The owner check spares a global that another box has attached in the
  // meantime.
  for (BoxControl* control : kGlobals)
    if (control->GetOwner() == this) control->Attach(nullptr, nullptr, 0);
}

void OptionsBox::Draw() {
  // Keeps the box locked for the whole drawing, so captions are not changed midway by code that
  // takes the same lock.
  ScopedLock<GameBox> hold(*this);
  GameBox::Draw();
}

void OptionsBox::Open() {
  // A second box would attach the global controls to itself and take them from the open one.
  if (BoxManager::IsBoxOpen(BoxIdOptions)) return;
  BoxManager::OpenBox(new OptionsBox);
}

std::string OptionsBox::Caption(Global control) {
  // While the control is not attached there is no record, and the caption reads as empty. The
  // argument is used as an index unchecked, so it must be one of the enumerators.
  const ControlRecord* record = kGlobals[control]->GetRecord();
  return record ? record->style.text : std::string();
}

void OptionsBox::PlayClick() {
  box_sound::Play(clickSound_, EquipSound);
}

void OptionsBox::OnClose(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  // Callbacks are also told when the box closes. Without this test, merely closing the options
  // would ask the whole program to quit; the other callbacks keep the same test so that closing
  // changes no setting.
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  TheTraceLog << kQuitTrace;
  // The request is posted to the main window, so this callback returns without waiting for the
  // shutdown.
  if (TheAppInfo)
    (void)platform::PostMessage(reinterpret_cast<platform::WindowHandle>(TheAppInfo->GetWindow()),
                                platform::WM_CLOSE, 0, 0);  // no window: nothing to close
}

void OptionsBox::OnReturn(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type != BoxEventClosing) BoxManager::RequestClose();
}

void OptionsBox::OnGammaUp(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  // Step comes first, because ApplyGamma reads the brightness back from the configuration.
  Step(Gamma(), 1);
  ApplyGamma(kGammaUpTag);
}

void OptionsBox::OnGammaDown(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box, BoxControl*) {
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  Step(Gamma(), -1);
  ApplyGamma(kGammaDownTag);
}

void OptionsBox::OnMusicVolumeUp(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box,
                                 BoxControl*) {
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  Step(Music(), 1);
  // ApplyVolume is given no value, so Step must have stored the new volume before it.
  TheMusicPlayer.ApplyVolume();
}

void OptionsBox::OnMusicVolumeDown(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box,
                                   BoxControl*) {
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  Step(Music(), -1);
  // Runs at the limit too: at volume 0 the step changes nothing and 0 is applied again.
  TheMusicPlayer.ApplyVolume();
}

// The click sounds at the volume before the change.
void OptionsBox::OnSoundVolumeUp(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box,
                                 BoxControl*) {
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  Step(Sound(), 1);
}

void OptionsBox::OnSoundVolumeDown(uint32_t type, int32_t, void*, BoxPoint*, GameBox* box,
                                   BoxControl*) {
  if (type == BoxEventClosing) return;
  Self(box).PlayClick();
  // No apply call follows, unlike for the music: the new value is only stored and shown here.
  Step(Sound(), -1);
}

void OptionsBox::OnDitherToggle(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type == BoxEventClosing) return;
  // The flag is flipped before SetDither, which is given no value. The inner block then ends the
  // world lock before the setting is written out.
  const uint8_t dither = Flip(TheClientConfig.Dither, DitherSwitch);
  {
    WorldLockGuard world(TheVisualObjectList.worldLock, kDitherTag);
    TheVisualObjectList.SetDither();
  }
  TheRegKeyHandler.WriteProfileInt("Dither", dither);
}

// The chat settings keep this flag per account: nothing is stored here.
void OptionsBox::OnPagesToggle(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type == BoxEventClosing) return;
  // Flip runs while the packet is being built, so the server receives the new value as 0 or 1, the
  // same one the switch shows.
  SendToServer(client_packets::PagesAllowed{Flip(TheClientConfig.PagesAllowed, PagesSwitch)});
}

void OptionsBox::OnShoutToggle(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type == BoxEventClosing) return;
  // The stored number is Flip's result: a flag that held 5 becomes 0 and is written as 0.
  TheRegKeyHandler.WriteProfileInt("Shout", Flip(TheClientConfig.Shout, ShoutSwitch));
}

// Not stored: the next run starts from the settings again.
void OptionsBox::OnCDMusicToggle(uint32_t type, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {
  if (type == BoxEventClosing) return;
  // The flag changes first, so the selection that follows runs under the new setting.
  Flip(TheClientConfig.CDMusic, CDMusicSwitch);
  TheMusicPlayer.SelectByPosition(1);
}

void OptionsBox::OnLockTargetToggle(uint32_t type, int32_t, void*, BoxPoint*, GameBox*,
                                    BoxControl*) {
  if (type == BoxEventClosing) return;
  // Flip and store in one call; nothing else has to be told, so the flag takes effect where it is
  // next read.
  TheRegKeyHandler.WriteProfileInt("LockTarget",
                                   Flip(TheClientConfig.LockTarget, LockTargetSwitch));
}
