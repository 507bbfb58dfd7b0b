// MFC stand-in: CCmdTarget, the root of every class with a message map, and command routing
// through the map chain.
#pragma once

#include "platform/afx_msgmap.h"
#include "platform/afx_object.h"

// Filled by OnCmdMsg, instead of calling the handler, when the caller only asks who would
// handle a command.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;

  // Routes a command (nCode the notification code, CN_COMMAND for a plain command) to the
  // first entry of this object's map chain for that code and id. TRUE when an entry was found.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Calls the first handler of this object's map chain for a window message (not a command);
  // TRUE with the handler's result in *pResult when one was found.
  BOOL DispatchMapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};
