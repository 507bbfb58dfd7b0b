// MFC stand-in: CDialog (modal with the framework's own modal loop, so queued messages pass
// through the pre-translation walk; modeless with Create), its data exchange (CDataExchange,
// DDX_Control) and the dialog procedure that runs OnInitDialog.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/user_dialog.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  BOOL m_bSaveAndValidate;  // TRUE: from the controls to the members
  CWnd* m_pDlgWnd;
  // Set by a failed exchange. The exchange goes on with the remaining items (there are no
  // exceptions to stop it) and UpdateData answers FALSE.
  BOOL m_bFailed = FALSE;

  // The control of the dialog with this id, or null (the exchange then fails).
  HWND PrepareCtrl(int nIDC);
  void Fail() { m_bFailed = TRUE; }
};

// Binds a control of the dialog to an object by subclassing it, once; the object's
// PreSubclassWindow runs as it is attached.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Creates the dialog from its template resource, runs it until EndDialog and destroys it;
  // the result EndDialog gave, or -1 when the dialog could not be made.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless; its window lives until DestroyWindow.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Binds the controls (UpdateData(FALSE)); a failed binding ends the dialog with -1.
  virtual BOOL OnInitDialog();
  // Takes the data from the controls and, when that succeeds, ends the dialog with IDOK.
  virtual void OnOK();
  // Ends the dialog with IDCANCEL.
  virtual void OnCancel();
  void EndDialog(int nResult);

  // Keyboard and mouse messages for the dialog or its controls go through the dialog manager.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL IsDialogMessage(LPMSG lpMsg);

 protected:
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;
  INT_PTR m_nModalResult = -1;
  BOOL m_bContinueModal = FALSE;

  // WM_INITDIALOG: the default processing, which calls OnInitDialog through the dialog
  // procedure.
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

 private:
  const DLGTEMPLATE* LoadTemplate() const;
  // Runs the modal loop while the dialog goes on; the dialog is shown the first time its queue
  // runs empty, if it is not visible by then.
  void RunModalLoop();

  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of every framework dialog: WM_INITDIALOG runs OnInitDialog, whose answer
// decides whether the dialog manager sets the focus.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
