// Module resources: FindResourceW, LoadResource, SizeofResource, LockResource over the table
// of resources that each module registers at start-up, and the resource-id helpers.
//
// A program's resources are compiled into it as a generated table (see res/) that registers
// itself with RegisterModuleResources before main runs. The program module's instance handle is
// ProgramModuleHandle(); a null module handle passed to the calls below means that module, as
// on the platform, and GetModuleHandleW(nullptr) / AfxGetInstanceHandle answer the same value.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// An integer resource id or type travels in a string pointer whose high bits are all zero.
inline bool IS_INTRESOURCE(const void* p) {
  return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}
inline LPWSTR MAKEINTRESOURCEW(ULONG_PTR id) {
  return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}

// Predefined resource types.
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);
inline const LPCWSTR RT_VERSION = MAKEINTRESOURCEW(16);
inline const LPCWSTR RT_MANIFEST = MAKEINTRESOURCEW(24);

constexpr WORD kResourceTypeIcon = 3;
constexpr WORD kResourceTypeBitmap = 2;
constexpr WORD kResourceTypeDialog = 5;
constexpr WORD kResourceTypeGroupIcon = 14;
constexpr WORD kResourceTypeVersion = 16;
constexpr WORD kResourceTypeManifest = 24;

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Finds resource `name` of `type` in `module` (null: the program module). Both may be integer
// ids (MAKEINTRESOURCEW) or strings; a string type such as u"PNG" matches regardless of case.
// When a resource exists in several languages, the first one registered is found.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The same, for one language exactly.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's bytes as a global handle; the data lives as long as the module.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
// Resources are never unloaded; kept for callers written against the older API.
BOOL FreeResource(HGLOBAL resourceData);

namespace platform {

// One resource of a module: an integer type or a string type name, an integer id, a language
// and its bytes (owned by the registering module, alive for the whole process).
struct ResourceEntry {
  WORD typeId;            // 0 when the type is a string
  const WCHAR* typeName;  // null when the type is an integer
  WORD id;
  LANGID language;
  const BYTE* data;
  DWORD size;
};

// The instance handle of the program's own module.
HINSTANCE ProgramModuleHandle();

// Adds a module's resources; the entries must outlive every lookup. Registering the same
// (module, type, id, language) twice keeps the first. Safe to call during static initialisation.
void RegisterModuleResources(HINSTANCE module, const ResourceEntry* entries, std::size_t count);

// Removes every resource of a module (tests that register their own modules).
void UnregisterModuleResources(HINSTANCE module);

}  // namespace platform
