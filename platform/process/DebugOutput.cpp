#include "platform/process/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::vector<DebugOutputCapture*> g_captures;
}  // namespace

void OutputDebugText(std::string_view text) {
  static const bool toStderr = std::getenv("MRV_DEBUG_OUTPUT") != nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (toStderr) std::fwrite(text.data(), 1, text.size(), stderr);
  for (DebugOutputCapture* c : g_captures) c->Add(text);
}

DebugOutputCapture::DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_captures.push_back(this);
}

DebugOutputCapture::~DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_captures.erase(std::find(g_captures.begin(), g_captures.end(), this));
}

void DebugOutputCapture::Add(std::string_view text) {
  texts_.emplace_back(text);
}

std::vector<std::string> DebugOutputCapture::Texts() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return texts_;
}

std::string DebugOutputCapture::All() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string all;
  for (const auto& t : texts_) all += t;
  return all;
}

}  // namespace platform
