// The mail component's message as an SMTP server receives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mail/MailComponent.h"
#include "tests/support/MimeMessage.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/TempGameFolder.h"

namespace {

using platform::MailComponent;
using testing_support::MimeEntity;
using testing_support::SmtpSink;

// Sends one message through the component to the sink and returns it parsed. The sink's message is
// read only after the session has ended, when it is complete. Results of adding attachments are
// not checked here, so a missing file shows only in the parts received.
MimeEntity Send(SmtpSink& sink, std::string_view body, const std::vector<std::string>& files) {
  std::unique_ptr<MailComponent> mail;
  EXPECT_FALSE(MailComponent::Create(mail).Failed());
  mail->SetHost("127.0.0.1", sink.Port());
  mail->SetSender("Sender", "from@localhost");
  mail->AddRecipient("", "to@localhost");
  mail->SetSubject("Subject");
  mail->SetBody(body);
  for (const std::string& file : files) mail->AddAttachment(file);
  const platform::MailResult sent = mail->Send();
  EXPECT_FALSE(sent.Failed()) << sent.text;
  EXPECT_TRUE(sink.WaitForSession());
  return testing_support::ParseMimeEntity(sink.Message());
}

TEST(MailComponentTest, BodyLinesOfDotsArriveWhole) {
  SmtpSink sink;
  // In SMTP a line with a single dot ends the message, so leading dots are doubled on the way and
  // reduced again on arrival. Each kind of dotted line must come back unchanged.
  const std::string body = "first\r\n.\r\n..two dots\r\n.last";
  const auto parts = MimeParts(Send(sink, body, {}));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].body, body);
  EXPECT_NE(parts[0].Header("Content-Type")->find("us-ascii"), std::string::npos);
}

TEST(MailComponentTest, AnEightBitBodyIsEncodedAndMissingFilesAreLeftOut) {
  testing_support::TempGameFolder game;
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end.
  game.WriteHostFile("there.log", std::string("\0\x80 bytes", 8));
  SmtpSink sink;
  const auto parts = MimeParts(Send(sink, "caf\xe9", {"Gone.Log", "There.Log", "Also.Gone"}));
  // The body and the one existing file; the missing ones before and after it neither fail the send
  // nor leave empty parts.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].Header("Content-Transfer-Encoding"), "quoted-printable");
  // The parsed body keeps its encoded form, so the byte E9 appears as =E9.
  EXPECT_EQ(parts[0].body, "caf=E9");
  // The attachment bears the name as it was asked for, not the lower-case spelling on disk.
  EXPECT_EQ(parts[1].FileName(), "There.Log");
  EXPECT_EQ(parts[1].body, std::string("\0\x80 bytes", 8));
}

}  // namespace
