#pragma once

#include <memory>
#include <string>

#include "platform/threads/SharedSlot.h"

// A text one thread builds and another shows: the builder publishes it whole,
// and a reader keeps the copy it took alive for as long as it uses it, so a
// replacement or a free never pulls a text from under the painting.
class PublishedText {
 public:
  void Publish(std::string text) {
    text_.store(std::make_shared<const std::string>(std::move(text)));
  }
  // Null before the first Publish and after Free.
  std::shared_ptr<const std::string> Get() const { return text_.load(); }
  void Free() { text_.store(nullptr); }

 private:
  platform::SharedSlot<const std::string> text_;
};
