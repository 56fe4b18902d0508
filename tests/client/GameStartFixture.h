#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "client/start/InitGame.h"
#include "core/ThreadControl.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPresenter.h"
#include "tests/client/ClientFixture.h"

namespace testing_support {

// A whole start of the client, headless in a demo game folder against the
// login server, with what the game initialisation and the quit routine did
// recorded as they went.
class GameStartFixture : public ClientFixture {
 protected:
  using Step = ThreadControl::QuitStep;

  ~GameStartFixture() override { TheThreadControl.SetQuitStepObserver(nullptr); }

  // Runs `check` on the main thread as the start-up step begins.
  void AtStep(int step, std::function<void()> check) { checks_[step] = std::move(check); }
  // Runs `check` on the quitting thread as the quit step begins.
  void AtQuitStep(Step step, std::function<void()> check) { quitChecks_[step] = std::move(check); }

  // Records the steps of both and starts logged in.
  void StartRecorded() {
    Record();
    StartLoggedIn();
  }
  void Record() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_.clear();
      quitSteps_.clear();
    }
    SetInitGameObserver([this](int step) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        steps_.push_back(step);
      }
      if (auto it = checks_.find(step); it != checks_.end()) it->second();
    });
    TheThreadControl.SetQuitStepObserver([this](Step step) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        quitSteps_.push_back(step);
      }
      if (auto it = quitChecks_.find(step); it != quitChecks_.end()) it->second();
    });
  }
  std::vector<int> Steps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }
  std::vector<Step> QuitSteps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return quitSteps_;
  }

  // The display's presenter, held past the display's end.
  static std::shared_ptr<platform::VideoPresenter> Presenter() {
    return TheDisplay && TheDisplay->Device() ? TheDisplay->Device()->SharedPresenter() : nullptr;
  }
  // The frame the display shows last, as a picture.
  static std::optional<platform::PngImage> LastFrame(const platform::VideoPresenter& presenter) {
    const std::optional<platform::PresentedFrame> frame = presenter.LastFrame();
    if (!frame) return std::nullopt;
    platform::PngImage image;
    image.width = frame->width;
    image.height = frame->height;
    image.pixels = frame->pixels;
    image.palette = frame->palette;
    return image;
  }

 private:
  std::mutex mutex_;
  std::vector<int> steps_;
  std::vector<Step> quitSteps_;
  std::map<int, std::function<void()>> checks_;
  std::map<Step, std::function<void()>> quitChecks_;
};

}  // namespace testing_support
