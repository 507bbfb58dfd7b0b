// A private X server for one benchmark: Xvfb on a free display (-displayfd) with a black
// desktop, optionally the compositing manager `xcompmgr -n`, and this process's connection to
// it. The programs end with the object.
#pragma once

#include <memory>
#include <string>

#include "demo/child_process.h"

struct _XDisplay;

namespace bench {

class XvfbServer {
 public:
  explicit XvfbServer(bool compositor);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Empty when the server (and the compositor, when asked for) runs; otherwise why not.
  const std::string& Error() const { return m_error; }
  // The DISPLAY value of the server, such as ":3".
  const std::string& Name() const { return m_name; }
  _XDisplay* Connection() const { return m_display; }

 private:
  void Start();

  std::string m_error;
  std::string m_name;
  std::unique_ptr<demo::ChildProcess> m_server;
  std::unique_ptr<demo::ChildProcess> m_compositor;
  _XDisplay* m_display = nullptr;
};

}  // namespace bench
