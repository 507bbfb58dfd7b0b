// MFC stand-in: the geometry helper classes CPoint, CSize and CRect over the platform's POINT,
// SIZE and RECT.
#pragma once

#include "platform/win_types.h"

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int initX, int initY) : POINT{initX, initY} {}
  CPoint(POINT pt) : POINT(pt) {}  // NOLINT(google-explicit-constructor)
  // A position packed as in mouse messages: signed 16-bit x in the low word, y in the high word.
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<SHORT>(packed & 0xFFFF), static_cast<SHORT>((packed >> 16) & 0xFFFF)} {}

  bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}

  bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rc) : RECT(rc) {}  // NOLINT(google-explicit-constructor)

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  bool operator==(const RECT& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};
