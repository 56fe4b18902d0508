#include "platform/detail/VideoBackends.h"

namespace platform::detail {

// The screen backend comes with the SDL video thread.
VideoResult MakeSdlVideoPresenter(std::shared_ptr<VideoPresenter>&) {
  return DDERR_UNSUPPORTED;
}

}  // namespace platform::detail
