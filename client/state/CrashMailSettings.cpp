/*
 * Gathers the four MRV_CRASH_MAIL_* build macros into one settings value; a build that lacks one
 * of them stops at the #error.
 */
#include "client/state/CrashMailSettings.h"

#if !defined(MRV_CRASH_MAIL_SERVER) || !defined(MRV_CRASH_MAIL_PORT) || \
    !defined(MRV_CRASH_MAIL_SENDER) || !defined(MRV_CRASH_MAIL_MAILBOX)
#error "The crash-mail settings are set by the build (client/state/CMakeLists.txt)"
#endif

CrashMailSettings CrashMailSettings::Deployed() {
  return {MRV_CRASH_MAIL_SERVER, MRV_CRASH_MAIL_PORT, MRV_CRASH_MAIL_SENDER,
          MRV_CRASH_MAIL_MAILBOX};
}
