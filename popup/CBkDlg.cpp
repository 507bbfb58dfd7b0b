// CBkDlg: the option dialog as the backdrop's foreground, the topmost placement, the icon
// announcement and the layered redraw on every paint request.
#include "popup/CBkDlg.h"

#include <new>

#include "popup/CFDlg.h"

IMPLEMENT_DYNAMIC(CBkDlg, CDialog)

BEGIN_MESSAGE_MAP(CBkDlg, CTranslucentDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBkDlg::CBkDlg() = default;

CBkDlg::~CBkDlg() = default;

BOOL CBkDlg::OnInitDialog() {
  CTranslucentDialog::OnInitDialog();

  // Only the z-order changes; the option dialog, owned by the backdrop, stays above it.
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  return TRUE;
}

CStandardDialog* CBkDlg::MakeForegroundDialog() {
  return new (std::nothrow) CFDlg(this);
}

void CBkDlg::PrepareContent() {}

void CBkDlg::OnPaint() {
  RepaintLayered();
  CDialog::OnPaint();
}
