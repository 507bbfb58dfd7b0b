// MFC stand-in: the handle maps that tie windows to their CWnd objects: permanent entries for
// attached objects, temporary objects for windows that have none, and Attach/Detach.
#include <memory>
#include <unordered_map>

#include "platform/afx_wnd.h"

namespace {

// Temporary objects are kept until their window is gone; past this many, the map is pruned.
constexpr std::size_t kTemporaryPruneSize = 64;

struct HandleMaps {
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

// Never destroyed: objects with static storage (the insert-after values, an application's
// windows) may consult the maps while they are destroyed at exit.
HandleMaps& Maps() {
  thread_local HandleMaps* maps = new HandleMaps;
  return *maps;
}

}  // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  auto& permanent = Maps().permanent;
  auto it = permanent.find(hWnd);
  return it != permanent.end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (CWnd* pWnd = FromHandlePermanent(hWnd)) return pWnd;
  auto& temporary = Maps().temporary;
  auto it = temporary.find(hWnd);
  if (it != temporary.end()) return it->second.get();
  if (temporary.size() >= kTemporaryPruneSize) {
    std::erase_if(temporary, [](const auto& entry) { return !::IsWindow(entry.first); });
  }
  auto wrapper = std::make_unique<CWnd>();
  wrapper->m_hWnd = hWnd;
  CWnd* result = wrapper.get();
  temporary.emplace(hWnd, std::move(wrapper));
  return result;
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr || m_hWnd != nullptr) return FALSE;
  auto& maps = Maps();
  if (maps.permanent.contains(hWndNew)) return FALSE;
  // A temporary object for the window gives way to the permanent one.
  if (auto it = maps.temporary.find(hWndNew); it != maps.temporary.end()) {
    it->second->m_hWnd = nullptr;
    maps.temporary.erase(it);
  }
  maps.permanent.emplace(hWndNew, this);
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) {
    auto& permanent = Maps().permanent;
    auto it = permanent.find(hWnd);
    if (it != permanent.end() && it->second == this) permanent.erase(it);
  }
  m_hWnd = nullptr;
  return hWnd;
}
