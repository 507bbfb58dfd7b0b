// Prints what the platform stand-in sees of this machine through the Linux host.
#include <cstdio>

#include "platform/host.h"

int main() {
  platform::Host& host = platform::CurrentHost();
  auto ac = host.AcLineStatus();
  auto policy = host.PowerButtonActions();
  std::printf("File root:            %s\n", host.FileRoot().c_str());
  std::printf("AC line status:       %d\n", ac ? *ac : -1);
  if (policy) {
    std::printf("Power button action:  mains %d, battery %d\n", policy->onMains, policy->onBattery);
  } else {
    std::printf("Power button action:  (policy unreadable)\n");
  }
  std::printf("Interface language:   0x%04x\n", host.UiLanguage());
  return 0;
}
