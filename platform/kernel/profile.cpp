// GetPrivateProfileStringW: finds the file through the host, reads a bounded prefix of it,
// decodes and indexes it, and copies the looked-up value or the default with the platform's
// rules for the caller's buffer and the last error.
//
// As the platform keeps the profile it read in memory, the decoded and indexed text of a file is
// kept per version of the file (kernel/file_cache.h): a program that reads six keys reads the
// file once, however large it is, and a file that has changed is read again on its next use.
//
// The reader looks at no more than the first kMaxProfileBytes bytes of a file; the rest is
// ignored as if the file ended there. Language and settings files are a few KiB, and the cap
// keeps a damaged or hostile file from costing unbounded memory or time.
#include <string>

#include "kernel/file_cache.h"
#include "kernel/profile_text.h"
#include "kernel/text_file.h"
#include "kernel/utf.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_profile.h"

namespace platform {
namespace {

constexpr std::size_t kMaxProfileBytes = 4 * 1024 * 1024;

FileCache<ProfileIndex>& Profiles() {
  static FileCache<ProfileIndex> profiles(kMaxProfileBytes);
  return profiles;
}

// A name without a folder is looked for in the Windows folder, as the platform does; a null
// name is the old system profile win.ini there.
std::u16string ResolveProfilePath(LPCWSTR fileName) {
  std::u16string name = fileName != nullptr ? std::u16string(fileName) : u"win.ini";
  bool full = (!name.empty() && (name[0] == u'\\' || name[0] == u'/')) ||
              (name.size() >= 2 && name[1] == u':');
  return full ? name : u"C:\\Windows\\" + name;
}

// The caller's section and key names: leading and trailing spaces are ignored, tabs are not.
std::u16string_view TrimCallerName(LPCWSTR name) {
  std::u16string_view s(name);
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

// The default without its trailing spaces (leading ones are kept); a null default is "".
std::u16string_view TrimDefault(LPCWSTR defaultText) {
  if (defaultText == nullptr) return {};
  std::u16string_view s(defaultText);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

}  // namespace
}  // namespace platform

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  using namespace platform;
  if (nSize == 0 || lpReturnedString == nullptr) return 0;
  if (lpAppName == nullptr || lpKeyName == nullptr) {
    // Listing the sections or the keys of a section is not part of this stand-in: an empty
    // list (two terminators where they fit) and a result of 0.
    lpReturnedString[0] = 0;
    if (nSize > 1) lpReturnedString[1] = 0;
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }

  DWORD error = ERROR_SUCCESS;
  const std::shared_ptr<const ProfileIndex> profile =
      Profiles().Get(HostPath(ResolveProfilePath(lpFileName)), &error, [](std::string_view bytes) {
        return std::make_shared<const ProfileIndex>(DecodeTextFile(bytes));
      });
  std::u16string_view result = TrimDefault(lpDefault);
  if (profile != nullptr) {
    auto value = profile->Find(TrimCallerName(lpAppName), TrimCallerName(lpKeyName));
    if (value) {
      result = *value;
    } else {
      // A missing section or key reports the same error as a missing file (uncertain on the
      // platform; chosen so a caller can tell a default from a found value).
      error = ERROR_FILE_NOT_FOUND;
    }
  }

  // The output may be the buffer that holds the key name (a caller reading a value over its
  // own key): the lookup is over before anything is written.
  std::size_t copied = result.size();
  if (copied > nSize - 1) {
    copied = nSize - 1;
    error = ERROR_MORE_DATA;
  }
  result.copy(lpReturnedString, copied);
  lpReturnedString[copied] = 0;
  SetLastError(error);
  return static_cast<DWORD>(copied);
}
