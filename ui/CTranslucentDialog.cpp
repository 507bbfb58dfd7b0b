// The translucent backdrop: decodes its PNG picture at construction, creates and carries the
// foreground dialog while its own window is created, follows moves and sizes with it, drags on
// a left-button press, and presents the picture as a layered window with per-pixel alpha.
#include "ui/CTranslucentDialog.h"

#include <cstring>

#include "ui/CStandardDialog.h"

BEGIN_MESSAGE_MAP(CTranslucentDialog, CDialog)
ON_WM_CREATE()
ON_WM_MOVE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// SC_MOVE with the caption hit code: the system move loop as if the caption were dragged.
constexpr WPARAM kDragMove = SC_MOVE | static_cast<WPARAM>(HTCAPTION);

}  // namespace

CTranslucentDialog::CTranslucentDialog()
    : CDialog(kTemplateId, nullptr),
      m_image(LoadPngResource(kPictureResourceId)),
      m_dpi(SystemDpi()) {}

int CTranslucentDialog::SystemDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : static_cast<int>(USER_DEFAULT_SCREEN_DPI);
}

// The window's destruction releases the foreground dialog and the picture. When the window was
// never made (or the object goes before it), they are released here so nothing leaks.
CTranslucentDialog::~CTranslucentDialog() {
  m_overlays.clear();
  delete m_foreground;
  m_foreground = nullptr;
  delete m_image;
  m_image = nullptr;
}

Gdiplus::Image* CTranslucentDialog::LoadPngResource(UINT nID) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(nID), TEXT("PNG"));
  if (resource == nullptr) return nullptr;
  const DWORD size = ::SizeofResource(module, resource);
  HGLOBAL loaded = ::LoadResource(module, resource);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;

  HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, size);
  if (block == nullptr) return nullptr;
  Gdiplus::Image* image = nullptr;
  IStream* stream = nullptr;
  if (void* copy = ::GlobalLock(block); copy != nullptr) {
    std::memcpy(copy, bytes, size);
    // The stream leaves the block to this function (it does not free it on release).
    if (SUCCEEDED(::CreateStreamOnHGlobal(block, FALSE, &stream)) && stream != nullptr) {
      // The plain loader: no colour management, the stored values are drawn as they are. The
      // picture is decoded in full here, so the image keeps nothing of the block freed below.
      image = Gdiplus::Image::FromStream(stream, FALSE);
    }
    ::GlobalUnlock(block);
  }
  if (stream != nullptr) stream->Release();
  ::GlobalFree(block);
  return image;
}

int CTranslucentDialog::ImageWidth() const {
  if (m_image == nullptr) return 0;
  return ::MulDiv(static_cast<int>(m_image->GetWidth()), m_dpi, USER_DEFAULT_SCREEN_DPI);
}

int CTranslucentDialog::ImageHeight() const {
  if (m_image == nullptr) return 0;
  return ::MulDiv(static_cast<int>(m_image->GetHeight()), m_dpi, USER_DEFAULT_SCREEN_DPI);
}

BOOL CTranslucentDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_blend.BlendOp = AC_SRC_OVER;
  m_blend.BlendFlags = 0;
  m_blend.SourceConstantAlpha = 255;
  m_blend.AlphaFormat = AC_SRC_ALPHA;
  PrepareContent();
  RepaintLayered();
  return TRUE;
}

void CTranslucentDialog::RequestRepaint(void*) {
  RepaintLayered();
}

