// A borderless window whose whole appearance is a PNG picture with per-pixel alpha, handed to
// the system as a finished 32-bit image (a layered window). Its controls live on a foreground
// dialog that it creates while its own window is created and keeps laid exactly over itself.
// It centres itself in the work area, drags with the left button, never erases its background,
// and releases the foreground dialog and the picture when its window is destroyed. The picture
// and the layout over it are made for 96 dpi: on a screen of another system dpi the picture is
// drawn larger by dpi / 96, and the foreground dialog is handed the same dpi for its layout.
#pragma once

#include <vector>

#include "platform/gdiplus.h"
#include "platform/mfc.h"
#include "platform/user_layered.h"
#include "ui/COverlayItem.h"
#include "ui/IRenderListener.h"

class CStandardDialog;

class CTranslucentDialog : public CDialog, public IRenderListener {
 public:
  // The dialog template the backdrop is built on, and its picture.
  static constexpr UINT kTemplateId = 103;
  static constexpr UINT kPictureResourceId = 136;

  // Built on template 103 without a parent; decodes PNG resource 136 (GDI+ must be running).
  CTranslucentDialog();
  ~CTranslucentDialog() override;

  // Blend handed to UpdateLayeredWindow, set at initialisation.
  BLENDFUNCTION m_blend{};
  // The picture; its size is the window's size. Owned; null when it could not be made.
  Gdiplus::Image* m_image = nullptr;
  // The left button drags the window.
  bool m_dragEnabled = true;
  // Centre the window in the work area when it is created.
  bool m_centerOnCreate = true;
  // The system dpi, taken once at construction.
  int m_dpi = USER_DEFAULT_SCREEN_DPI;
  // The foreground dialog, owned, made by MakeForegroundDialog.
  CStandardDialog* m_foreground = nullptr;
  // Drawn over the picture in list order at each repaint; the items are not owned.
  std::vector<COverlayItem*> m_overlays;

  // A newly allocated foreground dialog, constructed with its template id and this dialog as
  // parent but not yet created; or null. The backdrop takes ownership.
  virtual CStandardDialog* MakeForegroundDialog() = 0;
  // Called at initialisation after the blend is set and before the first repaint.
  virtual void PrepareContent() = 0;

  // Decodes the program's PNG resource with this id into a GDI+ image that does not depend on
  // the resource bytes afterwards. Null when the resource is missing or no image object could
  // be made; a failed decode gives an image whose status tells why (size 0 x 0).
  static Gdiplus::Image* LoadPngResource(UINT nID);
  // The display's resolution (LOGPIXELSY of the screen's DC); 96 when it cannot be read.
  static int SystemDpi();

  // Composes the picture (and the overlays) and presents it with UpdateLayeredWindow.
  void RepaintLayered();
  void RequestRepaint(void* pSource) override;

  BOOL OnInitDialog() override;

  int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  void OnMove(int x, int y);
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnDestroy();

 private:
  // The picture's size at m_dpi; 0 x 0 without a picture.
  int ImageWidth() const;
  int ImageHeight() const;

  DECLARE_MESSAGE_MAP()
};
