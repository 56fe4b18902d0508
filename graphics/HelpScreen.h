#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/CLock.h"
#include "graphics/PcxImage.h"

// The full-screen help of five PCX pages ("Help\\Help1.PCX" to
// "Help\\Help5.Pcx"), each with its own palette. While shown, the frame is
// the current page; closing brings the game palette back.
//
// Lock order: every operation holds the help lock, and Open and Close run the
// world's part (rebuilding the hit grids, the light) inside it, where the world
// takes its own lock. So nothing may call into the help while holding the
// world lock.
class HelpScreen {
 public:
  static constexpr uint32_t kFirstPage = 1;
  static constexpr uint32_t kLastPage = 5;
  static constexpr uint32_t kBlankWaitMs = 15;

  // Where the pages show their buttons, bounds included: the game view's
  // mouse closes the help, or pages back or on, with a click there.
  struct Button {
    int32_t left, top, right, bottom;
  };
  static constexpr Button kCloseButton{37, 391, 86, 456};
  static constexpr Button kPreviousButton{404, 405, 507, 451};
  static constexpr Button kNextButton{508, 405, 606, 451};

  // The world's part of opening (false) and closing (true); the world model
  // sets it and takes its lock inside.
  using WorldHook = std::function<void(bool closing)>;

  HelpScreen() = default;
  virtual ~HelpScreen() = default;
  HelpScreen(const HelpScreen&) = delete;
  HelpScreen& operator=(const HelpScreen&) = delete;

  uint8_t IsShown() const { return shown_.load(); }
  void Open();
  void NextPage();
  void PreviousPage();
  // Once per frame while shown: the page over the whole of BackSurface, its
  // palette applied (after blanking) on the first frame after a page change.
  void Draw();
  void Close();

  uint32_t Page() const { return page_; }
  void SetWorldHook(WorldHook hook);

 private:
  void LoadPage(uint32_t page);
  void BlankDisplay();

  CLock lock_;
  std::atomic<uint8_t> shown_{0};
  PcxImage picture_;
  uint32_t pageChanged_ = 0;
  uint32_t page_ = kFirstPage;
  WorldHook world_;
};

extern HelpScreen TheHelpScreen;
