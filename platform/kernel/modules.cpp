// Pseudo-modules: the system libraries whose exports a program looks up by name at run time
// (GetModuleHandleW / LoadLibraryW, GetProcAddress, FreeLibrary). Each area of the stand-in that
// offers such an export adds one line to kExports.
#include <string_view>

#include "kernel/case_fold.h"
#include "kernel/utf.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_modules.h"
#include "platform/kernel_resources.h"
#include "platform/user_layered.h"

namespace platform {
namespace {

// Module handles here are simply addresses of entries in a constant table, so nothing is loaded,
// counted or freed. A name is stripped of its suffix and matched to an entry, whose address goes
// out as the handle; GetProcAddress turns that handle back into the entry and searches the export
// table under its name. The program's own handle is accepted too, but has no exports.
struct PseudoModule {
  std::u16string_view name;  // without ".dll", lower case
};

const PseudoModule kModules[] = {
    {u"kernel32"},
    {u"user32"},
};

template <typename Function>
FARPROC ExportOf(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

// The module text must be spelled exactly as in kModules, because GetProcAddress compares the two
// without folding case.
struct PseudoExport {
  std::u16string_view module;
  std::string_view name;
  FARPROC address;
};

const PseudoExport kExports[] = {
    {u"kernel32", "IsWow64Process", ExportOf(&IsWow64Process)},
    {u"user32", "SetLayeredWindowAttributes", ExportOf(&SetLayeredWindowAttributes)},
    {u"user32", "UpdateLayeredWindow", ExportOf(&UpdateLayeredWindow)},
};

const PseudoModule* FindModule(std::u16string_view name) {
  constexpr std::u16string_view kSuffix = u".dll";
  // "User32.DLL" is cut to "User32" and then matches u"user32". A bare ".dll" is not longer than
  // the suffix, so it stays whole and matches nothing.
  if (name.size() > kSuffix.size() &&
      EqualsIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix)) {
    name.remove_suffix(kSuffix.size());
  }
  for (const PseudoModule& m : kModules) {
    if (EqualsIgnoringCase(name, m.name)) return &m;
  }
  return nullptr;
}

// Compares addresses without reading through the handle, so a stray value gives null instead of a
// bad memory access.
const PseudoModule* ModuleOf(HMODULE handle) {
  for (const PseudoModule& m : kModules) {
    if (reinterpret_cast<const void*>(handle) == &m) return &m;
  }
  return nullptr;
}

HMODULE HandleOf(const PseudoModule* module) {
  return reinterpret_cast<HMODULE>(const_cast<PseudoModule*>(module));
}

}  // namespace
}  // namespace platform

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return platform::ProgramModuleHandle();
  const platform::PseudoModule* module = platform::FindModule({name, platform::WideLength(name)});
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return platform::HandleOf(module);
}

HMODULE LoadLibraryW(LPCWSTR name) {
  return GetModuleHandleW(name);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  const platform::PseudoModule* m = platform::ModuleOf(module);
  // Tested before the general failure so that a lookup in the program reports a missing procedure,
  // while a null or unknown handle reports an invalid handle.
  if (m == nullptr && module != nullptr && module == platform::ProgramModuleHandle()) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // the program exports nothing
    return nullptr;
  }
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (name != nullptr) {
    for (const platform::PseudoExport& e : platform::kExports) {
      if (e.module == m->name && e.name == name) return e.address;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  // Only checks the handle; it stays usable afterwards, however often this is called.
  if (platform::ModuleOf(module) == nullptr && module != platform::ProgramModuleHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
