// GdiplusStartup / GdiplusShutdown: each start hands out its own nonzero token; GDI+ counts as
// running while any token is live.
#include <mutex>
#include <set>

#include "gdiplus/gp_objects.h"

namespace platform::gdiplus {
namespace {

struct StartupState {
  std::mutex lock;
  std::set<ULONG_PTR> tokens;
  ULONG_PTR next = 1;
};

StartupState& State() {
  static StartupState state;
  return state;
}

}  // namespace

bool Started() {
  StartupState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return !s.tokens.empty();
}

}  // namespace platform::gdiplus

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // The notification hooks exist only for callers that suppress the background thread.
  if (input->SuppressBackgroundThread && output == nullptr) return InvalidParameter;
  if (output != nullptr) {
    output->NotificationHook = nullptr;
    output->NotificationUnhook = nullptr;
  }
  platform::gdiplus::StartupState& s = platform::gdiplus::State();
  std::lock_guard<std::mutex> guard(s.lock);
  *token = s.next++;
  s.tokens.insert(*token);
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  platform::gdiplus::StartupState& s = platform::gdiplus::State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.tokens.erase(token);
}

}  // namespace Gdiplus
