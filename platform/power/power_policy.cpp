// GetCurrentPowerPolicies: the power button's actions of the host's current policy.
#include <cstring>

#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"

namespace {

// The revision the structures are filled in.
constexpr ULONG kPolicyRevision = 1;

POWER_ACTION_POLICY ActionPolicy(POWER_ACTION action) {
  return POWER_ACTION_POLICY{action, 0, 0};
}

}  // namespace

BOOLEAN GetCurrentPowerPolicies(PGLOBAL_POWER_POLICY pGlobalPowerPolicy,
                                PPOWER_POLICY pPowerPolicy) {
  if (pGlobalPowerPolicy != nullptr) std::memset(pGlobalPowerPolicy, 0, sizeof *pGlobalPowerPolicy);
  if (pPowerPolicy != nullptr) std::memset(pPowerPolicy, 0, sizeof *pPowerPolicy);
  std::optional<platform::PowerButtonPolicy> buttons = platform::CurrentHost().PowerButtonActions();
  if (!buttons) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  if (pGlobalPowerPolicy != nullptr) {
    pGlobalPowerPolicy->user.Revision = kPolicyRevision;
    pGlobalPowerPolicy->user.PowerButtonAc = ActionPolicy(buttons->onMains);
    pGlobalPowerPolicy->user.PowerButtonDc = ActionPolicy(buttons->onBattery);
    pGlobalPowerPolicy->mach.Revision = kPolicyRevision;
  }
  if (pPowerPolicy != nullptr) {
    pPowerPolicy->user.Revision = kPolicyRevision;
    pPowerPolicy->mach.Revision = kPolicyRevision;
  }
  return TRUE;
}
