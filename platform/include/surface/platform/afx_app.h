// MFC stand-in: CWinApp, the application object, and the program entry. The one static
// application object registers itself when constructed; the entry (AfxWinMain) runs its
// InitInstance and then either the message loop or, when initialisation answers FALSE, the exit
// processing alone.
#pragma once

#include <string>

#include "platform/afx_thread.h"

// Restart-manager support bits of CWinApp::m_dwRestartManagerSupportFlags.
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RECOVERY = 0x02;
constexpr DWORD AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART = 0x04;
constexpr DWORD AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL = 0x08;
constexpr DWORD AFX_RESTART_MANAGER_REOPEN_PREVIOUS_FILES = 0x10;
constexpr DWORD AFX_RESTART_MANAGER_RESTORE_AUTOSAVED_FILES = 0x20;

// The framework's Help command.
constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // Registers this object as the application. A null name means the executable's file name.
  explicit CWinApp(LPCWSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszRegistryKey = nullptr;
  LPCWSTR m_pszProfileName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPWSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 0;
  DWORD m_dwRestartManagerSupportFlags = 0;

  // Framework initialisation: registers the process for restart when the flags ask for it.
  BOOL InitInstance() override;
  int ExitInstance() override;

  // Profile settings go under HKEY_CURRENT_USER\Software\<key>\<application name>.
  void SetRegistryKey(LPCWSTR lpszRegistryKey);

  // Answers from m_dwRestartManagerSupportFlags.
  virtual BOOL SupportsRestartManager() const;
  virtual BOOL SupportsApplicationRecovery() const;
  virtual BOOL SupportsAutosaveAtRestart() const;
  virtual BOOL SupportsAutosaveAtInterval() const;
  virtual BOOL ReopenPreviousFilesAtRestart() const;
  virtual BOOL RestoreAutosavedFilesAtRestart() const;

  // The Help command; the stand-in has no help viewer, so it shows nothing.
  void OnHelp();

  // Start-up of the entry: instance handle, command line, show command and the default name.
  void InitFromEntry(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow);

 private:
  std::basic_string<WCHAR> m_appName;
  std::basic_string<WCHAR> m_registryKey;
  std::basic_string<WCHAR> m_profileName;

  DECLARE_MESSAGE_MAP()
};

// The application object, or null before it is constructed.
CWinApp* AfxGetApp();
// The application's instance handle.
HINSTANCE AfxGetInstanceHandle();
// The module whose resources (dialog templates, bitmaps) the framework loads.
HINSTANCE AfxGetResourceHandle();

// The framework's entry: initialises the application object, calls its InitInstance, and
// answers ExitInstance when that is FALSE, otherwise Run. -1 when there is no application
// object.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
