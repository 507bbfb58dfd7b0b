// The three-face bitmap button: face selection from the mouse and the owner, its own click
// command for a completed click and for Enter, and drawing the face with the centred caption.
#include "ui/BananaBtn.h"

#include "platform/gdi_text.h"

IMPLEMENT_DYNAMIC(BananaBtn, CButton)

BEGIN_MESSAGE_MAP(BananaBtn, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Korean user interfaces get the terminating null passed to TextOutW with the caption.
constexpr LANGID kKoreanUiLanguage = 0x0412;

// Both bounds are inclusive: the column just right of the last one and the row just below the
// last one still count as inside.
bool Inside(CPoint point, int width, int height) {
  return point.x >= 0 && point.x <= width && point.y >= 0 && point.y <= height;
}

}  // namespace

BananaBtn::BananaBtn() = default;

BananaBtn::~BananaBtn() {
  DeleteFont();
}

void BananaBtn::DeleteFont() {
  if (m_font != nullptr) {
    ::DeleteObject(m_font);
    m_font = nullptr;
  }
}

CBitmap& BananaBtn::FaceBitmap(ButtonFace face) {
  switch (face) {
    case kFaceHot:
      return m_bmpHot;
    case kFacePressed:
      return m_bmpPressed;
    default:
      return m_bmpNormal;
  }
}

void BananaBtn::LoadFaces() {
  m_bmpNormal.DeleteObject();
  m_bmpHot.DeleteObject();
  m_bmpPressed.DeleteObject();
  m_bmpNormal.LoadBitmap(kNormalFaceId);
  m_bmpHot.LoadBitmap(kHotFaceId);
  m_bmpPressed.LoadBitmap(kPressedFaceId);

  // The other two faces are taken to have the normal face's size.
  BITMAP bm{};
  m_bmpNormal.GetBitmap(&bm);
  m_width = ::MulDiv(bm.bmWidth, m_dpi, USER_DEFAULT_SCREEN_DPI);
  m_height = ::MulDiv(bm.bmHeight, m_dpi, USER_DEFAULT_SCREEN_DPI);
  if (m_width != bm.bmWidth || m_height != bm.bmHeight) {
    StretchFace(m_bmpNormal, m_width, m_height);
    StretchFace(m_bmpHot, m_width, m_height);
    StretchFace(m_bmpPressed, m_width, m_height);
  }

  DeleteFont();
  m_font = ::CreateFontW(m_fontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, m_fontName.c_str());
}

void BananaBtn::StretchFace(CBitmap& face, int width, int height) {
  BITMAP bm{};
  if (face.GetSafeHandle() == nullptr || face.GetBitmap(&bm) == 0) return;
  HDC sourceDc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ previousSource = ::SelectObject(sourceDc, face.GetSafeHandle());
  // Compatible with the face selected in the source DC: a colour bitmap.
  HBITMAP stretched = ::CreateCompatibleBitmap(sourceDc, width, height);
  if (stretched != nullptr) {
    HDC targetDc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previousTarget = ::SelectObject(targetDc, stretched);
    ::SetStretchBltMode(targetDc, HALFTONE);
    ::StretchBlt(targetDc, 0, 0, width, height, sourceDc, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SelectObject(targetDc, previousTarget);
    ::DeleteDC(targetDc);
  }
  ::SelectObject(sourceDc, previousSource);
  ::DeleteDC(sourceDc);
  if (stretched != nullptr) {
    face.DeleteObject();
    face.Attach(stretched);
  }
}

void BananaBtn::SetFace(ButtonFace face) {
  m_lastFace = m_face;
  m_face = face;
  // The whole control, background erased.
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void BananaBtn::SendClick() {
  HWND parent = ::GetParent(m_hWnd);
  ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(m_hWnd));
  // The parent's handler may have destroyed the button: nothing of it is touched from here.
}

BOOL BananaBtn::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_hWnd) {
    SendClick();
  }
  return CButton::PreTranslateMessage(pMsg);
}

void BananaBtn::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFace(kFacePressed);
  SetCapture();
  CButton::OnLButtonDown(nFlags, point);
}

