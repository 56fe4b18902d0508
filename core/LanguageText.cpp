#include "core/LanguageText.h"

#include <mutex>

#include "platform/files/GameFiles.h"

LanguageText TheLanguageText;

namespace {

// Lines are cut the way a line reader with a 5000-byte buffer cuts them: at
// the next LF (kept) or after kLineChunk bytes, whichever comes first.
size_t ChunkEnd(const std::string& bytes, size_t pos) {
  const size_t newline = bytes.find('\n', pos);
  const size_t end = newline == std::string::npos ? bytes.size() : newline + 1;
  return end - pos > LanguageText::kLineChunk ? pos + LanguageText::kLineChunk : end;
}

}  // namespace

bool LanguageText::Open() {
  platform::GameFile file;
  if (!file.Open(kFileName, platform::GameFile::Mode::Read)) {
    Free();
    return false;
  }
  std::unique_lock<std::shared_mutex> guard(lock_);
  entries_.clear();
  // Reading stops once the table is full, so a huge file costs no more than
  // the texts it can give.
  std::string pending;
  char buffer[64 * 1024];
  bool atEnd = false;
  while (entries_.size() < kMaxTexts) {
    if (!atEnd) {
      const int64_t got = file.Read(buffer, sizeof(buffer));
      if (got <= 0) {
        atEnd = true;
      } else {
        pending.append(buffer, static_cast<size_t>(got));
      }
    }
    size_t pos = 0;
    while (entries_.size() < kMaxTexts && pos < pending.size()) {
      const size_t end = ChunkEnd(pending, pos);
      if (end == pending.size() && pending.back() != '\n' && end - pos < kLineChunk && !atEnd) {
        break;  // the rest of this line is still to be read
      }
      AddLine(pending.substr(pos, end - pos));
      pos = end;
    }
    pending.erase(0, pos);
    if (atEnd && pending.empty()) break;
  }
  return true;
}

void LanguageText::ReadAll(const std::string& bytes) {
  std::unique_lock<std::shared_mutex> guard(lock_);
  entries_.clear();
  size_t pos = 0;
  while (entries_.size() < kMaxTexts && pos < bytes.size()) {
    const size_t end = ChunkEnd(bytes, pos);
    AddLine(bytes.substr(pos, end - pos));
    pos = end;
  }
}

void LanguageText::AddLine(const std::string& chunk) {
  const char first = chunk[0];
  if (first == '*' || first == '\n' || first == '\r') return;
  // The text ends at its first CR or LF (or a zero byte, which ends a C text).
  const size_t end = chunk.find_first_of(std::string("\r\n\0", 3));
  const std::string raw = chunk.substr(0, end);
  Entry entry;
  const size_t mark = raw.find('_');
  if (mark != std::string::npos && mark + 1 < raw.size()) {
    entry.hotKey = raw[mark + 1];
    entry.hotKeyAt = static_cast<int>(mark);
  }
  entry.text.reserve(raw.size());
  for (char c : raw) {
    if (c != '_') entry.text.push_back(c);
  }
  entries_.push_back(std::move(entry));
}

long LanguageText::IndexOf(int n) const {
  if (n <= 0 || entries_.empty()) return -1;
  const size_t index = static_cast<size_t>(n) - 1;
  return static_cast<long>(index < entries_.size() ? index : entries_.size() - 1);
}

std::string LanguageText::GetText(int n) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  const long index = IndexOf(n);
  return index < 0 ? std::string() : entries_[static_cast<size_t>(index)].text;
}

char LanguageText::GetHotKey(int n) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  const long index = IndexOf(n);
  return index < 0 ? 0 : entries_[static_cast<size_t>(index)].hotKey;
}

int LanguageText::GetHotKeyPosition(int n) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  const long index = IndexOf(n);
  return index < 0 ? -1 : entries_[static_cast<size_t>(index)].hotKeyAt;
}

int LanguageText::Count() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return static_cast<int>(entries_.size());
}

void LanguageText::Free() {
  std::unique_lock<std::shared_mutex> guard(lock_);
  entries_.clear();
  entries_.shrink_to_fit();
}
