#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/Mp3StreamDecoder.h"
#include "platform/threads/Thread.h"

// Decodes the MP3 streams of a sound-pack build ahead of the writing, on a
// few threads each with a decoder of its own, and hands each result to the
// build when it asks for it. The pack comes out the same; the user waits for
// the slowest of the decoders instead of for all of them in turn.
class Mp3DecodeAhead {
 public:
  struct Result {
    Mp3StreamEnd end = Mp3StreamEnd::Complete;
    std::vector<uint8_t> data;
  };

  explicit Mp3DecodeAhead(unsigned threads);
  // Waits for the streams in progress; what is still queued is dropped.
  ~Mp3DecodeAhead();
  Mp3DecodeAhead(const Mp3DecodeAhead&) = delete;
  Mp3DecodeAhead& operator=(const Mp3DecodeAhead&) = delete;

  void Submit(size_t ticket, std::vector<uint8_t> stream);
  // Waits for the stream of `ticket` (which must have been submitted).
  Result Take(size_t ticket);
  // Streams submitted and not yet taken.
  size_t InFlight();

 private:
  struct Job {
    size_t ticket;
    std::vector<uint8_t> stream;
  };
  static Result Decode(Mp3StreamDecoder& decoder, const std::vector<uint8_t>& stream);
  void Work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::map<size_t, Result> done_;
  size_t inFlight_ = 0;
  bool ending_ = false;
  std::vector<platform::Thread> workers_;
  unsigned running_ = 0;  // workers that started
};
