// CBkDlg, the popup's backdrop: the borderless translucent panel drawn from the program's PNG
// image, run as the application's one modal dialog. It carries the option dialog CFDlg as its
// foreground dialog, keeps itself above all ordinary windows and redraws its layered image
// whenever it is asked to paint.
#pragma once

#include "platform/mfc.h"
#include "ui/CTranslucentDialog.h"

class CBkDlg : public CTranslucentDialog {
  DECLARE_DYNAMIC(CBkDlg)

 public:
  CBkDlg();
  ~CBkDlg() override;

 protected:
  BOOL OnInitDialog() override;
  CStandardDialog* MakeForegroundDialog() override;
  void PrepareContent() override;

  void OnPaint();

  // Announced as the big and the small icon; the program loads no icon of its own, so the
  // window has none.
  HICON m_hIcon = nullptr;

  DECLARE_MESSAGE_MAP()
};
