/*
 * Connects to the server by parsed address or resolved name, sends through the transport, and
 * keeps a login queue and the time of the last sign of life. The transport pointer and both send
 * hooks share one mutex, the login queue has its own lock, and the stamp is atomic. Host and port
 * are read in Connect, so a later change takes effect only with the next Connect.
 */
#include "net/ServerConnection.h"

#include "core/CAutoLock.h"
#include "net/MVNPacket.h"
#include "net/SealAndSend.h"
#include "platform/time/Clock.h"

ServerConnection TheServerConnection;

ServerConnection::ServerConnection() : resolver_(&platform::ResolveHostName) {}

ServerConnection::~ServerConnection() {
  Close();
}

void ServerConnection::SetHost(const std::string& host) {
  host_ = host;
}

void ServerConnection::SetPort(int32_t port) {
  port_ = port;
}

bool ServerConnection::Connect(CPacketTransport::DeliveryCallback callback) {
  Close();
  std::optional<uint32_t> address;
  // The first character decides: a digit means the text is parsed and never looked up. An empty
  // host leaves no address and fails the check below.
  if (!host_.empty() && host_[0] >= '0' && host_[0] <= '9')
    address = platform::ParseDottedAddress(host_);
  else if (!host_.empty() && resolver_)
    address = resolver_(host_);
  if (!address || port_ <= 0 || port_ > 0xFFFF) return false;

  // Opened while still a local, so senders see no transport until it works, and a failed Open
  // destroys it on return.
  auto transport = std::make_unique<CPacketTransport>();
  serverAddress_ = platform::SocketAddress(*address, static_cast<uint16_t>(port_));
  transport->SetServerAddress(serverAddress_);
  if (!transport->Open(std::move(callback), 0, nullptr)) return false;
  std::lock_guard<std::mutex> guard(transportMutex_);
  transport_ = std::move(transport);
  return true;
}

void ServerConnection::Close() {
  std::unique_ptr<CPacketTransport> transport;
  {
    std::lock_guard<std::mutex> guard(transportMutex_);
    // Of two closes at once, only one gets the transport; the other swaps out null and has nothing
    // to destroy.
    transport.swap(transport_);
  }
  // Destroyed outside the mutex: senders never wait for the threads to end.
  transport.reset();
}

bool ServerConnection::IsConnected() {
  std::lock_guard<std::mutex> guard(transportMutex_);
  return transport_ != nullptr;
}

CPacketTransport* ServerConnection::Transport() {
  std::lock_guard<std::mutex> guard(transportMutex_);
  return transport_.get();
}

void ServerConnection::SendPacket(MVNPacket& packet) {
  // Held through the seal and the send, so that Close can't take the transport away midway. The
  // watch and the tap run under it too, and the mutex is not recursive: neither may call a method
  // here that locks it.
  std::lock_guard<std::mutex> guard(transportMutex_);
  if (sendWatch_) sendWatch_(packet);
  if (sendTap_)
    sendTap_(packet);
  else if (transport_)
    SealAndSend(*transport_, serverAddress_, packet);
}

void ServerConnection::SetSendTap(SendTap tap) {
  std::lock_guard<std::mutex> guard(transportMutex_);
  sendTap_ = std::move(tap);
}

void ServerConnection::SetSendWatch(SendTap watch) {
  std::lock_guard<std::mutex> guard(transportMutex_);
  sendWatch_ = std::move(watch);
}

void ServerConnection::PushPacket(std::unique_ptr<MVNPacket> packet) {
  {
    CAutoLock queue(lock_);
    loginQueue_.push_back(std::move(packet));
  }
  // Set after the queue's lock is released, so the woken thread need not wait for it.
  packetPushed_.Set();
}

bool ServerConnection::PopPacket(std::unique_ptr<MVNPacket>& packet) {
  CAutoLock queue(lock_);
  if (loginQueue_.empty()) return false;
  packet = std::move(loginQueue_.front());
  loginQueue_.pop_front();
  return true;
}

bool ServerConnection::WaitForPacket(uint32_t deadlineMs) {
  return packetPushed_.WaitUntil(deadlineMs);
}

void ServerConnection::WakePacketWaiter() {
  packetPushed_.Set();
}

void ServerConnection::StampKeepAlive() {
  lastHeard_ = platform::NowMs();
}

void ServerConnection::ResetKeepAlive() {
  lastHeard_ = kNever;
}

std::optional<int64_t> ServerConnection::SinceLastHeard() const {
  // Read once, so the test and the subtraction use the same value even if another thread stamps in
  // between.
  const uint64_t stamp = lastHeard_;
  if (stamp == kNever) return std::nullopt;
  // A signed difference of the wrapping clock: right across the wrap, and a
  // stamp written just after `now` was read counts as ahead, not as ages ago.
  return static_cast<int32_t>(platform::NowMs() - static_cast<uint32_t>(stamp));
}

bool ServerConnection::CheckAlive() const {
  const auto since = SinceLastHeard();
  // A server not heard from yet counts as alive, and so does a negative distance. 120000 ms still
  // passes, 120001 does not.
  return !since || *since <= static_cast<int64_t>(kAliveLimitMs);
}

bool ServerConnection::CheckRecent() const {
  const auto since = SinceLastHeard();
  return !since || *since <= static_cast<int64_t>(kRecentLimitMs);
}
