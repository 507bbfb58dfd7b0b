// The colour label: a copy of the control's font at binding, Calibri 14 pt on request, and its
// own painting of the text (or an icon) on a transparent background without erasing.
#include "ui/CXColorStatic.h"

#include <string>

#include "platform/gdi_text.h"
#include "platform/user_draw.h"

BEGIN_MESSAGE_MAP(CXColorStatic, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr WCHAR kLabelFaceName[] = TEXT("Calibri");
constexpr int kLabelPointSize = 14;
constexpr int kPointsPerInch = 72;

}  // namespace

CXColorStatic::CXColorStatic() : m_textColor(::GetSysColor(COLOR_BTNTEXT)) {}

CXColorStatic::~CXColorStatic() = default;

void CXColorStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();

  auto source = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  if (source == nullptr) source = ::GetStockObject(DEFAULT_GUI_FONT);
  if (source == nullptr) source = ::GetStockObject(ANSI_VAR_FONT);
  // Without any font to copy, m_font stays empty and painting uses the context's font.
  if (source == nullptr) return;

  LOGFONTW description{};
  if (::GetObjectW(source, static_cast<int>(sizeof(description)), &description) == 0) return;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&description);
}

void CXColorStatic::SetLabelFont() {
  LOGFONTW description{};
  // At most 31 characters and the terminator.
  const std::basic_string_view<WCHAR> face(kLabelFaceName);
  for (std::size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) {
    description.lfFaceName[i] = face[i];
  }

  HDC display = ::CreateDCW(TEXT("DISPLAY"), nullptr, nullptr, nullptr);
  const int dpi = ::GetDeviceCaps(display, LOGPIXELSY);
  ::DeleteDC(display);

  // Negative: a character height of 14 points, rounded to the nearest pixel.
  description.lfHeight = -::MulDiv(kLabelPointSize, dpi, kPointsPerInch);
  m_font.DeleteObject();
  description.lfWeight = FW_NORMAL;
  m_font.CreateFontIndirect(&description);
}

void CXColorStatic::OnPaint() {
  CPaintDC dc(this);
  const int saved = dc.SaveDC();
  dc.SetTextColor(m_textColor);
  dc.SetBkMode(TRANSPARENT);

  CRect rect;
  GetClientRect(&rect);

  if (m_icon != nullptr) {
    const int iconWidth = ::GetSystemMetrics(SM_CXICON);
    const int iconHeight = ::GetSystemMetrics(SM_CYICON);
    ::DrawIcon(dc, rect.left + (rect.Width() - iconWidth) / 2,
               rect.top + (rect.Height() - iconHeight) / 2, m_icon);
  } else {
    if (m_font.GetSafeHandle() != nullptr) dc.SelectObject(&m_font);

    const int length = GetWindowTextLength();
    std::basic_string<WCHAR> text(static_cast<std::size_t>(length) + 1, TEXT('\0'));
    GetWindowText(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    const DWORD style = GetStyle();

    UINT format = DT_LEFT;
    if ((style & SS_CENTER) != 0) {
      format = DT_CENTER;
    } else if ((style & SS_RIGHT) != 0) {
      format = DT_RIGHT;
    }
    if ((style & SS_CENTERIMAGE) != 0) {
      format |= DT_VCENTER | DT_SINGLELINE;
    } else {
      format |= DT_WORDBREAK;
    }
    rect.left += m_textOffsetX;
    rect.top += m_textOffsetY;
    ::DrawTextW(dc, text.c_str(), length, &rect, format);
  }

  // Puts back the previous font, colour and background mode.
  dc.RestoreDC(saved);
}

BOOL CXColorStatic::OnEraseBkgnd(CDC*) {
  return TRUE;
}
