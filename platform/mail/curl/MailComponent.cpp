/*
 * Collects one mail in memory and sends it with libcurl. Create starts libcurl and makes the
 * object; the setters only store cleaned text in Message and report success, so network and file
 * errors can first show in Send. Send reads Message without changing it and builds the URL,
 * envelope, headers and MIME parts afresh on each call. While the transfer runs, KeepLastReply
 * notes what the server answers, and SendFailure joins that line to libcurl's own error.
 */
#include "platform/mail/MailComponent.h"

#include <curl/curl.h>

#include <ctime>
#include <mutex>
#include <utility>

#include "platform/files/GameFiles.h"

namespace platform {

namespace {
struct MailAddress {
  std::string displayName;
  std::string address;
};
}  // namespace

// SetHost, SetSender, SetSubject and SetBody replace what was there, while AddRecipient and
// AddAttachment append.
struct MailComponent::Message {
  std::string host;
  uint16_t port = 25;
  MailAddress sender;
  std::vector<MailAddress> recipients;
  std::string subject;
  std::string body;
  std::vector<std::string> attachments;
};

namespace {

// A connection that cannot be made, and a server that stops answering,
// end the send instead of holding up the start for ever.
constexpr long kConnectTimeoutSeconds = 10;
// Counts time without progress, not the whole transfer, so a large attachment on a slow line may
// take longer.
constexpr long kStalledSeconds = 30;

// One deleter serves the three libcurl types, so each early return in Send frees what was built so
// far.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
template <class T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// The first result is kept for the life of the process: after a failed start, each later Create
// reports the same failure without another try.
CURLcode InitCurlOnce() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}

// A header value may not end its line or close the display name's quotes:
// the texts come from the player and the settings.
std::string HeaderText(std::string_view text) {
  // The characters are dropped, not escaped, and this holds for subjects too: He said "no" arrives
  // as He said no.
  std::string clean;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != '"') clean += c;
  return clean;
}

// The display name goes in quotes, where a backslash escapes what follows.
std::string MailboxText(const MailAddress& a) {
  // Relies on HeaderText having removed quotes from the name, so only backslashes are left to
  // escape: A\B becomes "A\\B" before the address.
  if (a.displayName.empty()) return "<" + a.address + ">";
  std::string quoted = "\"";
  for (char c : a.displayName) {
    if (c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + a.address + ">";
}

// RFC 5322's date, in English whatever the locale.
std::string DateHeader() {
  // Fixed English names are used because strftime would follow the locale. The time is taken in
  // UTC, which is why the offset is always +0000.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000",
                kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The cast matters where char is signed: 0xE9 would read as -23 and pass for ASCII.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The server's replies, for the failure's text: the last one before curl
// says QUIT, which it also does after a failure.
struct ReplyLog {
  std::string last;
  bool quitting = false;
};

// libcurl's debug callback, called with each piece of the talk. Of several lines in one piece the
// last non-empty one stays: "250-A" followed by "250 B" leaves "250 B". It must return 0.
int KeepLastReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  ReplyLog& log = *static_cast<ReplyLog*>(user);
  std::string_view lines(data, size);
  // After a 550 refusal curl sends QUIT and the server may answer 221; ignoring replies from here
  // on keeps the 550.
  if (type == CURLINFO_HEADER_OUT && lines.substr(0, 4) == "QUIT") log.quitting = true;
  if (type != CURLINFO_HEADER_IN || log.quitting) return 0;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) log.last = line;
  }
  return 0;
}

// The base has the high bit set, so the sum still counts as Failed(): a timeout, curl's error 28,
// gives 0x8004021C. An empty error buffer falls back to curl's general text for the code.
MailResult SendFailure(CURLcode code, const char* errorBuffer, const std::string& lastReply) {
  MailResult result;
  result.code = mail_code::kSendFailedBase + static_cast<uint32_t>(code);
  result.text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  if (!lastReply.empty()) result.text += "; the server's last reply: " + lastReply;
  return result;
}

}  // namespace

MailComponent::MailComponent() : message_(std::make_unique<Message>()) {}
// Defined here because Message is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
MailComponent::~MailComponent() = default;

