// The Linux host's watch of the power status while the process has a top-level window: UPower
// on the system bus when it answers (its connection joins the message loop's wait, so a change
// wakes an idle loop at once), else the power-supply files, read again at most once a second,
// and no later than two seconds after the last reading.
// The connection is made when the first window appears, not at start-up, and is bounded as
// logind's questions are; UPower that does not answer then is not asked again, nor is a bus on
// which logind's question already ran out of time.
#include <utility>

#include "linux/host.h"

namespace platform {
namespace {

// How often the files are worth reading again when nothing tells of a change.
constexpr std::uint64_t kPowerFileRecheckMs = 1000;

}  // namespace

void LinuxHost::StartPowerWatch() {
  if (m_upower == nullptr && !m_upowerRefused && m_systemBus) {
    m_upower = UPowerWatch::Connect(*m_systemBus, m_systemBusLiveness);
    m_upowerRefused = m_upower == nullptr;
  }
  m_powerReadMs = NowMs();
}

void LinuxHost::StopPowerWatch() {
  m_upower.reset();
}

void LinuxHost::DropUPower() {
  m_upower.reset();
  m_upowerRefused = true;
  m_powerReadMs = 0;  // the files are read at once
}

PowerWakeSources LinuxHost::PowerWake() {
  if (m_upower != nullptr) {
    // What the bus already holds is taken in first: the descriptor tells only of what is new.
    if (m_upower->Process()) {
      return {m_upower->Fd(),
              m_upower->HasChange() ? std::optional<std::uint64_t>(0) : std::nullopt};
    }
    DropUPower();
  }
  const std::uint64_t now = NowMs();
  const std::uint64_t due = m_powerReadMs + kPowerFileRecheckMs;
  // A window timer due within another period reads them instead (PowerStatusMayHaveChanged
  // looks after every wait), so a program with a timer of its own is not woken for them.
  return {-1, due > now ? due - now : 0, kPowerFileRecheckMs};
}

bool LinuxHost::PowerStatusMayHaveChanged() {
  if (m_upower != nullptr) {
    if (m_upower->Process()) return m_upower->TakeChange();
    DropUPower();
  }
  const std::uint64_t now = NowMs();
  if (now < m_powerReadMs + kPowerFileRecheckMs) return false;
  m_powerReadMs = now;
  return true;
}

}  // namespace platform
