// MFC stand-in: CWinApp (registration of the one application object, framework initialisation
// with the restart registration, the registry key) and the program entry AfxWinMain.
#include "mfc/app_host.h"
#include "platform/afx_app.h"
#include "platform/afx_wnd.h"

namespace {

CWinApp* g_app = nullptr;

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR lpszAppName) {
  if (lpszAppName != nullptr) {
    m_appName = lpszAppName;
    m_pszAppName = m_appName.c_str();
  }
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::InitFromEntry(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow) {
  m_hInstance = hInstance;
  m_lpCmdLine = lpCmdLine;
  m_nCmdShow = nCmdShow;
  if (m_pszAppName == nullptr) {
    m_appName = afx::ExecutableName();
    m_pszAppName = m_appName.c_str();
  }
}

BOOL CWinApp::InitInstance() {
  // Restart registration comes with either restart or recovery support.
  if (SupportsRestartManager() || SupportsApplicationRecovery()) {
    afx::RegisterForRestart(SupportsApplicationRecovery() != FALSE);
  }
  return TRUE;
}

int CWinApp::ExitInstance() {
  return CWinThread::ExitInstance();
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey) {
  if (lpszRegistryKey == nullptr) return;
  m_registryKey = lpszRegistryKey;
  m_pszRegistryKey = m_registryKey.c_str();
  // The profile's name is the application's name, kept as a copy of its own.
  m_profileName =
      m_pszAppName != nullptr ? std::basic_string<WCHAR>(m_pszAppName) : std::basic_string<WCHAR>();
  m_pszProfileName = m_profileName.c_str();
}

BOOL CWinApp::SupportsRestartManager() const {
  return (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART) != 0;
}
BOOL CWinApp::SupportsApplicationRecovery() const {
  return (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RECOVERY) != 0;
}
BOOL CWinApp::SupportsAutosaveAtRestart() const {
  return (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART) != 0;
}
BOOL CWinApp::SupportsAutosaveAtInterval() const {
  return (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL) != 0;
}
BOOL CWinApp::ReopenPreviousFilesAtRestart() const {
  return (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_REOPEN_PREVIOUS_FILES) != 0;
}
BOOL CWinApp::RestoreAutosavedFilesAtRestart() const {
  return (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_RESTORE_AUTOSAVED_FILES) != 0;
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() {
  return g_app;
}

HINSTANCE AfxGetInstanceHandle() {
  return g_app != nullptr ? g_app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle() {
  return AfxGetInstanceHandle();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->InitFromEntry(hInstance, lpCmdLine, nCmdShow);
  if (!app->InitInstance()) {
    // A main window made before initialisation failed does not outlive it.
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