void BananaBtn::OnLButtonUp(UINT nFlags, CPoint point) {
  // One invalidation covers the face change and the capture's end: both are painted together.
  SetFace(kFaceNormal);
  // Giving the capture up before the platform's button logic sees the release keeps that logic
  // from sending a click of its own: the button's one click is the command sent below.
  ::ReleaseCapture();
  CButton::OnLButtonUp(nFlags, point);

  CRect client;
  GetClientRect(&client);
  if (m_lastFace == kFacePressed && Inside(point, client.Width(), client.Height())) SendClick();
}

void BananaBtn::OnMouseMove(UINT nFlags, CPoint point) {
  CRect window;
  GetWindowRect(&window);
  const bool inside = Inside(point, window.Width(), window.Height());

  if (m_face == kFacePressed) {
    // Dragged out while pressed: the first move outside of a pointer that had not entered shows
    // the hot face once; the next move brings the pressed face back.
    if (!inside && !m_hovering) {
      SetFace(kFaceHot);
      m_hovering = TRUE;
    }
  } else if (m_lastFace == kFacePressed && m_face == kFaceHot) {
    SetFace(kFacePressed);
  } else if (inside) {
    if (!m_hovering) {
      SetFace(kFaceHot);
      m_hovering = TRUE;
    }
  } else {
    SetFace(kFaceNormal);
    m_hovering = FALSE;
  }

  CButton::OnMouseMove(nFlags, point);

  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = m_hWnd;
  track.dwHoverTime = HOVER_DEFAULT;
  ::_TrackMouseEvent(&track);
}

void BananaBtn::OnMouseLeave() {
  SetFace(m_selected ? kFaceHot : kFaceNormal);
  m_hovering = FALSE;
}

// Key messages never reach the platform's button logic: the space bar does not press it, and
// Enter is handled at pre-translation.
void BananaBtn::OnKeyDown(UINT, UINT, UINT) {}
void BananaBtn::OnKeyUp(UINT, UINT, UINT) {}

// The default processing of an owner-draw button ends in DrawItem, where all painting happens.
void BananaBtn::OnPaint() {
  Default();
}

void BananaBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC itemDc = lpDrawItemStruct->hDC;
  const RECT& item = lpDrawItemStruct->rcItem;

  // The face, whatever item state the platform passes.
  HDC faceDc = ::CreateCompatibleDC(itemDc);
  HGDIOBJ previousBitmap = ::SelectObject(faceDc, FaceBitmap(m_face).GetSafeHandle());
  ::BitBlt(itemDc, 0, 0, item.right - item.left, item.bottom - item.top, faceDc, 0, 0, SRCCOPY);

  if (m_drawText) {
    const int textLength = GetWindowTextLength();
    std::basic_string<WCHAR> caption(static_cast<std::size_t>(textLength) + 1, TEXT('\0'));
    GetWindowText(caption.data(), textLength + 1);
    caption.resize(static_cast<std::size_t>(textLength));

    // The extent is measured with the plain length.
    HDC measureDc = ::CreateCompatibleDC(nullptr);
    if (m_font != nullptr) ::SelectObject(measureDc, m_font);
    RECT extent{0, 0, 0, 0};
    ::DrawTextW(measureDc, caption.c_str(), textLength, &extent, DT_CALCRECT);
    ::DeleteDC(measureDc);
    const int textWidth = extent.right;
    const int textHeight = extent.bottom;

    HGDIOBJ previousFont = nullptr;
    if (m_font != nullptr) previousFont = ::SelectObject(itemDc, m_font);
    ::SetTextColor(itemDc, m_textColor);
    ::SetBkMode(itemDc, TRANSPARENT);

    // Centred against the face size, not the item rectangle.
    const int x = m_margins.left + (m_width - m_margins.right - m_margins.left - textWidth) / 2;
    const int y = m_margins.top + (m_height - m_margins.bottom - m_margins.top - textHeight) / 2;
    int count = textLength;
    if (::GetUserDefaultUILanguage() == kKoreanUiLanguage) count = textLength + 1;
    ::TextOutW(itemDc, x, y, caption.c_str(), count);

    ::SetBkMode(itemDc, OPAQUE);
    if (m_font != nullptr) ::SelectObject(itemDc, previousFont);
  }

  ::SelectObject(faceDc, previousBitmap);
  ::DeleteDC(faceDc);
}
