#pragma once

#include <cstdint>
#include <string>

#include "audio/SoundObject.h"
#include "graphics/SpriteHandle.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

// The options and exit box, box 5, centred on its "Escape" picture: the
// brightness step and the music and sound volumes with "+" and "-", five
// switches (dithering, pages allowed, shouts, music from the CD, target
// lock), a quit button and a return button. Each button changes its word of
// the settings record and applies it at once; all but the pages and the CD
// switches also write it to the settings key. A step at its limit leaves the
// value but does the rest again.
//
// The three value captions and the five switches are global controls, so the
// callbacks can reach them: each box attaches them to fresh records and adds
// them, without owning them; a re-attach frees the record held before, and a
// box's deletion frees the records it attached, so none keeps a picture or
// owner of a deleted box. Only one options box lives at a time: Escape's
// opener builds one only when no box 5 is open.
//
// The callbacks run on the maintenance thread under the box framework's
// locks (the gamma and dither ones take the world lock inside them); they
// ignore the closing event and act on every other event their button passes
// on, so a double click acts twice and a held button steps at most every
// 100 ms. The drawing takes the box lock, so a caption is never drawn while a
// callback replaces it.
class OptionsBox : public GameBox {
 public:
  // Language texts.
  static constexpr int kYesText = 25;
  static constexpr int kNoText = 26;
  static constexpr int kMusicText = 41;
  static constexpr int kSoundText = 42;
  static constexpr int kQuitText = 54;
  static constexpr int kReturnText = 55;
  static constexpr int kDitherText = 58;
  static constexpr int kGammaText = 59;
  static constexpr int kPagesText = 95;
  static constexpr int kShoutText = 96;
  static constexpr int kCDMusicText = 190;
  static constexpr const char* kTargetLockLabel = "Target Lock";
  // What the quit button writes to the trace before it asks the main window
  // to close.
  static constexpr const char* kQuitTrace = "Ask Close 3\r\n";
  // World-lock site tags.
  static constexpr int32_t kGammaUpTag = 30;
  static constexpr int32_t kGammaDownTag = 31;
  static constexpr int32_t kDitherTag = 32;
  // The steps' ranges.
  static constexpr uint8_t kLowestGamma = 1;
  static constexpr uint8_t kHighestGamma = 7;
  static constexpr uint8_t kHighestVolume = 10;

  // The global controls.
  enum Global {
    kGammaValue,
    kMusicValue,
    kSoundValue,
    kDitherSwitch,
    kPagesSwitch,
    kShoutSwitch,
    kCDMusicSwitch,
    kLockTargetSwitch,
  };

  OptionsBox();
  ~OptionsBox() override;
  void Draw() override;

  // Escape's opener: builds and opens a box when no box 5 is open.
  static void Open();
  // What a global control shows ("" while no box holds it).
  static std::string Caption(Global control);
  // The sound of the box's last click.
  SoundObject& ClickSound() { return clickSound_; }

  static void OnClose(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                      BoxControl* control);
  static void OnReturn(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                       BoxControl* control);
  static void OnGammaUp(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                        BoxControl* control);
  static void OnGammaDown(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                          BoxControl* control);
  static void OnMusicVolumeUp(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                              BoxControl* control);
  static void OnMusicVolumeDown(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                                BoxControl* control);
  static void OnSoundVolumeUp(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                              BoxControl* control);
  static void OnSoundVolumeDown(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                                BoxControl* control);
  static void OnDitherToggle(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                             BoxControl* control);
  static void OnPagesToggle(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                            BoxControl* control);
  static void OnShoutToggle(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                            BoxControl* control);
  static void OnCDMusicToggle(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                              BoxControl* control);
  static void OnLockTargetToggle(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box,
                                 BoxControl* control);

 private:
  // The click of the quit and the "+" and "-" buttons.
  void PlayClick();

  TimedControl quit_;
  TimedControl return_;
  ListControl empty_{1};  // never gets a row
  TimedControl gammaUp_;
  TimedControl gammaDown_;
  TextControl ditherLabel_;
  TextControl pagesLabel_;
  TextControl shoutLabel_;
  TextControl cdMusicLabel_;
  TextControl lockTargetLabel_;
  TimedControl musicUp_;
  TimedControl musicDown_;
  TimedControl soundUp_;
  TimedControl soundDown_;
  SpriteHandle picture_;
  SpriteHandle frame_;
  SpriteHandle button_;
  SpriteHandle plus_;
  SpriteHandle minus_;
  SoundObject clickSound_;
};
