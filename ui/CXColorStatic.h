// A static text control that paints its own text in a colour and font of its own on a
// transparent background and never erases its background, so it can stand on a colour-keyed
// dialog. It can show an icon instead of its text.
#pragma once

#include "platform/mfc.h"

class CXColorStatic : public CStatic {
 public:
  CXColorStatic();
  ~CXColorStatic() override;

  // The font the text is drawn with; owned.
  CFont m_font;
  // Text colour; takes effect at the next paint.
  COLORREF m_textColor;
  // Added to the left and top edges of the text rectangle.
  INT m_textOffsetX = 0;
  INT m_textOffsetY = 0;
  // Drawn centred instead of the text when set; not owned.
  HICON m_icon = nullptr;

  // Replaces the font by Calibri, 14 points at the display's vertical resolution, normal
  // weight. Does not repaint.
  void SetLabelFont();

  // Copies the control's font (or a stock font) into m_font.
  void PreSubclassWindow() override;

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);

  DECLARE_MESSAGE_MAP()
};
