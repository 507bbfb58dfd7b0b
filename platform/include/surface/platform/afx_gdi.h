// MFC stand-in: the GDI object wrappers (CGdiObject, CBitmap, CFont, CBrush) and the device
// context wrappers (CDC, CPaintDC) over the platform's GDI calls. A wrapper owns the handle it
// made or was given with Attach and deletes it when destroyed; the previous object that
// SelectObject hands back is a temporary wrapper owned by the device context, valid while the
// context object lives.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_object.h"
#include "platform/gdi.h"
#include "platform/user_message.h"

class CWnd;

class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override;

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const;
};

class CBitmap : public CGdiObject {
 public:
  // Loads a bitmap resource of the resource module.
  BOOL LoadBitmap(UINT nIDResource);
  int GetBitmap(BITMAP* pBitMap) const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                  BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                  BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename);
  int GetLogFont(LOGFONTW* pLogFont) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor);
  BOOL CreateSolidBrush(COLORREF crColor);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;

  HDC m_hDC = nullptr;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();

  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);

  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CBitmap* SelectObject(CBitmap* pBitmap);
  CFont* SelectObject(CFont* pFont);
  CBrush* SelectObject(CBrush* pBrush);

  COLORREF SetTextColor(COLORREF crColor);
  COLORREF SetBkColor(COLORREF crColor);
  int SetBkMode(int nBkMode);
  int GetDeviceCaps(int nIndex) const;
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);

 private:
  // Wraps a previously selected handle for the caller to select back.
  template <class T>
  T* Temporary(HGDIOBJ hObject);

  std::vector<std::unique_ptr<CGdiObject>> m_temporaries;
};

// A device context for painting a window: BeginPaint at construction, EndPaint at destruction.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};
