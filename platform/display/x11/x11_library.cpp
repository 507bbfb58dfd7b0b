// Loading the X client libraries by their sonames and resolving the functions the display calls.
#include "display/x11/x11_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>

namespace platform::x11 {
namespace {

// libX11 with the extensions' libraries and xcb; each function is looked for in them in turn.
constexpr const char* kLibraries[] = {"libX11.so.6",    "libXext.so.6",     "libXfixes.so.3",
                                      "libXrandr.so.2", "libXinerama.so.1", "libX11-xcb.so.1",
                                      "libxcb.so.1"};
constexpr std::size_t kLibraryCount = sizeof kLibraries / sizeof kLibraries[0];

void* Find(void* const (&handles)[kLibraryCount], const char* name) {
  for (void* handle : handles) {
    if (void* function = dlsym(handle, name)) return function;
  }
  std::fprintf(stderr, "X client libraries: %s not found\n", name);
  return nullptr;
}

void CloseAll(void* const (&handles)[kLibraryCount]) {
  for (void* handle : handles) {
    if (handle != nullptr) dlclose(handle);
  }
}

std::unique_ptr<X11Library> Load() {
  // Once complete, they stay loaded for the process, as linked libraries would.
  void* handles[kLibraryCount] = {};
  for (std::size_t i = 0; i < kLibraryCount; ++i) {
    handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      std::fprintf(stderr, "X client libraries: %s\n", dlerror());
      CloseAll(handles);
      return nullptr;
    }
  }
  auto functions = std::make_unique<X11Library>();
  bool complete = true;
#define PLATFORM_X11_RESOLVE(name)                                                     \
  functions->name = reinterpret_cast<decltype(functions->name)>(Find(handles, #name)); \
  complete = complete && functions->name != nullptr;
  PLATFORM_X11_FUNCTIONS(PLATFORM_X11_RESOLVE)
#undef PLATFORM_X11_RESOLVE
  if (complete) return functions;
  CloseAll(handles);
  return nullptr;
}

}  // namespace

const X11Library* LoadX11Library() {
  // Never freed: the connection's last calls may come as the process ends.
  static const X11Library* const functions = Load().release();
  return functions;
}

}  // namespace platform::x11
