// The six texts of the option dialog (its question and button labels) and LoadLabels, which
// fills them from the language file of the installation folder, chosen by the user's interface
// language, with built-in English defaults.
#pragma once

#include <string>

#include "platform/win32.h"

struct LabelSet {
  WCHAR m_msgText[256] = {};
  WCHAR m_sleepText[64] = {};
  // The Sleep label with the Snapwake suffix, shown while the firmware's fast resume is on.
  std::basic_string<WCHAR> m_sleepSnapwakeText;
  WCHAR m_hibernateText[64] = {};
  WCHAR m_shutDownText[64] = {};
  WCHAR m_doNothingText[64] = {};
};

// The installation folder as read from the registry (at most 129 units and a terminator);
// empty until LoadLabels has read it.
extern WCHAR g_installPath[130];

// Fills every text of `labels` once: from "lan.inf" in the installation folder where the
// registry names one and the file has the texts, from the English defaults otherwise. Never
// fails and never writes the registry or the file.
void LoadLabels(LabelSet& labels);
