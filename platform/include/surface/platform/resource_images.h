// Images loaded from module resources: LoadBitmapW (an RT_BITMAP resource, a device-independent
// bitmap without file header, into a GDI bitmap) and LoadIconW / DestroyIcon (an RT_GROUP_ICON
// resource and the RT_ICON image it names that fits the system icon size best).
#pragma once

#include "platform/kernel_resources.h"
#include "platform/win_types.h"

// Null when the resource is missing or its header does not agree with its data; the last
// error is then ERROR_RESOURCE_NAME_NOT_FOUND or ERROR_INVALID_DATA.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// An icon handle shared per resource (loading the same group twice gives the same handle),
// valid for the life of the process, as icons from LoadIcon are on the platform.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// An icon made by the loaders above is shared and stays; DestroyIcon answers TRUE for it.
BOOL DestroyIcon(HICON icon);

// The system icon sizes the loader picks for.
constexpr int kSystemIconSize = 32;
