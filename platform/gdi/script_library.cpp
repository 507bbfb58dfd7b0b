// Loading the script processor's libraries by their sonames (the ones the development packages'
// headers describe) and resolving the functions the platform calls.
#include "gdi/script_library.h"

#include <memory>

#include "kernel/late_libraries.h"

namespace platform::gdi {
namespace {

std::unique_ptr<ScriptLibrary> Load() {
  LateLibraries libraries({"libharfbuzz.so.0", "libfribidi.so.0"});
  if (!libraries.Opened()) return nullptr;
  auto functions = std::make_unique<ScriptLibrary>();
  bool complete = true;
#define PLATFORM_RESOLVE_SCRIPT_FUNCTION(name) \
  complete = libraries.Resolve(#name, &functions->name) && complete;
  PLATFORM_HARFBUZZ_FUNCTIONS(PLATFORM_RESOLVE_SCRIPT_FUNCTION)
  PLATFORM_FRIBIDI_FUNCTIONS(PLATFORM_RESOLVE_SCRIPT_FUNCTION)
#undef PLATFORM_RESOLVE_SCRIPT_FUNCTION
  if (!complete) return nullptr;
  // The libraries stay loaded for the process: shapers and runs made with them live in caches
  // until it ends.
  libraries.Keep();
  return functions;
}

}  // namespace

const ScriptLibrary* LoadScriptLibrary() {
  // Never freed: faces release their shapers through it as the process ends.
  static const ScriptLibrary* const functions = Load().release();
  return functions;
}

}  // namespace platform::gdi
