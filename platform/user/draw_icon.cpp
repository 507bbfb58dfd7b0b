// DrawIcon: draws a loaded icon's pixels, alpha-blended, at the given position of the DC's
// target, unscaled, and describes the call to the draw-call recorder.
#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw_calls.h"
#include "gdi/icon_image.h"
#include "gdi/pixel_math.h"
#include "platform/kernel_handles.h"
#include "platform/user_draw.h"
#include "platform/win32.h"

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  platform::IconPixels pixels;
  platform::gdi::DcState state;
  if (!platform::GetIconPixels(icon, &pixels) || !platform::gdi::GetDcState(dc, &state)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::gdi::DrawCall call;
  call.kind = platform::gdi::DrawCall::Kind::kDrawIcon;
  call.dc = dc;
  call.x = x;
  call.y = y;
  call.icon = icon;
  call.font = state.font;
  call.textColor = state.textColor;
  call.bkMode = state.bkMode;
  platform::gdi::RecordDrawCall(call);

  platform::gdi::DrawTarget target;
  if (!platform::gdi::GetDrawTarget(dc, &target) || target.surface.Empty()) return TRUE;
  const platform::gdi::Surface& s = target.surface;
  for (int row = 0; row < pixels.height; ++row) {
    const int sy = target.origin.y + y + row;
    if (sy < std::max(0, static_cast<int>(target.clip.top)) ||
        sy >= std::min(s.height, static_cast<int>(target.clip.bottom))) {
      continue;
    }
    for (int col = 0; col < pixels.width; ++col) {
      const int sx = target.origin.x + x + col;
      if (sx < std::max(0, static_cast<int>(target.clip.left)) ||
          sx >= std::min(s.width, static_cast<int>(target.clip.right))) {
        continue;
      }
      const BYTE* src =
          pixels.bgra.data() + (static_cast<std::size_t>(row) * pixels.width + col) * 4;
      BYTE* dst = s.Row(sy) + static_cast<std::ptrdiff_t>(sx) * 4;
      // The icon's straight colour over the target by its alpha; the target's alpha moves
      // towards opaque by the same weight.
      const unsigned a = src[3];
      for (int c = 0; c < 3; ++c)
        dst[c] = static_cast<BYTE>(platform::pixel::Lerp255(dst[c], src[c], a));
      dst[3] = static_cast<BYTE>(platform::pixel::Lerp255(dst[3], 255, a));
    }
  }
  return TRUE;
}
