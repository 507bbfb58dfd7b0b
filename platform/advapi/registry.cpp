// Registry calls over the host's registry file and its drop-in files (ReadRegistryFiles, which
// keeps each parsed file per version, so a file is read and parsed again only after it has
// changed); each open keeps a copy of the key's values in the key's handle. Keys that
// a program creates exist in memory only, for the life of the process: nothing is ever written to
// the file.
//
// Registry views: the programs on this stand-in are 32-bit processes. On a 64-bit kernel such a
// process sees HKEY_LOCAL_MACHINE\SOFTWARE\<name> at SOFTWARE\WOW6432Node\<name>, unless it asks
// for the 64-bit view with KEY_WOW64_64KEY; so a registry file exported on a 64-bit machine holds
// a 32-bit program's keys under WOW6432Node, as here. The view is applied to the whole path of
// each call. Keys that the platform shares between views (parts of SOFTWARE\Classes) are not
// modelled.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "advapi/registry_file.h"
#include "kernel/case_fold.h"
#include "kernel/handle_table.h"
#include "platform/advapi_registry.h"
#include "platform/host.h"

namespace platform {
namespace {

constexpr std::u16string_view kMachineRoot = u"hkey_local_machine";

// An open key: its resolved path and the values it had when it was opened.
class RegistryKey : public KernelObject {
 public:
  RegistryKey(std::u16string path, RegistryValues values)
      : m_path(std::move(path)), m_values(std::move(values)) {}
  const std::u16string& Path() const { return m_path; }
  const RegistryValues& Values() const { return m_values; }

 private:
  std::u16string m_path;
  RegistryValues m_values;
};

// Keys created by this process, per registry file (tests change hosts and files).
struct CreatedKeys {
  std::mutex lock;
  std::map<std::string, std::set<std::u16string>> byFile;
};

CreatedKeys& TheCreatedKeys() {
  static CreatedKeys created;
  return created;
}

// Whether `path` or a key below it was created by this process; records it when `add`.
bool CreatedKey(const std::string& file, const std::u16string& path, bool add) {
  CreatedKeys& c = TheCreatedKeys();
  std::lock_guard guard(c.lock);
  std::set<std::u16string>& keys = c.byFile[file];
  if (add) {
    keys.insert(path);
    return true;
  }
  if (keys.count(path) != 0) return true;
  std::u16string parent = path + u'\\';
  auto it = keys.lower_bound(parent);
  return it != keys.end() && it->compare(0, parent.size(), parent) == 0;
}

std::u16string ApplyView(std::u16string path, REGSAM sam) {
  if (!CurrentHost().Is64BitKernel() || (sam & KEY_WOW64_64KEY) != 0) return path;
  static const std::u16string kSoftware = std::u16string(kMachineRoot) + u"\\software\\";
  if (path.compare(0, kSoftware.size(), kSoftware) != 0) return path;
  std::u16string_view below = std::u16string_view(path).substr(kSoftware.size());
  if (below == u"wow6432node" || below.substr(0, 12) == u"wow6432node\\") return path;
  return kSoftware + u"wow6432node\\" + std::u16string(below);
}

bool IsMachineRoot(HKEY key) {
  return key == HKEY_LOCAL_MACHINE;
}

}  // namespace
}  // namespace platform

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/,
                        DWORD /*dwOptions*/, REGSAM samDesired,
                        LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
  using namespace platform;
  std::u16string base;
  if (IsMachineRoot(hKey)) {
    base = kMachineRoot;
  } else if (auto* parent = LookupHandleAs<RegistryKey>(hKey)) {
    base = parent->Path();
  } else {
    return ERROR_INVALID_HANDLE;
  }
  if (lpSubKey == nullptr || phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpSubKey[0] == u'\\') return ERROR_BAD_PATHNAME;

  std::u16string path =
      ApplyView(NormalizeKeyPath(base + u'\\' + std::u16string(lpSubKey)), samDesired);

  std::filesystem::path file = CurrentHost().RegistryFile();
  const std::shared_ptr<const RegistryImage> image = ReadRegistryFiles(file);
  bool exists = path == kMachineRoot || image->HasKey(path) || CreatedKey(file, path, false);
  if (!exists) CreatedKey(file, path, true);

  RegistryValues values;
  if (auto it = image->keys.find(path); it != image->keys.end()) values = it->second;
  *phkResult = static_cast<HKEY>(
      InsertHandle(std::make_unique<RegistryKey>(std::move(path), std::move(values))));
  if (lpdwDisposition != nullptr) {
    *lpdwDisposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData) {
  using namespace platform;
  static const RegistryValues kNoValues;
  const RegistryValues* values = &kNoValues;
  if (!IsMachineRoot(hKey)) {
    auto* key = LookupHandleAs<RegistryKey>(hKey);
    if (key == nullptr) return ERROR_INVALID_HANDLE;
    values = &key->Values();
  }
  if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  std::u16string name = lpValueName != nullptr ? std::u16string(lpValueName) : u"";
  for (char16_t& c : name) c = FoldCase(c);
  auto it = values->find(name);
  if (it == values->end()) return ERROR_FILE_NOT_FOUND;

  const RegistryValue& value = it->second;
  DWORD size = static_cast<DWORD>(value.data.size());
  if (lpType != nullptr) *lpType = value.type;
  if (lpData != nullptr && *lpcbData < size) {
    // The caller's buffer is left as it was; only the size it needs is given back.
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (lpData != nullptr) std::copy(value.data.begin(), value.data.end(), lpData);
  if (lpcbData != nullptr) *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  using namespace platform;
  if (IsMachineRoot(hKey)) return ERROR_SUCCESS;
  if (LookupHandleAs<RegistryKey>(hKey) == nullptr || !RemoveHandle(hKey)) {
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}
