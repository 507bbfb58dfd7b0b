// Ferrule: the install-time setting tool. It has no window; its whole work is done while the
// application object initialises: it opens the ACPI control device, asks the firmware to set
// device 0x00020021 to 1 with the "DEVS" method, closes the device, and answers FALSE so that
// the framework ends the program without a message loop. Nothing is shown and no failure is
// reported.
#include <new>

#include "acpi/acpi_access.h"
#include "platform/mfc.h"

constexpr DWORD kFerruleDeviceId = 0x00020021;
constexpr DWORD kFerruleDeviceValue = 1;

class CFerruleApp : public CWinApp {
 public:
  CFerruleApp();
  ~CFerruleApp() override = default;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFerruleApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CFerruleApp::CFerruleApp() {
  // Restart support alone: no application recovery, autosave or reopening of files.
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

// The one application object.
CFerruleApp theApp;

BOOL CFerruleApp::InitInstance() {
  INITCOMMONCONTROLSEX initControls;
  initControls.dwSize = sizeof(initControls);
  initControls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&initControls);

  CWinApp::InitInstance();

  AfxEnableControlContainer();

  CShellManager* pShellManager = new (std::nothrow) CShellManager;

  SetRegistryKey(TEXT("Local AppWizard-Generated Applications"));

  // Neither the open, the call nor the close is examined: without the driver, or on a device
  // that is not WMI-mapped, the call fails by its guard and nothing is sent.
  AcpiOpen(nullptr);
  DWORD result = 0;
  AcpiSetDeviceValue(kFerruleDeviceId, kFerruleDeviceValue, &result);
  AcpiClose();

  if (pShellManager != nullptr) {
    delete pShellManager;
  }

  // No message loop: the framework runs its exit processing and the program ends.
  return FALSE;
}
