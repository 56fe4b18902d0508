#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/text/OutlineFace.h"

namespace platform {

// One outline font file read with FreeType. Makes fonts of any size from it,
// rasterised without smoothing (one bit per pixel), with the metrics that the
// Windows text functions report: the cell height is the face's Windows
// ascent plus descent, the average width its OS/2 average character width.
class FreeTypeFace final : public OutlineFace {
 public:
  // Null when the file can't be read as a font.
  static std::unique_ptr<FreeTypeFace> Open(const std::string& hostPath);
  ~FreeTypeFace() override;
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  const std::string& FamilyName() const override { return family_; }
  const std::string& HostPath() const { return path_; }
  bool IsBold() const override { return bold_; }
  bool IsItalic() const override { return italic_; }
  FontPtr MakeFont(const FontDescription& description, bool embolden, bool slant) const override;

 private:
  struct Handles;
  FreeTypeFace(std::unique_ptr<Handles> handles, std::string path);

  std::unique_ptr<Handles> handles_;
  std::string path_;
  std::string family_;
  bool bold_ = false;
  bool italic_ = false;
  mutable std::mutex mutex_;  // FreeType objects are not thread-safe
};

}  // namespace platform
