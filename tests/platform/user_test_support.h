// Test support for the window system: a message recorder (windows of the "Recorder" class log
// what they receive as readable lines, with step marks between the steps of a test), message
// names, and a fixture that installs a scripted host whose script errors fail the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace user_test {

std::string MessageName(UINT msg);

// What recorder windows have received, one line each: "<window> <message> <details>".
class MessageLog {
 public:
  static MessageLog& Get();
  void Clear() { m_lines.clear(); }
  void Add(const std::string& line) { m_lines.push_back(line); }
  // A separator line, so an expected list shows which step caused what.
  void Mark(const std::string& step) { m_lines.push_back("-- " + step); }
  const std::vector<std::string>& Lines() const { return m_lines; }
  // The lines of the given messages only (and the marks).
  std::vector<std::string> Only(std::set<UINT> messages) const;

  // Names of windows for the lines; windows without a name show as their handle.
  void Name(HWND hwnd, const std::string& name) { m_names[hwnd] = name; }
  std::string NameOf(HWND hwnd) const;
  std::string Describe(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const;

 private:
  std::vector<std::string> m_lines;
  std::vector<UINT> m_messages;
  std::map<HWND, std::string> m_names;
};

// Behaviour of one recorder window: return true with *result set to answer a message
// yourself; false passes it to DefWindowProcW.
using Behaviour = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetBehaviour(HWND hwnd, Behaviour behaviour);

// Recorder classes: "Recorder" (no class styles) and "RecorderDbl" (CS_DBLCLKS).
void RegisterRecorderClasses();
LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Creates a recorder window with a name.
HWND MakeWindow(const std::string& name, DWORD style, int x, int y, int w, int h,
                HWND parent = nullptr, int id = 0, DWORD exStyle = 0,
                const char16_t* cls = u"Recorder");

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  MessageLog& Log() { return MessageLog::Get(); }
  // Runs the message loop until WM_QUIT; the script is expected to end it with PostQuit.
  int RunLoop();
  // Adds a final step that posts WM_QUIT, then runs the loop.
  int RunScript();
  // Dispatches everything waiting now (posted, input, paint, due timers) without the host.
  void Drain();

  platform::ScriptedHost host;

 private:
  std::unique_ptr<platform::ScopedHost> m_scoped;
};

}  // namespace user_test
