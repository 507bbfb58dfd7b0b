// Loading the script processor's libraries by their sonames (the ones the development packages'
// headers describe) and resolving the functions the platform calls.
#include "gdi/script_library.h"

#include <dlfcn.h>

#include <memory>

namespace platform::gdi {
namespace {

// Resolves the function `name` of `library` into `function`; false when it is missing.
template <typename Function>
bool Resolve(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

std::unique_ptr<ScriptLibrary> Load() {
  // The libraries stay loaded for the process: shapers and runs made with them live in caches
  // until it ends.
  void* harfbuzz = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
  void* fribidi = dlopen("libfribidi.so.0", RTLD_NOW | RTLD_LOCAL);
  auto functions = std::make_unique<ScriptLibrary>();
  bool complete = harfbuzz != nullptr && fribidi != nullptr;
#define PLATFORM_RESOLVE_HARFBUZZ(name) \
  complete = complete && Resolve(harfbuzz, #name, &functions->name);
#define PLATFORM_RESOLVE_FRIBIDI(name) \
  complete = complete && Resolve(fribidi, #name, &functions->name);
  PLATFORM_HARFBUZZ_FUNCTIONS(PLATFORM_RESOLVE_HARFBUZZ)
  PLATFORM_FRIBIDI_FUNCTIONS(PLATFORM_RESOLVE_FRIBIDI)
#undef PLATFORM_RESOLVE_HARFBUZZ
#undef PLATFORM_RESOLVE_FRIBIDI
  if (complete) return functions;
  if (harfbuzz != nullptr) dlclose(harfbuzz);
  if (fribidi != nullptr) dlclose(fribidi);
  return nullptr;
}

}  // namespace

const ScriptLibrary* LoadScriptLibrary() {
  // Never freed: faces release their shapers through it as the process ends.
  static const ScriptLibrary* const functions = Load().release();
  return functions;
}

}  // namespace platform::gdi
