/*
 * Installs the handlers for the message of the day, for leaving and for logging in. A login is
 * moved out of its packet into a bounded queue, and worker threads verify the password, so the
 * handler itself does not wait for the check. The worker then marks the peer with its account and
 * sends the answer. The queue, the counts by source and the two flags are shared between threads
 * under one mutex.
 */
#include "server/LoginService.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "core/SensitiveMemory.h"
#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "platform/threads/Thread.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"

namespace {

// A player's text in a log line: what is not printable shows as "?".
std::string Printable(const std::string& text) {
  // Bytes above 0x7E are replaced whether char is signed or not: where it is signed, those from
  // 0x80 up are negative and fall under the first test.
  std::string out = text;
  for (char& c : out)
    if (c < 0x20 || c > 0x7E) c = '?';
  return out;
}

void Answer(GameServer& server, const platform::SocketAddress& to, uint8_t result) {
  login_packets::LoginAnswer answer;
  answer.result = result;
  if (result == login_packets::LoginAnswer::kRefused) answer.text = kLoginRefusedText;
  MVNPacket reply = BuildPacket(answer);
  server.SendTo(to, reply);
}

// The password checks, on threads of their own, within LoginLimits.
class LoginChecks {
 public:
  // Held by unique_ptr from handler to worker, so the password is moved along rather than copied.
  // The destructor wipes it on every way out, also for a login dropped from the queue.
  struct Login {
    platform::SocketAddress from;
    client_packets::Login packet;
    ~Login() { SensitiveMemory::WipeText(packet.password); }
  };

  LoginChecks(GameServer& server, const AccountStore& accounts)
      : server_(server), accounts_(accounts) {}
  ~LoginChecks() { Stop(); }

  // Queues the login; false (the login dropped) when its source or the queue is full.
  bool Offer(std::unique_ptr<Login> login) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Makes an entry of 0 for a new source, which is why a refusal below erases it again;
    // otherwise turned-away sources would pile up in the map.
    size_t& fromSource = perSource_[login->from.address];
    if (fromSource >= LoginLimits::kPerSource || waiting_.size() >= LoginLimits::kWaiting) {
      if (fromSource == 0) perSource_.erase(login->from.address);
      return false;
    }
    // The threads start with the first login accepted into the queue. The flag is tested under the
    // mutex, so they start once.
    if (!started_) {
      started_ = true;
      for (platform::Thread& worker : workers_) worker.Start([this] { Run(); }, "Login Thread");
    }
    // Counted until its check is done, not just while it waits; Run lowers it.
    ++fromSource;
    waiting_.push_back(std::move(login));
    wake_.notify_one();
    return true;
  }

  // Ends the threads once their checks are done; what still waits is dropped.
  void Stop() {
    {
      // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex, which the workers need in order to wake and finish.
    for (platform::Thread& worker : workers_) worker.Join();
    std::lock_guard<std::mutex> lock(mutex_);
    // With no worker left, everything is put back to the start, and a later Offer would start the
    // threads again.
    waiting_.clear();
    perSource_.clear();
    stopping_ = false;
    started_ = false;
  }

 private:
  void Run() {
    for (;;) {
      std::unique_ptr<Login> login;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // Tested before the queue is touched, so logins still waiting at a stop are not checked.
        if (stopping_) return;
        login = std::move(waiting_.front());
        waiting_.pop_front();
      }
      // Runs without the mutex, so other logins can be queued and checked meanwhile.
      Check(*login);
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = perSource_.find(login->from.address);
      if (it != perSource_.end() && --it->second == 0) perSource_.erase(it);
    }
  }

  void Check(Login& login) {
    const client_packets::Login& p = login.packet;
    const bool accepted = accounts_.Verify(p.account, p.password);
    // Wiped as soon as it has been used, without waiting for the login to be destroyed.
    SensitiveMemory::WipeText(login.packet.password);
    if (accepted)
      server_.UpdatePeer(login.from, [&](PeerState& state) { state.account = p.account; });
    server_.Log("login of \"" + Printable(p.account) + "\" " + (accepted ? "accepted" : "refused"));
    Answer(server_, login.from,
           accepted ? login_packets::LoginAnswer::kAccepted : login_packets::LoginAnswer::kRefused);
  }

  GameServer& server_;
  const AccountStore& accounts_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Login>> waiting_;
  std::map<uint32_t, size_t> perSource_;  // waiting or being checked, by source address
  bool stopping_ = false;
  bool started_ = false;
  platform::Thread workers_[LoginLimits::kWorkers];
};

}  // namespace

// Gives every line a CR LF ending, the last one too: "a", LF, "b" becomes "a", CR LF, "b", CR LF.
// Dropping each CR first keeps CR LF input from doubling, and an empty text stays empty.
std::string MessageOfTheDayFromFile(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

// The checks keep references to the server and the accounts, so both must outlive them.
void InstallLoginService(GameServer& server, std::string messageOfTheDay,
                         const AccountStore& accounts) {
  server.SetHandler(
      client_packets::MessageOfTheDayRequest::kType,
      [motd = std::move(messageOfTheDay)](GameServer& s, PeerState& peer, MVNPacket& packet) {
        ReadPacket<client_packets::MessageOfTheDayRequest>(packet);
        // A request is its type alone. One with more (a message of the day
        // that another server sent this one) is not answered, or two servers
        // would answer each other for ever.
        if (packet.Remaining() > 0) throw MVNPacketException(MVNPacketException::kMalformed);
        MVNPacket answer = BuildPacket(login_packets::MessageOfTheDay{motd});
        s.SendTo(peer.address, answer);
      });
  server.SetHandler(client_packets::LeaveGame::kType,
                    [](GameServer& s, PeerState& peer, MVNPacket& packet) {
                      ReadPacket<client_packets::LeaveGame>(packet);
                      s.ForgetPeer(peer.address);
                    });
  // Shared by the stop step and the login handler, so it lives as long as either holds it.
  auto checks = std::make_shared<LoginChecks>(server, accounts);
  server.AddStopStep([checks] { checks->Stop(); });
  server.SetHandler(client_packets::Login::kType,
                    [checks](GameServer& s, PeerState& peer, MVNPacket& packet) {
                      auto login = std::make_unique<LoginChecks::Login>();
                      login->from = peer.address;
                      login->packet = ReadPacket<client_packets::Login>(packet);
                      // The login has its own copy by now, so the password need not stay in the
                      // packet as well.
                      packet.Wipe();
                      const client_packets::Login& p = login->packet;
                      // Done before Offer, so a login turned away is noted too, and while p still
                      // refers to a login held here.
                      s.UpdatePeer(peer.address, [&](PeerState& state) {
                        state.lastLoginName = p.account;
                        state.lastLoginVersion = p.version;
                        state.lastLoginWord = p.reserved;
                      });
                      if (checks->Offer(std::move(login))) return;
                      s.CountFault("logins answered \"try again\" while busy");
                      Answer(s, peer.address, login_packets::LoginAnswer::kTryAgain);
                    });
}
