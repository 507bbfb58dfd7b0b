// Keysyms to virtual keys: letters and digits map to their upper-case characters, as virtual
// keys do; the named keys through a table. Keysym values are X's own (X11/keysymdef.h).
#include "display/x11/keys.h"

#include <X11/keysym.h>

#include "platform/virtual_keys.h"

namespace platform {

UINT VirtualKeyOfKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>('0' + (keysym - XK_0));
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
  static const struct {
    unsigned long keysym;
    UINT vk;
  } kNamed[] = {
      {XK_Left, VK_LEFT},         {XK_Right, VK_RIGHT},      {XK_Up, VK_UP},
      {XK_Down, VK_DOWN},         {XK_KP_Left, VK_LEFT},     {XK_KP_Right, VK_RIGHT},
      {XK_KP_Up, VK_UP},          {XK_KP_Down, VK_DOWN},     {XK_Home, VK_HOME},
      {XK_End, VK_END},           {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
      {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},    {XK_space, VK_SPACE},
      {XK_BackSpace, VK_BACK},    {XK_Delete, VK_DELETE},    {XK_Insert, VK_INSERT},
      {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL},
      {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},
  };
  for (const auto& k : kNamed) {
    if (k.keysym == keysym) return k.vk;
  }
  return 0;
}

}  // namespace platform
