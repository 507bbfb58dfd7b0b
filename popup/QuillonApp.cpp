// Quillon, the power-option popup: the application object. Its initialisation prepares the
// process, lets only one copy of the popup run in the log-on session, shows the popup as one
// modal dialog and answers FALSE, so that the framework ends the program when the popup has
// closed. Command-line arguments are not looked at.
#include <new>

#include "platform/mfc.h"
#include "popup/CBkDlg.h"

namespace {

// The single-instance guard; without a namespace prefix it holds within the log-on session.
constexpr WCHAR kInstanceMutexName[] = TEXT("Quillon");

}  // namespace

class CQuillonApp : public CWinApp {
 public:
  CQuillonApp();
  ~CQuillonApp() override = default;

 protected:
  DECLARE_MESSAGE_MAP()

 public:
  BOOL InitInstance() override;

  // GDI+ runs for the life of the process: the token is never handed back.
  ULONG_PTR m_gdiplusToken = 0;
};

BEGIN_MESSAGE_MAP(CQuillonApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CQuillonApp::CQuillonApp() : CWinApp(nullptr) {
  // Restart support alone: no application recovery, autosave or reopening of files.
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

// The one application object.
CQuillonApp theApp;

BOOL CQuillonApp::InitInstance() {
  INITCOMMONCONTROLSEX initControls;
  initControls.dwSize = sizeof(initControls);
  initControls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&initControls);

  CWinApp::InitInstance();

  AfxEnableControlContainer();

  CShellManager* pShellManager = new (std::nothrow) CShellManager;

  SetRegistryKey(TEXT("Local AppWizard-Generated Applications"));

  // A one-time request: turns the display on and restarts its idle count.
  SetThreadExecutionState(ES_DISPLAY_REQUIRED);

  Gdiplus::GdiplusStartupInput gdiplusStartupInput;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusStartupInput, nullptr);

  // Another copy holds the mutex: this one ends silently. The test fails open: a create that
  // fails for another reason still shows the popup, with no mutex held.
  HANDLE existing = OpenMutexW(0, FALSE, kInstanceMutexName);
  if (existing != nullptr) {
    CloseHandle(existing);
  } else {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(mutex);
    } else {
      CBkDlg popup;
      popup.DoModal();
      // Released before the popup object goes, so a copy started now shows a new popup.
      if (mutex != nullptr) CloseHandle(mutex);
    }
  }

  if (pShellManager != nullptr) {
    delete pShellManager;
  }

  // No message loop: the framework runs its exit processing and the program ends.
  return FALSE;
}
