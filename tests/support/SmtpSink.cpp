/*
 * Plays a mail server on a loopback port for a single connection and keeps the envelope and text
 * it was sent. The constructor opens the listener before it starts the thread, so a client can
 * connect as soon as the object exists. The thread accepts, holds the SMTP dialogue in Session and
 * then wakes WaitForSession; results are shared under mutex_ and are complete once that wait
 * returns true. The refusal chosen at construction decides which step of the dialogue fails.
 */
#include "tests/support/SmtpSink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/AsciiCase.h"

namespace testing_support {

namespace {

int LoopbackListener(uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
  // back into `address`.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    throw std::runtime_error("no loopback listener");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Lines of one connection, CR LF ended.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // One recv may bring part of a line or several, so what follows the first line end stays in
  // buffer_ for the next call: "QUIT\r\nNO" gives "QUIT" and keeps "NO". False when the peer
  // closed or the read failed; an unfinished line is not handed out.
  bool Next(std::string& line) {
    for (;;) {
      const size_t end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, size_t(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

void Reply(int fd, const std::string& line) {
  // MSG_NOSIGNAL keeps a client that hung up from ending the test program with SIGPIPE. The result
  // is ignored because the next read notices the closed connection.
  const std::string text = line + "\r\n";
  (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

bool StartsWith(const std::string& line, std::string_view word) {
  return line.size() >= word.size() &&
         platform::EqualsIgnoringAsciiCase(std::string_view(line).substr(0, word.size()), word);
}

// "MAIL FROM:<a@b> SIZE=9" gives "a@b".
std::string AngleAddress(const std::string& line) {
  const size_t open = line.find('<');
  const size_t close = line.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return std::string();
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

SmtpSink::SmtpSink(Refusal refusal) : refusal_(refusal) {
  listener_ = LoopbackListener(port_);
  thread_ = std::thread([this] { Serve(); });
}

SmtpSink::~SmtpSink() {
  // An idle thread sees the flag within about one poll timeout, but a running session is waited
  // for until its client quits or disconnects. The listener is closed only after the join, since
  // the thread polls it.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

void SmtpSink::Serve() {
  while (!stop_.load()) {
    pollfd p{listener_, POLLIN, 0};
    // The short timeout lets the loop look at stop_ again; a bare accept would block until a
    // client came.
    if (::poll(&p, 1, 10) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    started_ = true;
    Session(connection);
    ::close(connection);
    // Set after the connection is closed, so a woken test finds the session wholly over.
    std::lock_guard<std::mutex> lock(mutex_);
    sessionEnded_ = true;
    ended_.notify_all();
    return;
  }
}

void SmtpSink::Session(int connection) {
  // Each reply goes out at once: a two-line reply would otherwise wait for
  // the client's delayed acknowledgement.
  const int noDelay = 1;
  ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  LineReader reader(connection);
  Reply(connection, "220 sink ESMTP ready");
  std::string line;
  while (reader.Next(line)) {
    if (StartsWith(line, "EHLO")) {
      Reply(connection, "250-sink greets you");
      Reply(connection, "250 8BITMIME");
    } else if (StartsWith(line, "HELO") || StartsWith(line, "RSET") || StartsWith(line, "NOOP")) {
      Reply(connection, "250 OK");
    } else if (StartsWith(line, "MAIL FROM:")) {
      // Returning without a reply makes Serve close the connection, so the client meets an end of
      // stream where it expects an answer.
      if (refusal_ == Refusal::DroppedAtMail) return;
      std::lock_guard<std::mutex> lock(mutex_);
      sender_ = AngleAddress(line);
      Reply(connection, "250 OK");
    } else if (StartsWith(line, "RCPT TO:")) {
      // A rejected recipient is not recorded, and the session goes on with the next command.
      if (refusal_ == Refusal::RecipientRejected) {
        Reply(connection, kRecipientReply);
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      recipients_.push_back(AngleAddress(line));
      Reply(connection, "250 OK");
    } else if (StartsWith(line, "DATA")) {
      Reply(connection, "354 End data with <CR><LF>.<CR><LF>");
      std::string message;
      while (reader.Next(line) && line != ".") {
        // The sender doubles a leading dot, so "..a" is stored as ".a". The end test comes first,
        // on the raw line: "." ends the message while ".." is a text line holding one dot.
        if (!line.empty() && line[0] == '.') line.erase(0, 1);
        message += line + "\r\n";
      }
      {
        // The text is gathered in a local and stored at the end, so the lock is never held while
        // waiting for the client. A rejected message is kept too, and a second DATA replaces the
        // first.
        std::lock_guard<std::mutex> lock(mutex_);
        message_ = message;
      }
      Reply(connection, refusal_ == Refusal::MessageRejected ? kMessageReply : "250 OK queued");
    } else if (StartsWith(line, "QUIT")) {
      Reply(connection, "221 Bye");
      return;
    } else {
      Reply(connection, "502 Command not implemented");
    }
  }
}

bool SmtpSink::WaitForSession(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate makes a session that ended before the call count at once; false means `ms` ran
  // out first.
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return sessionEnded_; });
}

std::string SmtpSink::EnvelopeSender() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sender_;
}

std::vector<std::string> SmtpSink::EnvelopeRecipients() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return recipients_;
}

std::string SmtpSink::Message() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return message_;
}

// The listener is closed again before the return, so a connection to the port is refused as long
// as nothing else binds it.
uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  ::close(LoopbackListener(port));
  return port;
}

}  // namespace testing_support
