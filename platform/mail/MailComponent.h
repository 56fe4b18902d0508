#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The outside mail component ("EasyMail.SMTP.4") the crash report is sent
// with: one message built from the calls below, in their order, and sent
// over SMTP by libcurl (STARTTLS whenever the server offers it). Each call
// gives a result in the component's own terms: a code and a text.
namespace platform {

struct MailResult {
  // 0 on success; a failure has the high bit set, as COM results do.
  uint32_t code = 0;
  // What went wrong, in words; may be empty.
  std::string text;

  bool Failed() const { return (code & 0x80000000u) != 0; }
};

namespace mail_code {
// No object could be made (REGDB_E_CLASSNOTREG).
inline constexpr uint32_t kClassNotRegistered = 0x80040154u;
// The send failed: this base plus libcurl's own error number.
inline constexpr uint32_t kSendFailedBase = 0x80040200u;
}  // namespace mail_code

class MailComponent {
 public:
  // Creates the object (the component's object creation).
  static MailResult Create(std::unique_ptr<MailComponent>& out);
  // Releases the object.
  ~MailComponent();
  MailComponent(const MailComponent&) = delete;
  MailComponent& operator=(const MailComponent&) = delete;

  MailResult SetHost(std::string_view host, uint16_t port);
  // The envelope's sender and the address of "From:", shown as `displayName`.
  MailResult SetSender(std::string_view displayName, std::string_view address);
  // A "To:" recipient; an empty display name shows the address alone.
  MailResult AddRecipient(std::string_view displayName, std::string_view address);
  MailResult SetSubject(std::string_view subject);
  // Plain text; its lines end in CR LF.
  MailResult SetBody(std::string_view body);
  // A game file, attached under the name given. It is read when the mail is
  // sent; a file that does not exist then is left out.
  MailResult AddAttachment(std::string_view gamePath);
  // Sends the message. A failure's text is libcurl's, followed by the
  // server's last reply line when it sent one.
  MailResult Send();

 private:
  MailComponent();
  struct Message;
  std::unique_ptr<Message> message_;
};

// The component's registration with the system (regsvr32 and its kind).
// Nothing registers a component here: the call is written to the debugger
// output and nothing runs.
void RegisterComponentServer(std::string_view program, std::string_view parameters);

}  // namespace platform
