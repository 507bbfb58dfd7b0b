// The dialog manager's private parts: parsed dialog templates, the per-dialog state kept with
// the window, and the helpers shared by dialog creation and navigation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/user_dialog.h"
#include "user/windows.h"

namespace platform::user {

// A class or text field of a template: a string, or an ordinal (the "0xFFFF, id" form).
struct NameOrOrdinal {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string name;
};

struct DialogItem {
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrOrdinal windowClass;
  NameOrOrdinal text;
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::u16string caption;
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string faceName;
  std::vector<DialogItem> items;
};

// Reads a DLGTEMPLATEEX or DLGTEMPLATE of `size` bytes. Every field is read within the size;
// a template that runs past it, or names an impossible count, fails.
bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate* out);

// The font a template names, at its point size and the display's dpi; null for a template
// without a font.
HFONT CreateTemplateFont(const DialogTemplate& t);

// The dialog units of a template font: the average character width and the cell height in
// pixels of the font named in the template at the display's dpi (see dialog_template.cpp).
struct BaseUnits {
  int x = 8;
  int y = 16;
};
BaseUnits TemplateBaseUnits(const DialogTemplate& t);
// value * numerator / denominator, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator);

// What the dialog manager keeps for each dialog window.
class DialogState : public WindowExtension {
 public:
  ~DialogState() override;
  BaseUnits units;
  int defId = 0;
  HWND savedFocus = nullptr;
  HFONT font = nullptr;  // owned
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // the owner a modal dialog disabled, enabled again at its end
};

// The state of a dialog window; made here on the first look-up for a window of a dialog class
// (or the window a template is being made into), null for any other window.
DialogState* GetOrMakeDialogState(HWND dialog);
bool IsDialogWindow(HWND hwnd);

// Dialog navigation (dialog_navigation.cpp).
LRESULT NextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam);
void SetDefaultId(HWND dialog, int id);
void RestoreDialogFocus(HWND dialog);
void SaveDialogFocus(HWND dialog);

}  // namespace platform::user