int CTranslucentDialog::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  const int width = ImageWidth();
  const int height = ImageHeight();

  int x = lpCreateStruct->x;
  int y = lpCreateStruct->y;
  if (m_centerOnCreate) {
    // The style still holds the template's caption and frame here, so the centred rectangle is
    // the framed one while the window ends up the picture's size: the popup sits up and left of
    // the exact centre by half the frame's extra size.
    RECT framed{0, 0, width, height};
    ::AdjustWindowRect(&framed, GetStyle(), FALSE);
    const int framedWidth = framed.right - framed.left;
    const int framedHeight = framed.bottom - framed.top;
    RECT work{0, 0, 0, 0};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    x = work.left + (work.right - work.left - framedWidth) / 2;
    y = work.top + (work.bottom - work.top - framedHeight) / 2;
  }

  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;

  m_foreground = MakeForegroundDialog();
  if (m_foreground != nullptr) {
    m_foreground->m_dpi = m_dpi;
    // Its parent (this backdrop) becomes its owner, so it always stays above the backdrop.
    m_foreground->Create(m_foreground->m_nIDTemplate, m_foreground->m_pParentWnd);
    m_foreground->ShowWindow(SW_SHOW);
  }

  ModifyStyle(WS_CAPTION, WS_POPUP);
  // The move and size messages this causes carry the foreground dialog to the same rectangle.
  MoveWindow(x, y, width, height, TRUE);
  return 0;
}

void CTranslucentDialog::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  if (m_foreground != nullptr && m_foreground->GetSafeHwnd() != nullptr) {
    m_foreground->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

void CTranslucentDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (m_foreground != nullptr && m_foreground->GetSafeHwnd() != nullptr) {
    m_foreground->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  }
}

void CTranslucentDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  // The system move loop runs inside this send until the button is released.
  if (m_dragEnabled) SendMessage(WM_SYSCOMMAND, kDragMove, 0);
  CDialog::OnLButtonDown(nFlags, point);
}

BOOL CTranslucentDialog::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CTranslucentDialog::OnDestroy() {
  CDialog::OnDestroy();
  if (m_foreground != nullptr) {
    m_foreground->DestroyWindow();
    delete m_foreground;
    m_foreground = nullptr;
  }
  delete m_image;
  m_image = nullptr;
}

void CTranslucentDialog::RepaintLayered() {
  const int width = ImageWidth();
  const int height = ImageHeight();

  if ((GetExStyle() & WS_EX_LAYERED) == 0) ModifyStyleEx(0, WS_EX_LAYERED);

  HDC windowDc = ::GetDC(m_hWnd);
  HDC memoryDc = ::CreateCompatibleDC(windowDc);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage =
      static_cast<DWORD>(((width * 32 + 31) / 8) & ~3) * static_cast<DWORD>(height);
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

  if (dib != nullptr && bits != nullptr) {
    std::memset(bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    HGDIOBJ previousBitmap = ::SelectObject(memoryDc, dib);

    RECT windowRect{0, 0, 0, 0};
    GetWindowRect(&windowRect);
    POINT destination{windowRect.left, windowRect.top};

    // Failures of the drawing calls stay recorded in the objects; the steps go on.
    auto* graphics = new Gdiplus::Graphics(memoryDc);
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    // At another dpi the picture is drawn larger: a smooth filter rather than repeated pixels.
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    if (m_image != nullptr) graphics->DrawImage(m_image, 0, 0, width, height);
    for (COverlayItem* item : m_overlays) {
      if (item != nullptr && item->m_visible) item->Draw(graphics);
    }

    // Looked up by name at every repaint rather than linked directly.
    HMODULE user32 = ::LoadLibraryW(TEXT("User32.DLL"));
    if (user32 != nullptr) {
      auto update = reinterpret_cast<PFN_UpdateLayeredWindow>(
          ::GetProcAddress(user32, "UpdateLayeredWindow"));
      if (update != nullptr) {
        SIZE size{width, height};
        POINT source{0, 0};
        update(m_hWnd, windowDc, &destination, &size, memoryDc, &source, 0, &m_blend, ULW_ALPHA);
      }
      ::FreeLibrary(user32);
    }

    ::SelectObject(memoryDc, previousBitmap);
    ::DeleteObject(dib);
    delete graphics;
  } else if (dib != nullptr) {
    ::DeleteObject(dib);
  }

  ::DeleteDC(memoryDc);
  ::ReleaseDC(m_hWnd, windowDc);
}
