#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A mail message as a test reads it: its header lines (continuations
// joined) and, for a multipart message, its parts with their bodies
// decoded from base64 where the part says so.
struct MimeEntity {
  std::vector<std::string> headerLines;
  std::string body;

  // The first header named `name` (any case), without the name and its
  // colon; nullopt when there is none.
  std::optional<std::string> Header(std::string_view name) const;
  // The header lines named `name`.
  size_t HeaderCount(std::string_view name) const;
  // Content-Disposition's filename, or empty.
  std::string FileName() const;
};

MimeEntity ParseMimeEntity(std::string_view text);
// The parts of a multipart entity, in order; empty for another kind.
std::vector<MimeEntity> MimeParts(const MimeEntity& entity);

}  // namespace testing_support
