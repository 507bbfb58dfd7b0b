// Quillon's resources as linked into the program: the generated table, registered for the
// program module (platform::ProgramModuleHandle) by a static object before main runs, so
// FindResourceW(nullptr or AfxGetInstanceHandle(), ...) finds them. Link the object library
// quillon_resources (its objects are always kept, so the registration always runs).
#pragma once

#include <span>

#include "platform/kernel_resources.h"
#include "resource.h"

namespace quillon_res {

// Every resource of the program, in registration order.
std::span<const platform::ResourceEntry> Entries();

}  // namespace quillon_res
