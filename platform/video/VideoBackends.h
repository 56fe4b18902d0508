#pragma once

#include <memory>

#include "platform/video/VideoTypes.h"

namespace platform {
class VideoPresenter;
}

// Makers of the presenting backends, one per backend folder.
namespace platform::detail {

std::shared_ptr<VideoPresenter> MakeHeadlessVideoPresenter();
// DDERR_GENERIC when SDL's video can't start.
VideoResult MakeSdlVideoPresenter(std::shared_ptr<VideoPresenter>& out);

}  // namespace platform::detail
