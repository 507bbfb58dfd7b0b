// An owner-drawn push button whose whole look is one of three full-size bitmaps (normal, hot,
// pressed), picked by a small state machine driven by the mouse and by the owner, with the
// caption centred over the face. It sends its own click command to its parent, for a mouse
// click and for the Enter key; the platform button's own click notification is never relied on.
#pragma once

#include <string>

#include "platform/mfc.h"

using ButtonFace = INT;
constexpr ButtonFace kFaceNormal = 0;
constexpr ButtonFace kFaceHot = 1;
constexpr ButtonFace kFacePressed = 2;

class BananaBtn : public CButton {
  DECLARE_DYNAMIC(BananaBtn)

 public:
  // Bitmap resources of the three faces.
  static constexpr UINT kNormalFaceId = 131;
  static constexpr UINT kHotFaceId = 130;
  static constexpr UINT kPressedFaceId = 133;

  struct Margins {
    INT left = 0;
    INT top = 0;
    INT right = 0;
    INT bottom = 0;
  };

  BananaBtn();
  ~BananaBtn() override;

  CBitmap m_bmpNormal;
  CBitmap m_bmpHot;
  CBitmap m_bmpPressed;
  // The face that is drawn, and the one before the last change.
  ButtonFace m_face = kFaceNormal;
  ButtonFace m_lastFace = kFaceNormal;
  // Height handed to font creation (logical units); set by the owner before LoadFaces.
  INT m_fontHeight = 0;
  // The faces are drawn for 96 dpi; LoadFaces stretches them to this dpi. Set by the owner
  // before LoadFaces.
  INT m_dpi = USER_DEFAULT_SCREEN_DPI;
  // Carries the keyboard highlight: the pointer leaving falls back to the hot face.
  bool m_selected = false;
  // The pointer has entered and the hot face has been applied.
  BOOL m_hovering = FALSE;
  COLORREF m_textColor = 0;
  BOOL m_drawText = TRUE;
  std::basic_string<WCHAR> m_fontName = TEXT("Arial");
  // Made by LoadFaces; owned.
  HFONT m_font = nullptr;
  // Size of the normal face, taken by LoadFaces.
  INT m_width = 0;
  INT m_height = 0;
  // The caption is centred inside these margins of the face.
  Margins m_margins;

  // (Re)loads the three faces, stretched to m_dpi, takes their size and (re)creates the font.
  // Neither moves nor repaints the control.
  void LoadFaces();
  // Shows a face: the face before it becomes the last face, and the whole control is repainted.
  // Every face change of the button goes through here.
  void SetFace(ButtonFace face);
  void SetSelected(bool selected) { m_selected = selected; }
  // The next pointer move inside applies the hot face again.
  void ResetHover() { m_hovering = FALSE; }

  // Enter addressed to the button sends the click command; the key goes on through the base.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnMouseLeave();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnPaint();

 private:
  // WM_COMMAND (BN_CLICKED) with the control id to the parent, sent synchronously.
  void SendClick();
  void DeleteFont();
  // The bitmap of a face.
  CBitmap& FaceBitmap(ButtonFace face);
  // Replaces a face by a copy of it stretched to width x height, smoothly.
  static void StretchFace(CBitmap& face, int width, int height);

  DECLARE_MESSAGE_MAP()
};
