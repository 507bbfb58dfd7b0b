// The repaint interface of a window that composes its whole look itself: something that knows
// the window's picture has changed asks it to compose and present it again.
#pragma once

class IRenderListener {
 public:
  virtual ~IRenderListener() = default;
  // Composes and presents the window again. The argument names the asker; implementations may
  // ignore it.
  virtual void RequestRepaint(void* pSource) = 0;
};
