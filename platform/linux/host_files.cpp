// Bounded, non-blocking reads of the Linux host's fact files.
#include "linux/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

// Opens a path once, checks what was opened and collects its bytes, while two helpers list a
// folder's names and strip blanks from text. They share no state, and a failed open, check or read
// comes back as an empty result.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Non-blocking, so that a pipe put where a file is expected cannot hang the reader.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checking the open descriptor, not the path, ensures the file tested is the one read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes(maxBytes, '\0');
  std::size_t got = 0;
  // One read may return fewer bytes than asked; a longer file is silently cut at maxBytes.
  while (got < maxBytes) {
    ssize_t n = ::read(fd, bytes.data() + got, maxBytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::vector<std::string> SortedEntryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  // An error midway ends the loop, keeping the names already gathered.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TrimmedText(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(kSpace);
  // Both indexes are inclusive: " 42\n" gives 1 and 2, so two characters.
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace platform
