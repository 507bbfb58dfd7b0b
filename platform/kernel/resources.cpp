// Module resources: the process-wide table that modules register their resources into, and
// FindResourceW / LoadResource / SizeofResource / LockResource over it.
#include <list>
#include <mutex>
#include <string_view>

#include "kernel/case_fold.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_resources.h"

namespace platform {
namespace {

struct RegisteredResource {
  HINSTANCE module;
  ResourceEntry entry;
};

// Construct-on-first-use: modules register from static initialisers in any order. A list, so
// an HRSRC (the address of an entry) stays valid while other modules register.
std::list<RegisteredResource>& Table() {
  static std::list<RegisteredResource> table;
  return table;
}

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::u16string_view View(const WCHAR* s) {
  return s == nullptr ? u"" : std::u16string_view(s);
}

// A resource name or type as the caller passes it: an integer id or a string. A string of
// the form "#123" names the integer 123, as on the platform.
struct Key {
  bool isInteger = false;
  WORD id = 0;
  std::u16string_view name;
};

Key MakeKey(LPCWSTR p) {
  Key key;
  if (IS_INTRESOURCE(p)) {
    key.isInteger = true;
    key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p));
    return key;
  }
  std::u16string_view s(p);
  if (s.size() > 1 && s.size() <= 6 && s[0] == u'#') {
    unsigned value = 0;
    bool digits = true;
    for (char16_t c : s.substr(1)) {
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      value = value * 10 + static_cast<unsigned>(c - u'0');
    }
    if (digits && value <= 0xFFFF) {
      key.isInteger = true;
      key.id = static_cast<WORD>(value);
      return key;
    }
  }
  key.name = s;
  return key;
}

bool TypeMatches(const ResourceEntry& entry, const Key& type) {
  if (type.isInteger) return entry.typeName == nullptr && entry.typeId == type.id;
  return entry.typeName != nullptr && EqualsIgnoringCase(View(entry.typeName), type.name);
}

HINSTANCE ResolveModule(HMODULE module) {
  return module == nullptr ? ProgramModuleHandle() : module;
}

const ResourceEntry* FromHandle(HRSRC resource) {
  return reinterpret_cast<const ResourceEntry*>(resource);
}

// Looks a resource up; `language` < 0 takes the first registered language. Sets the last
// error the way the platform distinguishes a missing type from a missing name.
HRSRC Find(HMODULE module, LPCWSTR name, LPCWSTR type, int language) {
  if (name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HINSTANCE target = ResolveModule(module);
  const Key nameKey = MakeKey(name);
  const Key typeKey = MakeKey(type);
  // Only integer ids are registered, so a string name is never found.
  bool typeSeen = false;
  std::lock_guard<std::mutex> guard(TableLock());
  for (const RegisteredResource& r : Table()) {
    if (r.module != target || !TypeMatches(r.entry, typeKey)) continue;
    typeSeen = true;
    if (!nameKey.isInteger || r.entry.id != nameKey.id) continue;
    if (language >= 0 && r.entry.language != static_cast<LANGID>(language)) continue;
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&r.entry));
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

}  // namespace

HINSTANCE ProgramModuleHandle() {
  // The platform loads a program image at this base address by default; the value is only a
  // name here and is never dereferenced.
  return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x00400000));
}

void RegisterModuleResources(HINSTANCE module, const ResourceEntry* entries, std::size_t count) {
  std::lock_guard<std::mutex> guard(TableLock());
  std::list<RegisteredResource>& table = Table();
  for (std::size_t i = 0; i < count; ++i) {
    const ResourceEntry& e = entries[i];
    bool duplicate = false;
    for (const RegisteredResource& r : table) {
      if (r.module == module && r.entry.id == e.id && r.entry.language == e.language &&
          r.entry.typeId == e.typeId && (r.entry.typeName == nullptr) == (e.typeName == nullptr) &&
          (e.typeName == nullptr || View(r.entry.typeName) == View(e.typeName))) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) table.push_back({module, e});
  }
}

void UnregisterModuleResources(HINSTANCE module) {
  std::lock_guard<std::mutex> guard(TableLock());
  std::erase_if(Table(), [module](const RegisteredResource& r) { return r.module == module; });
}

}  // namespace platform

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return platform::Find(module, name, type, -1);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return platform::Find(module, name, type, language);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<BYTE*>(platform::FromHandle(resource)->data);
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return platform::FromHandle(resource)->size;
}

// A loaded resource's global handle is the address of its bytes, as on the platform.
LPVOID LockResource(HGLOBAL resourceData) {
  return resourceData;
}

BOOL FreeResource(HGLOBAL) {
  return FALSE;
}
