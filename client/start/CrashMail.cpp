/*
 * Sends the report of a crashed earlier run by mail and clears its files away. Whether "Client.Gp"
 * opens decides the path: without it there is only a clean-up, with it come the ping, the mail, a
 * message box if the mail failed, and the deletion of everything. The mail goes through a
 * component that RegisterMailComponent has to register beforehand. A failure travels as a
 * MailResult from the component's call up to the box, where ComErrorText words it.
 */
#include "client/start/CrashMail.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "client/start/Settings.h"
#include "core/AppInfo.h"
#include "core/ClientConfig.h"
#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "platform/mail/MailComponent.h"
#include "platform/process/ProgramRun.h"
#include "platform/window/Window.h"

namespace {

constexpr const char* kReportFile = "Client.Gp";
constexpr const char* kPingLog = "Ping.Log";
constexpr const char* kSubject = "Version 1.05";
constexpr const char* kFailureCaption = "_com_error";
constexpr const char* kComponentLibraryParameters = "/s emsmtp.dll";

// While TheAppInfo is null the answer is false, so the mail says "Win9x" and registration takes
// win95reg.exe.
bool IsNtPlatform() {
  return TheAppInfo && TheAppInfo->GetPlatform() == AppInfo::kPlatformNt;
}

// The server setting's host: the text before its first ":".
std::string ServerHost() {
  // "host:2000" gives "host"; without a colon find returns npos and the whole text is taken.
  const std::string_view server(ServerText);
  return std::string(server.substr(0, server.find(':')));
}

void DeleteCrashMailFiles(bool withPingLog) {
  for (const char* name : CrashMailFiles) {
    // "Ping.Log" is kept when no report was found, as that path has made no new ping.
    if (!withPingLog && std::string_view(name) == kPingLog) continue;
    platform::DeleteGameFile(name);
  }
}

// Three echo requests to the game server's host, so that the mail shows
// how the connection stood. Not waited for: the mail carries what the log
// holds by then.
void PingServerHost() {
  const std::string host = ServerHost();
  if (!IsPingableHost(host)) return;
  // Should ping not start, the mail goes without its log.
  (void)platform::RunProgram({"ping", {"-c", "3", "-W", "1", host}, kPingLog});
}

std::string CrashMailBody() {
  char body[64];
  std::snprintf(body, sizeof body, "OS:             %s\r\nDebug:          %d",
                IsNtPlatform() ? "WinNT" : "Win9x",
                static_cast<int>(TheClientConfig.DebugMode.load()));
  return body;
}

// The component's calls in their order; the first failure ends them.
platform::MailResult SendCrashMail(const CrashMailSettings& settings) {
  platform::MailResult result;
  // Keeps the latest call's result in `result`, so that what is returned after a failure carries
  // the code and text of the very call that failed.
  const auto failed = [&result](platform::MailResult call) {
    result = std::move(call);
    return result.Failed();
  };
  std::unique_ptr<platform::MailComponent> mail;
  // The || chain stops at the first failure, so `mail` is not touched when Create failed. The
  // order of the operands is the order of the calls.
  if (failed(platform::MailComponent::Create(mail)) ||
      failed(mail->SetHost(settings.server, settings.port)) ||
      failed(mail->SetSender(std::string(LoginName) + "@" + ServerHost(), settings.sender)) ||
      failed(mail->AddRecipient("", settings.mailbox)) || failed(mail->SetSubject(kSubject)) ||
      failed(mail->SetBody(CrashMailBody())))
    return result;
  for (const char* name : CrashMailFiles)
    if (failed(mail->AddAttachment(name))) return result;
  return mail->Send();
}

void ShowMailFailure(const CrashMailSettings& settings, const platform::MailResult& failure) {
  const std::string text =
      "MRV was unable to automatically send the error files to Halvex. This may be due to your "
      "using an older operating system. If you are experiencing repeated crashes, please report "
      "them to Halvex at " +
      settings.mailbox +
      ", with the following error message: " + ComErrorText(failure.code, failure.text) + ".";
  platform::MessageBox(platform::MainWindow(), text, kFailureCaption, platform::MB_OK);
}

}  // namespace

void RegisterMailComponent() {
  platform::RegisterComponentServer(IsNtPlatform() ? "regsvr32.exe" : "win95reg.exe",
                                    kComponentLibraryParameters);
}

void MailCrashReport() {
  MailCrashReport(CrashMailSettings::Deployed());
}

void MailCrashReport(const CrashMailSettings& settings) {
  platform::GameFile report;
  // An open that fails for whatever reason counts as no report. The file is opened only as a test
  // and closed again before the mail attaches it and the clean-up deletes it.
  if (!report.Open(kReportFile, platform::GameFile::Mode::Read)) {
    DeleteCrashMailFiles(false);
    return;
  }
  report.Close();
  PingServerHost();
  const platform::MailResult sent = SendCrashMail(settings);
  if (sent.Failed()) ShowMailFailure(settings, sent);
  // Deletes the report whether or not the mail went out, so that the next start doesn't send the
  // same crash again; a failed mail is not retried.
  DeleteCrashMailFiles(true);
}

std::string ComErrorText(uint32_t code, std::string_view text) {
  if (!text.empty()) {
    // Only one CR LF is cut, so the text can stand in the middle of the box's sentence, before its
    // full stop.
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
    return std::string(text);
  }
  char buffer[40];
  // The low 16 bits less 0x200 give the number: 0x80040201 becomes "IDispatch error #1" and
  // 0x80040200 "#0". The lower bound of the range keeps the number from going negative.
  if (code >= 0x80040200u && code <= 0x8004FFFFu) {
    std::snprintf(buffer, sizeof buffer, "IDispatch error #%d",
                  static_cast<int>(code & 0xFFFFu) - 0x200);
  } else {
    std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
  }
  return buffer;
}

bool IsPingableHost(std::string_view host) {
  // "game-1" passes, while "-c", "a b" and "a_b" are refused. An empty host, as an empty server
  // setting gives, is refused here too, and the mail then goes without a ping.
  if (host.empty() || host.front() == '-') return false;
  for (char c : host) {
    const char lower = platform::AsciiLower(c);
    const bool letterOrDigit = (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '.' && c != '-') return false;
  }
  return true;
}
