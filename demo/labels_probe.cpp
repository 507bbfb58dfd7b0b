// Prints the option dialog's texts as LoadLabels finds them on this machine (or on the fake
// machine that PLATFORM_ROOT names), in UTF-8.
#include <cstdio>
#include <string>

#include "kernel/utf.h"
#include "popup/LabelSet.h"

namespace {

void PrintLine(const char* label, std::u16string_view text) {
  std::printf("%-20s %s\n", label, platform::Utf16ToUtf8(text).c_str());
}

}  // namespace

int main() {
  LabelSet labels;
  LoadLabels(labels);
  std::printf("%-20s 0x%04x\n", "Interface language", GetUserDefaultUILanguage());
  PrintLine("Installation folder", g_installPath);
  PrintLine("Question", labels.m_msgText);
  PrintLine("Sleep", labels.m_sleepText);
  PrintLine("Sleep (Snapwake on)", labels.m_sleepSnapwakeText);
  PrintLine("Hibernate", labels.m_hibernateText);
  PrintLine("Shut down", labels.m_shutDownText);
  PrintLine("Do nothing", labels.m_doNothingText);
  return 0;
}
