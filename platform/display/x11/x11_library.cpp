// Loading the X client libraries by their sonames and resolving the functions the display calls.
#include "display/x11/x11_library.h"

#include <cstdio>
#include <memory>

#include "kernel/late_libraries.h"

namespace platform::x11 {
namespace {

std::unique_ptr<X11Library> Load() {
  // libX11 with the extensions' libraries and xcb; each function is looked for in them in turn.
  LateLibraries libraries({"libX11.so.6", "libXext.so.6", "libXfixes.so.3", "libXrandr.so.2",
                           "libXinerama.so.1", "libX11-xcb.so.1", "libxcb.so.1"});
  if (!libraries.Opened()) {
    std::fprintf(stderr, "X client libraries: %s\n", libraries.Error().c_str());
    return nullptr;
  }
  auto functions = std::make_unique<X11Library>();
  bool complete = true;
#define PLATFORM_X11_RESOLVE(name)                                     \
  if (!libraries.Resolve(#name, &functions->name)) {                   \
    std::fprintf(stderr, "X client libraries: %s not found\n", #name); \
    complete = false;                                                  \
  }
  PLATFORM_X11_FUNCTIONS(PLATFORM_X11_RESOLVE)
#undef PLATFORM_X11_RESOLVE
  if (!complete) return nullptr;
  // They stay loaded for the process, as linked libraries would.
  libraries.Keep();
  return functions;
}

}  // namespace

const X11Library* LoadX11Library() {
  // Never freed: the connection's last calls may come as the process ends.
  static const X11Library* const functions = Load().release();
  return functions;
}

}  // namespace platform::x11
