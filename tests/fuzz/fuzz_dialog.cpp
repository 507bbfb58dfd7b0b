// Fuzzes dialog templates: arbitrary bytes are parsed as a DLGTEMPLATEEX or DLGTEMPLATE, and a
// template that parses is also registered as a dialog resource, created as a modeless dialog on
// the scripted host's screen and destroyed. The parser must stay inside the bytes it is given
// (a heap block of exactly their size) and everything the dialog made must go with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel/handle_table.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"
#include "user/dialog/dialog.h"

namespace {

// Keeps creation quick; the parser alone sees templates of any item count.
constexpr std::size_t kMaxCreatedItems = 64;
constexpr WORD kTemplateId = 104;

INT_PTR CALLBACK FuzzDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ScriptedHost host;
  static platform::ScopedHost scope(host);
  static const HINSTANCE module = reinterpret_cast<HINSTANCE>(0x7A0000);
  const std::vector<BYTE> bytes(data, data + size);
  platform::user::DialogTemplate parsed;
  if (!platform::user::ParseDialogTemplate(bytes.data(), bytes.size(), &parsed) ||
      parsed.items.size() > kMaxCreatedItems) {
    return 0;
  }

  const std::size_t handlesBefore = platform::OpenHandleCount();
  const platform::ResourceEntry entry = {5 /* RT_DIALOG */, nullptr,
                                         kTemplateId,       0x0409,
                                         bytes.data(),      static_cast<DWORD>(bytes.size())};
  platform::RegisterModuleResources(module, &entry, 1);
  HWND dialog =
      CreateDialogParamW(module, MAKEINTRESOURCEW(kTemplateId), nullptr, FuzzDialogProc, 0);
  if (dialog != nullptr) {
    if (!IsWindow(dialog)) std::abort();
    DestroyWindow(dialog);
    if (IsWindow(dialog)) std::abort();
  }
  platform::UnregisterModuleResources(module);
  if (platform::OpenHandleCount() != handlesBefore) std::abort();
  return 0;
}
