// The toolkit's test fixture and test dialogs.
#include "ui_test_support.h"

#include <cstring>

namespace ui_test {

std::unique_ptr<Gdiplus::Bitmap> LoadPicture() {
  HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(IDB_BACKDROP_PNG), u"PNG");
  const DWORD size = ::SizeofResource(nullptr, found);
  HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, size);
  std::memcpy(::GlobalLock(block), ::LockResource(::LoadResource(nullptr, found)), size);
  IStream* stream = nullptr;
  ::CreateStreamOnHGlobal(block, FALSE, &stream);
  auto picture = std::make_unique<Gdiplus::Bitmap>(stream);
  stream->Release();
  ::GlobalUnlock(block);
  ::GlobalFree(block);
  return picture;
}

COLORREF OverDesktop(const Gdiplus::Color& straight, COLORREF desktop) {
  const int a = straight.GetA();
  auto channel = [a](int c, int d) {
    const int premultiplied = (c * a + 127) / 255;
    return static_cast<BYTE>(premultiplied + (d * (255 - a) + 127) / 255);
  };
  return RGB(channel(straight.GetR(), GetRValue(desktop)),
             channel(straight.GetG(), GetGValue(desktop)),
             channel(straight.GetB(), GetBValue(desktop)));
}

RECT WindowRectOf(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  ::GetWindowRect(hwnd, &r);
  return r;
}

COptionsDialog::~COptionsDialog() {
  Add("options deleted");
}

void COptionsDialog::DoDataExchange(CDataExchange* pDX) {
  Add(pDX->m_bSaveAndValidate ? "options exchange save" : "options exchange load");
  for (int i = 0; i < kButtons; ++i) DDX_Control(pDX, IDC_BTN_SLEEP + i, m_buttons[i]);
  DDX_Control(pDX, IDC_QUESTION, m_question);
}

BOOL COptionsDialog::OnInitDialog() {
  Add("options OnInitDialog");
  return CStandardDialog::OnInitDialog();
}

void COptionsDialog::OnOK() {
  Add("options OnOK");
  if (m_endOnClose) CStandardDialog::OnOK();
}

void COptionsDialog::OnCancel() {
  Add("options OnCancel");
  if (m_endOnClose) CStandardDialog::OnCancel();
}

BOOL COptionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  m_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
  m_senders.push_back(reinterpret_cast<HWND>(lParam));
  return CStandardDialog::OnCommand(wParam, lParam);
}

LRESULT COptionsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) Add("options WM_DESTROY");
  return CStandardDialog::WindowProc(message, wParam, lParam);
}

void COptionsDialog::LayOutButtons() {
  for (int i = 0; i < kButtons; ++i) {
    BananaBtn& b = m_buttons[i];
    b.m_fontHeight = 18;
    b.m_fontName = u"Calibri";
    b.m_textColor = RGB(255, 255, 255);
    b.LoadFaces();
    b.MoveWindow(20 + 180 * i, 50, b.m_width, b.m_height);
  }
}

CStandardDialog* CTestBackdrop::MakeForegroundDialog() {
  Add("MakeForegroundDialog");
  return m_makeForeground ? new COptionsDialog(m_log, this) : nullptr;
}

void CTestBackdrop::PrepareContent() {
  // The first repaint makes the window layered: not yet here.
  Add(std::string("PrepareContent, ") +
      ((GetExStyle() & WS_EX_LAYERED) ? "layered" : "not layered yet"));
}

LRESULT CTestBackdrop::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Add("backdrop WM_CREATE");
      break;
    case WM_INITDIALOG:
      Add("backdrop WM_INITDIALOG");
      break;
    case WM_CLOSE:
      Add("backdrop WM_CLOSE");
      break;
    case WM_DESTROY:
      Add("backdrop WM_DESTROY");
      break;
    default:
      break;
  }
  return CTranslucentDialog::WindowProc(message, wParam, lParam);
}

void UiTest::SetUp() {
  host.display.SetDesktop(kDesktop);
  host.onScriptError = [](const std::string& message) { ADD_FAILURE() << message; };
  m_scope = std::make_unique<platform::ScopedHost>(host);
  ::SetCursorPos(0, 0);
  m_app = std::make_unique<CWinApp>(u"test_ui");
  m_app->m_hInstance = platform::ProgramModuleHandle();
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr), Gdiplus::Ok);
}

void UiTest::TearDown() {
  while (HWND top = ::GetTopWindow(nullptr)) ::DestroyWindow(top);
  Drain();
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_app.reset();
  m_scope.reset();
}

void UiTest::RunScript() {
  host.Then([] { ::PostQuitMessage(0); });
  MSG m;
  while (::GetMessageW(&m, nullptr, 0, 0)) {
    if (!AfxPreTranslateMessage(&m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
  }
}

void UiTest::Drain() {
  MSG m;
  for (int guard = 0; guard < 10000 && ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) continue;
    if (!AfxPreTranslateMessage(&m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
  }
}

}  // namespace ui_test
