/*
 * Defines the application pointer, null at first, and reduces the OS family to 4 or 95.
 */
#include "core/AppInfo.h"

#include "platform/process/SystemInfo.h"

AppInfo* TheAppInfo = nullptr;

void AppInfo::DetectPlatform() {
  platform_.store(platform::CurrentOsFamily() == platform::OsFamily::Nt ? kPlatformNt
                                                                        : kPlatformOther);
}
