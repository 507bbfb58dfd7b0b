// The choice of the primary monitor, its work area and the virtual screen from what an X server
// and its window manager publish.
#include "display/x11/monitors.h"

#include <algorithm>

namespace platform::x11 {
namespace {

bool IsEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

RECT Intersection(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

long long Area(const RECT& r) {
  return IsEmpty(r)
             ? 0
             : static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
}

// Whether `r` is a rectangle of the root: work areas past its edges are taken as wrong and left
// out.
bool OnRootWholly(const RECT& r, const RECT& root) {
  return !IsEmpty(r) && r.left >= root.left && r.top >= root.top && r.right <= root.right &&
         r.bottom <= root.bottom;
}

// The list's monitors cut to the root, the empty ones left out.
std::vector<Monitor> OnRoot(const std::vector<Monitor>& list, const RECT& root) {
  std::vector<Monitor> out;
  for (const Monitor& m : list) {
    const RECT cut = Intersection(m.rect, root);
    if (!IsEmpty(cut)) out.push_back(Monitor{cut, m.primary});
  }
  return out;
}

}  // namespace

std::vector<Monitor> MonitorsOf(const ScreenFacts& facts) {
  const RECT root{0, 0, facts.rootWidth, facts.rootHeight};
  std::vector<Monitor> randr = OnRoot(facts.randrMonitors, root);
  std::vector<Monitor> xinerama = OnRoot(facts.xineramaScreens, root);
  std::vector<Monitor> monitors = randr.size() >= xinerama.size() ? randr : xinerama;
  if (monitors.empty()) monitors.push_back(Monitor{root, true});
  return monitors;
}

ScreenLayout ChooseScreenLayout(const ScreenFacts& facts) {
  const std::vector<Monitor> monitors = MonitorsOf(facts);
  const auto marked =
      std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  const RECT primary = (marked != monitors.end() ? *marked : monitors.front()).rect;

  ScreenLayout layout;
  layout.monitor = primary;
  layout.virtualScreen = RECT{0, 0, facts.rootWidth, facts.rootHeight};
  layout.workArea = primary;
  RECT best{0, 0, 0, 0};
  for (const RECT& area : facts.monitorWorkAreas) {
    if (!OnRootWholly(area, layout.virtualScreen)) continue;
    const RECT cut = Intersection(area, primary);
    if (Area(cut) > Area(best)) best = cut;
  }
  if (!IsEmpty(best)) {
    layout.workArea = best;
  } else if (facts.netWorkArea && OnRootWholly(*facts.netWorkArea, layout.virtualScreen)) {
    const RECT cut = Intersection(*facts.netWorkArea, primary);
    if (!IsEmpty(cut)) layout.workArea = cut;
  }
  return layout;
}

}  // namespace platform::x11
