// Bounded reads of configuration text files and their decoding by byte-order mark.
#include "kernel/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/utf.h"

namespace platform {
namespace {

// Loads a small text file in stages: a capped read of its bytes, decoding to UTF-16, then cutting
// lines off the front and trimming them. The functions keep no state between calls; the line and
// trim steps return views into the decoded string, so that string must outlive them. The read and
// the version query build their version through the same conversion, so a caller can compare the
// two to learn whether the file has changed since it was read.
FileVersion VersionOf(const struct stat& st) {
  return FileVersion{static_cast<std::uint64_t>(st.st_dev),
                     static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size),
                     st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec,
                     st.st_ctim.tv_nsec};
}

}  // namespace

DWORD ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes, std::string* bytes,
                    FileVersion* version) {
  bytes->clear();
  // Non-blocking so that a pipe put where a file is expected cannot hang the caller; the
  // regular-file check below then turns it away.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ERROR_FILE_NOT_FOUND;
  }
  // Taken before the first read, so a write that lands during the reading shows up as a different
  // version later.
  if (version != nullptr) *version = VersionOf(st);
  std::size_t expected = static_cast<std::size_t>(st.st_size);
  bytes->resize(expected < maxBytes ? expected : maxBytes);
  std::size_t got = 0;
  // The file may change size while it is read: never read past the buffer, stop at its end.
  while (got < bytes->size()) {
    ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file that shrank after fstat gives fewer bytes than the buffer holds; the unfilled tail is
  // cut off.
  bytes->resize(got);
  ::close(fd);
  return ERROR_SUCCESS;
}

bool CurrentFileVersion(const std::filesystem::path& path, FileVersion* version) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *version = VersionOf(st);
  return true;
}

std::u16string DecodeTextFile(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE")) {
    std::u16string text;
    // The mark guarantees at least two bytes, so the subtraction cannot wrap; 7 bytes give (7 - 2)
    // / 2 = 2 units, and the last byte is left out.
    std::size_t units = (bytes.size() - 2) / 2;
    text.resize(units);
    for (std::size_t i = 0; i < units; ++i) {
      // Without the unsigned cast, a byte such as 0xE9 could sign-extend and overwrite the high
      // half.
      auto lo = static_cast<unsigned char>(bytes[2 + 2 * i]);
      auto hi = static_cast<unsigned char>(bytes[3 + 2 * i]);
      text[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return text;
  }
  if (starts("\xFE\xFF")) return {};
  if (starts("\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
  return Utf8ToUtf16(bytes);
}

// An empty `rest` and a blank line both return an empty view, so a loop must test `rest` itself to
// know when to stop.
std::u16string_view NextTextLine(std::u16string_view& rest) {
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n') ++end;
  std::u16string_view line = rest.substr(0, end);
  std::size_t next = end;
  if (next < rest.size()) {
    // For "a\r\nb", end is 1 and next becomes 3, leaving "b"; counting CR LF as one end avoids a
    // false blank line.
    next += (rest[next] == u'\r' && next + 1 < rest.size() && rest[next + 1] == u'\n') ? 2 : 1;
  }
  rest.remove_prefix(next);
  // Searched only after `rest` has moved on, so a NUL shortens this line without affecting where
  // the next one starts.
  std::size_t nul = line.find(u'\0');
  return nul == std::u16string_view::npos ? line : line.substr(0, nul);
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  constexpr std::u16string_view kBlanks = u" \t";
  const std::size_t begin = text.find_first_not_of(kBlanks);
  // Blank-only text must leave here, since substr throws when given npos as its start.
  if (begin == std::u16string_view::npos) return {};
  // For " a b\t", begin is 1 and the last non-blank is 3, so the length is 3: "a b".
  return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

}  // namespace platform
