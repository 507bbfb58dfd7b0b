// The Win32 surface of the platform stand-in: what the system includes in place of <windows.h>.
// Each area keeps its declarations in a header of its own.
#pragma once

#include "platform/advapi_registry.h"
#include "platform/com_stream.h"
#include "platform/gdi.h"
#include "platform/kernel_global.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_locale.h"
#include "platform/kernel_profile.h"
#include "platform/kernel_resources.h"
#include "platform/resource_images.h"
#include "platform/user_controls.h"
#include "platform/user_dialog.h"
#include "platform/user_hooks.h"
#include "platform/user_input.h"
#include "platform/user_message.h"
#include "platform/user_metrics.h"
#include "platform/user_rect.h"
#include "platform/user_window.h"
#include "platform/win_types.h"
