/*
 * Joins the program and its parameters into one CR LF line for the debug output and starts no
 * process.
 */
#include <string>

#include "platform/mail/MailComponent.h"
#include "platform/process/DebugOutput.h"

namespace platform {

void RegisterComponentServer(std::string_view program, std::string_view parameters) {
  OutputDebugText("Component registration (nothing to run here): " + std::string(program) + " " +
                  std::string(parameters) + "\r\n");
}

}  // namespace platform
