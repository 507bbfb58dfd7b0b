// A borderless dialog laid over a translucent backdrop: its background is painted in a key
// colour that the window declares transparent, so only its controls are seen, standing on the
// backdrop's picture. OK and Cancel close the owner (the backdrop) first, then this dialog.
#pragma once

#include "platform/mfc.h"

class CStandardDialog : public CDialog {
  DECLARE_DYNAMIC(CStandardDialog)

 public:
  // The key colour, also the colour of the dialog's background.
  static constexpr COLORREF kDefaultKeyColor = RGB(128, 128, 128);

  CStandardDialog(UINT nIDTemplate, CWnd* pParentWnd);
  ~CStandardDialog() override;

  COLORREF m_keyColor = kDefaultKeyColor;
  // The dpi its layout is made at (lengths of a 96-dpi layout scale by m_dpi / 96); the
  // backdrop that carries the dialog hands it its own before the window is created.
  int m_dpi = USER_DEFAULT_SCREEN_DPI;
  // Solid brush of m_keyColor, made at initialisation; its handle dies with the window.
  CBrush m_keyBrush;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The dialog's own background gets the key brush; every other kind the default answer.
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnDestroy();

 private:
  // Sends WM_CLOSE to the owner, when there is one, before the dialog itself ends.
  void CloseOwner();

  // The backdrop creates this dialog's window from the template id and parent it was built
  // with.
  friend class CTranslucentDialog;

  DECLARE_MESSAGE_MAP()
};
