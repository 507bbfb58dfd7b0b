// An item drawn over a translucent dialog's picture at each repaint, right after the picture,
// while its drawing flag is set.
#pragma once

#include "platform/gdiplus.h"

class COverlayItem {
 public:
  virtual ~COverlayItem() = default;
  // Draws the item on the surface that composes the dialog's picture.
  virtual void Draw(Gdiplus::Graphics* pGraphics) = 0;

  // Drawn only while set.
  bool m_visible = true;
};
