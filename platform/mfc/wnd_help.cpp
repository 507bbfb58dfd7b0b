// MFC stand-in: CWnd::WinHelp. No help viewer exists on this platform: the request is reported
// as an effect of the host, not carried out.
#include "platform/afx_wnd.h"
#include "platform/host.h"

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  platform::CurrentHost().Perform({"WinHelp", {dwData, nCmd}});
}
