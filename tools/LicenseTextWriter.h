#pragma once

#include <string>

// The demo game folder's "License.txt": the agreement the client shows
// before it starts, one paragraph a line (CR LF), an empty line between.
namespace license_text {

std::string FileContent();

}  // namespace license_text
