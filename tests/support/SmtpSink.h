#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// An SMTP server on a free loopback port for one session (EHLO or HELO,
// MAIL, RCPT, DATA, QUIT): it keeps the envelope and the message as they
// arrived, dot-stuffing undone, and offers no STARTTLS.
class SmtpSink {
 public:
  enum class Refusal {
    None,
    RecipientRejected,  // 550 to every RCPT
    MessageRejected,    // 554 once the message's data has arrived
    DroppedAtMail,      // the connection closed when MAIL comes
  };

  explicit SmtpSink(Refusal refusal = Refusal::None);
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  uint16_t Port() const { return port_; }
  // Waits until a session has ended; false when none ended within `ms`.
  bool WaitForSession(int ms = 10000);
  bool SessionStarted() const { return started_.load(); }

  // MAIL's and RCPT's addresses without their angle brackets.
  std::string EnvelopeSender() const;
  std::vector<std::string> EnvelopeRecipients() const;
  // The message as DATA carried it, without the final "." line.
  std::string Message() const;
  // The reply the sink gives the refused command.
  static constexpr const char* kRecipientReply = "550 5.1.1 No such mailbox here";
  static constexpr const char* kMessageReply = "554 5.6.0 Message refused";

 private:
  void Serve();
  void Session(int connection);

  const Refusal refusal_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool sessionEnded_ = false;
  std::string sender_;
  std::vector<std::string> recipients_;
  std::string message_;
  std::thread thread_;
};

// A loopback port nothing listens on (taken, then given back).
uint16_t UnusedLoopbackPort();

}  // namespace testing_support
