// The agent's command line.
#pragma once

#include <optional>
#include <string>

namespace powerkey {

struct Options {
  bool help = false;        // --help: print the usage and end
  bool check = false;       // --check: say what would be done and what stands in the way
  bool reportOnly = false;  // --report-only: quillon only reports the chosen action
  bool sleepKey = false;    // --sleep-key: XF86Sleep starts the popup as well
  std::string quillon;      // --quillon PATH; else the quillon installed beside the agent
};

// The options, or none (with the reason in *error) for a command line it does not take.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);

// The usage text.
const char* Usage();

}  // namespace powerkey