// Empties `out` first, so a failure never leaves an older object in it. The constructor is
// private, which rules out make_unique.
MailResult MailComponent::Create(std::unique_ptr<MailComponent>& out) {
  out.reset();
  if (const CURLcode code = InitCurlOnce(); code != CURLE_OK) {
    return {mail_code::kClassNotRegistered,
            std::string("libcurl could not be started: ") + curl_easy_strerror(code)};
  }
  out.reset(new MailComponent);
  return {};
}

MailResult MailComponent::SetHost(std::string_view host, uint16_t port) {
  message_->host = HeaderText(host);
  message_->port = port;
  return {};
}

MailResult MailComponent::SetSender(std::string_view displayName, std::string_view address) {
  message_->sender = {HeaderText(displayName), HeaderText(address)};
  return {};
}

MailResult MailComponent::AddRecipient(std::string_view displayName, std::string_view address) {
  message_->recipients.push_back({HeaderText(displayName), HeaderText(address)});
  return {};
}

MailResult MailComponent::SetSubject(std::string_view subject) {
  message_->subject = HeaderText(subject);
  return {};
}

// Kept byte for byte, unlike the header texts: the body needs its line ends.
MailResult MailComponent::SetBody(std::string_view body) {
  message_->body = body;
  return {};
}

// Only the name is stored; Send reads the file.
MailResult MailComponent::AddAttachment(std::string_view gamePath) {
  message_->attachments.emplace_back(gamePath);
  return {};
}

MailResult MailComponent::Send() {
  const Message& m = *message_;
  CurlPtr<CURL> curl(curl_easy_init());
  if (!curl) return SendFailure(CURLE_FAILED_INIT, "", "");
  char errorBuffer[CURL_ERROR_SIZE] = {};
  ReplyLog replies;

  const bool ipv6 = m.host.find(':') != std::string::npos;
  const std::string url =
      "smtp://" + (ipv6 ? "[" + m.host + "]" : m.host) + ":" + std::to_string(m.port);
  const std::string from = "<" + m.sender.address + ">";
  CurlPtr<curl_slist> recipients;
  std::string to;
  for (const MailAddress& r : m.recipients) {
    // The append takes the old list and returns its head, so ownership goes out by release and
    // comes back by reset. The first append gets null and starts the list.
    recipients.reset(curl_slist_append(recipients.release(), ("<" + r.address + ">").c_str()));
    to += (to.empty() ? "" : ", ") + MailboxText(r);
  }

  // These are the headers the reader sees; delivery goes by the envelope set below with MAIL_FROM
  // and MAIL_RCPT.
  CurlPtr<curl_slist> headers;
  for (const std::string& line :
       {DateHeader(), "From: " + MailboxText(m.sender), "To: " + to, "Subject: " + m.subject})
    headers.reset(curl_slist_append(headers.release(), line.c_str()));

  CurlPtr<curl_mime> mime(curl_mime_init(curl.get()));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  curl_mime_data(text, m.body.data(), m.body.size());
  // Bytes from 0x80 up are labelled windows-1252 and sent quoted-printable, so 0xE9 travels as the
  // plain characters =E9.
  if (IsAscii(m.body)) {
    curl_mime_type(text, "text/plain; charset=us-ascii");
  } else {
    curl_mime_type(text, "text/plain; charset=windows-1252");
    curl_mime_encoder(text, "quoted-printable");
  }
  for (const std::string& name : m.attachments) {
    const auto bytes = ReadGameFile(name);
    // Checked before the part is added, so a file that cannot be read leaves no empty attachment
    // behind.
    if (!bytes) continue;
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_data(part, reinterpret_cast<const char*>(bytes->data()), bytes->size());
    curl_mime_filename(part, name.c_str());
    curl_mime_type(part, "application/octet-stream");
    curl_mime_encoder(part, "base64");
  }

  CURL* c = curl.get();
  // The buffer starts empty, which is how SendFailure can tell whether curl wrote a detailed
  // message.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  // Keeps libcurl from using signals for its timeouts, which would be unsound in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // Under 1 byte a second for kStalledSeconds ends the transfer with a timeout error.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, KeepLastReply);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
  // libcurl calls the debug function only in verbose mode; with the function set, nothing is
  // printed to stderr.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) return SendFailure(code, errorBuffer, replies.last);
  return {};
}

}  // namespace platform
