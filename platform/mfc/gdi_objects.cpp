// MFC stand-in: the GDI object wrappers and the device-context wrappers.
#include "platform/afx_app.h"
#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/resource_images.h"

CGdiObject::~CGdiObject() {
  DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == nullptr) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return ::GetObjectW(m_hObject, nCount, lpObject);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
  return GetObject(static_cast<int>(sizeof(BITMAP)), pBitMap);
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) {
  return Attach(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCWSTR lpszFacename) {
  return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                              bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                              nQuality, nPitchAndFamily, lpszFacename));
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const {
  return GetObject(static_cast<int>(sizeof(LOGFONTW)), pLogFont);
}

CBrush::CBrush(COLORREF crColor) {
  CreateSolidBrush(crColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
  return Attach(::CreateSolidBrush(crColor));
}

CDC::~CDC() {
  // Temporary wrappers never own their handles.
  for (auto& t : m_temporaries) t->Detach();
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
  return ::SaveDC(m_hDC);
}
BOOL CDC::RestoreDC(int nSavedDC) {
  return ::RestoreDC(m_hDC, nSavedDC);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
  return ::SelectObject(m_hDC, hObject);
}

template <class T>
T* CDC::Temporary(HGDIOBJ hObject) {
  if (hObject == nullptr) return nullptr;
  auto wrapper = std::make_unique<T>();
  wrapper->Attach(hObject);
  T* result = wrapper.get();
  m_temporaries.push_back(std::move(wrapper));
  return result;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return Temporary<CBitmap>(SelectObject(pBitmap != nullptr ? pBitmap->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* pFont) {
  return Temporary<CFont>(SelectObject(pFont != nullptr ? pFont->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return Temporary<CBrush>(SelectObject(pBrush != nullptr ? pBrush->m_hObject : nullptr));
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
  return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::SetBkColor(COLORREF crColor) {
  return ::SetBkColor(m_hDC, crColor);
}
int CDC::SetBkMode(int nBkMode) {
  return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetDeviceCaps(int nIndex) const {
  return ::GetDeviceCaps(m_hDC, nIndex);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc,
                  ySrc, dwRop);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}
