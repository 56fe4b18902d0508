#pragma once

#include <atomic>
#include <cstdint>

// The application object: module instance, main window and the platform
// byte. Handles are opaque here; the window stand-in gives them meaning.
class AppInfo {
 public:
  static constexpr uint8_t kPlatformNt = 4;
  static constexpr uint8_t kPlatformOther = 95;

  AppInfo() = default;
  virtual ~AppInfo() = default;
  AppInfo(const AppInfo&) = delete;
  AppInfo& operator=(const AppInfo&) = delete;

  void SetInstance(void* instance) { instance_.store(instance); }
  void* GetInstance() const { return instance_.load(); }
  // Read from any thread (the threads that post a close request).
  void SetWindow(void* window) { window_.store(window); }
  void* GetWindow() const { return window_.load(); }
  // 4 on the NT family, 95 otherwise; 0 before DetectPlatform.
  uint8_t GetPlatform() const { return platform_.load(); }
  void DetectPlatform();

 private:
  std::atomic<void*> instance_{nullptr};
  std::atomic<void*> window_{nullptr};
  std::atomic<uint8_t> platform_{0};
};

// Built by the start-up code before the main window; null until then.
extern AppInfo* TheAppInfo;
