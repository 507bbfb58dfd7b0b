// Writing a captured screen as a PNG file, for the demo's screenshots and the tests' pictures.
#pragma once

#include <filesystem>

#include "platform/display.h"

namespace harness {

// Writes a frame as an 8-bit RGB PNG file; false when the file cannot be written.
bool WriteFramePng(const platform::Frame& frame, const std::filesystem::path& path);

}  // namespace harness
