// The crash report ("Client.Gp") read back at the next start and mailed to
// a local SMTP sink: the mail carries it as an attachment that decodes to
// the file's bytes, and afterwards the file is gone.
#include <string>

#include "client/start/CrashMail.h"
#include "fuzz/FuzzSupport.h"
#include "platform/files/GameFiles.h"
#include "platform/window/Window.h"
#include "tests/support/MimeMessage.h"
#include "tests/support/SmtpSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseFuzzFolders();
  if (!fuzzing::WriteGameFile("Client.Gp", data, size)) return 0;
  testing_support::SmtpSink sink;
  MailCrashReport({"127.0.0.1", sink.Port(), "client@localhost", "crash@localhost"});
  if (!sink.WaitForSession()) fuzzing::Fail("the report was not mailed");
  const testing_support::MimeEntity mail = testing_support::ParseMimeEntity(sink.Message());
  bool attached = false;
  for (const testing_support::MimeEntity& part : testing_support::MimeParts(mail))
    if (part.FileName() == "Client.Gp") {
      attached = true;
      if (part.body != std::string(reinterpret_cast<const char*>(data), size))
        fuzzing::Fail("the mailed report differs from the file");
    }
  if (!attached) fuzzing::Fail("the mail carries no report");
  if (platform::GameFileExists("Client.Gp")) fuzzing::Fail("the mailed report was kept");
  platform::ClearRecordedMessageBoxes();
  return 0;
}
