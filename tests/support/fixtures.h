// The one way tests find their fixture files, from any build folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

inline std::filesystem::path FixturePath(std::string_view name) {
  return std::filesystem::path(TEST_DATA_DIR) / name;
}

}  // namespace testsupport
