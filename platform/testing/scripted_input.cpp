// The scripted host's display side: the test's script of input, clock moves and callbacks,
// run one step each time the message loop finds its queue empty.
#include <cstdio>
#include <cstdlib>

#include "platform/scripted_host.h"

namespace platform {

ScriptedHost& ScriptedHost::Inject(InputEvent::Kind kind, UINT key, int button, int x, int y) {
  Step step{Step::Kind::kInput, InputEvent{kind, key, button, POINT{x, y}}, 0, nullptr};
  m_script.push_back(step);
  return *this;
}

ScriptedHost& ScriptedHost::Placed(HWND window, int x, int y) {
  Inject(InputEvent::Kind::kPlaced, 0, 0, x, y);
  m_script.back().input.window = window;
  return *this;
}

ScriptedHost& ScriptedHost::KeyDown(UINT vk) {
  return Inject(InputEvent::Kind::kKeyDown, vk, 0, 0, 0);
}

ScriptedHost& ScriptedHost::KeyUp(UINT vk) {
  return Inject(InputEvent::Kind::kKeyUp, vk, 0, 0, 0);
}

ScriptedHost& ScriptedHost::Key(UINT vk) {
  return KeyDown(vk).KeyUp(vk);
}

ScriptedHost& ScriptedHost::MoveTo(int x, int y) {
  return Inject(InputEvent::Kind::kPointerMove, 0, 0, x, y);
}

ScriptedHost& ScriptedHost::Press(int x, int y, int button) {
  return Inject(InputEvent::Kind::kButtonDown, 0, button, x, y);
}

ScriptedHost& ScriptedHost::Release(int x, int y, int button) {
  return Inject(InputEvent::Kind::kButtonUp, 0, button, x, y);
}

ScriptedHost& ScriptedHost::Click(int x, int y) {
  return Press(x, y).Release(x, y);
}

ScriptedHost& ScriptedHost::DoubleClick(int x, int y) {
  return Click(x, y).Click(x, y);
}

ScriptedHost& ScriptedHost::AdvanceToNextTimer() {
  m_script.push_back(Step{Step::Kind::kAdvanceToTimer, {}, 0, nullptr});
  return *this;
}

ScriptedHost& ScriptedHost::Advance(std::uint64_t ms) {
  m_script.push_back(Step{Step::Kind::kAdvance, {}, ms, nullptr});
  return *this;
}

ScriptedHost& ScriptedHost::Then(std::function<void()> step) {
  m_script.push_back(Step{Step::Kind::kCall, {}, 0, std::move(step)});
  return *this;
}

void ScriptedHost::ScriptError(const std::string& message) {
  if (onScriptError) {
    onScriptError(message);
  } else {
    scriptErrors.push_back(message);
  }
}

std::vector<InputEvent> ScriptedHost::RunScriptStep(std::optional<std::uint64_t> timeoutMs) {
  if (m_script.empty()) {
    // A loop that keeps waiting after being told to quit would spin for ever: stop the test
    // process loudly instead.
    if (++m_exhaustedWaits > 1000) {
      std::fprintf(stderr, "scripted host: the message loop keeps waiting after its script\n");
      std::abort();
    }
    ScriptError("the message loop waits for input, but the script is exhausted");
    return {InputEvent{InputEvent::Kind::kQuit, 0, 0, POINT{0, 0}}};
  }
  Step step = std::move(m_script.front());
  m_script.pop_front();
  switch (step.kind) {
    case Step::Kind::kInput:
      return {step.input};
    case Step::Kind::kAdvanceToTimer:
      if (!timeoutMs.has_value()) {
        ScriptError("the script waits for a timer, but no timer is set");
        return {InputEvent{InputEvent::Kind::kQuit, 0, 0, POINT{0, 0}}};
      }
      nowMs += *timeoutMs;
      return {};
    case Step::Kind::kAdvance:
      nowMs += step.ms;
      return {};
    case Step::Kind::kCall:
      step.call();
      return {};
  }
  return {};
}

}  // namespace platform
