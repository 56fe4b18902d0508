/*
 * Spreads decoding over worker threads and returns the results by ticket. Submit queues a stream,
 * a worker decodes it outside the lock, and Take blocks until that ticket is in done_. One mutex
 * guards the queue, the results and the count, so streams may finish in any order. Tickets must
 * differ while in flight, as a second result would replace the first.
 */
#include "audio/Mp3DecodeAhead.h"

#include <new>

#include "platform/audio/WaveFile.h"

Mp3DecodeAhead::Mp3DecodeAhead(unsigned threads) {
  workers_.resize(threads > 0 ? threads : 1);
  for (platform::Thread& worker : workers_)
    if (worker.Start([this] { Work(); }, "Sound Decoder")) ++running_;
}

Mp3DecodeAhead::~Mp3DecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    jobs_.clear();
  }
  changed_.notify_all();
  for (platform::Thread& worker : workers_) worker.Join();
}

void Mp3DecodeAhead::Submit(size_t ticket, std::vector<uint8_t> stream) {
  if (running_ == 0) {
    // No thread could be had: the caller decodes.
    Mp3StreamDecoder decoder;
    decoder.SetDecoderOptions();
    Result result = Decode(decoder, stream);
    std::lock_guard<std::mutex> lock(mutex_);
    done_[ticket] = std::move(result);
    ++inFlight_;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({ticket, std::move(stream)});
    ++inFlight_;
  }
  // Workers and Take callers wait on the same variable; waking just one could pick a Take whose
  // ticket is not done and leave the job lying.
  changed_.notify_all();
}

Mp3DecodeAhead::Result Mp3DecodeAhead::Take(size_t ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return done_.count(ticket) != 0; });
  Result result = std::move(done_[ticket]);
  done_.erase(ticket);
  // Lowered here and not when decoding ends, so the count includes finished results still held in
  // memory.
  --inFlight_;
  return result;
}

size_t Mp3DecodeAhead::InFlight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFlight_;
}

Mp3DecodeAhead::Result Mp3DecodeAhead::Decode(Mp3StreamDecoder& decoder,
                                              const std::vector<uint8_t>& stream) {
  Result result;
  try {
    result.end = decoder.DecodeMp3ToMemory(stream.data(), stream.size(), &result.data);
  } catch (const std::bad_alloc&) {
    // No memory for this stream's samples: it is stored as a damaged one.
    result.end = Mp3StreamEnd::BadFrame;
    result.data.assign(platform::kWaveHeaderBytes, Mp3StreamDecoder::kFiller);
  }
  return result;
}

void Mp3DecodeAhead::Work() {
  Mp3StreamDecoder decoder;
  decoder.SetDecoderOptions();
  // Each decode asks again for a state not had now, and fails without it.
  (void)decoder.AllocDecoderState();
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
      // Tested before the queue is touched, so an ending worker takes no further job.
      if (ending_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Result result = Decode(decoder, job.stream);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[job.ticket] = std::move(result);
    }
    changed_.notify_all();
  }
}
