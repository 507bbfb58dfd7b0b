// GDI text speed: one DrawTextW of the popup's question into its 719 x 30 label (Calibri at 14
// points, 96 dpi, centred with word breaks), as a ratio to one memcpy of that rectangle's
// 32-bit pixels. The first draw finds the font with fontconfig, opens it and renders its glyphs;
// every later draw takes them from the caches, so its ratio is what a repaint costs. The Arabic
// question goes through the script processor (runs, bidirectional levels, shaped runs from
// their cache) on every draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

constexpr int kWidth = 719;
constexpr int kHeight = 30;
constexpr int kCopies = 100;  // memcpy runs per iteration, averaged, for a steady baseline
constexpr char16_t kQuestion[] = u"Are you sure you want your system to?";
constexpr char16_t kArabicQuestion[] = u"ماذا تريد أن يفعل النظام الآن؟";

using Clock = std::chrono::steady_clock;

class Label {
 public:
  Label() {
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<BYTE*>(bits);
    m_previousBitmap = SelectObject(m_dc, m_bitmap);
    m_font = CreateFontW(-MulDiv(14, GetDeviceCaps(m_dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL,
                         FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Calibri");
    m_previousFont = SelectObject(m_dc, m_font);
    SetTextColor(m_dc, RGB(255, 255, 255));
    SetBkMode(m_dc, TRANSPARENT);
    m_copy.resize(Bytes());
  }
  ~Label() {
    SelectObject(m_dc, m_previousFont);
    SelectObject(m_dc, m_previousBitmap);
    DeleteObject(m_font);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  static std::size_t Bytes() { return static_cast<std::size_t>(kWidth) * kHeight * 4; }

  // Seconds of one draw of a question.
  double Draw(const char16_t* question = kQuestion) {
    RECT rect{0, 0, kWidth, kHeight};
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(DrawTextW(m_dc, question, -1, &rect, DT_CENTER | DT_WORDBREAK));
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
  // Seconds of one memcpy of the label's pixels, averaged over kCopies.
  double Copy() {
    const auto t0 = Clock::now();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(m_copy.data(), m_bits, Bytes());
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / kCopies;
  }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  BYTE* m_bits = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previousFont = nullptr;
  std::vector<BYTE> m_copy;
};

// Draws the label once an iteration, timing it against a copy of its pixels each time, and
// reports the ratio of the two.
void DrawAndReport(benchmark::State& state, Label& label, const char16_t* question = kQuestion) {
  double draw = 0;
  double copy = 0;
  for (auto _ : state) {
    const double seconds = label.Draw(question);
    draw += seconds;
    copy += label.Copy();
    state.SetIterationTime(seconds);
  }
  state.counters["rect_bytes"] = static_cast<double>(Label::Bytes());
  state.counters["ratio_to_memcpy"] = copy > 0 ? draw / copy : 0;
}

// Runs once, first in the process: nothing is cached yet.
void BM_DrawQuestionFirst(benchmark::State& state) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  Label label;
  DrawAndReport(state, label);
}
BENCHMARK(BM_DrawQuestionFirst)->UseManualTime()->Iterations(1);

void BM_DrawQuestionCached(benchmark::State& state) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  Label label;
  label.Draw();
  DrawAndReport(state, label);
}
BENCHMARK(BM_DrawQuestionCached)->UseManualTime();

void BM_DrawArabicQuestionCached(benchmark::State& state) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  host.uiLanguage = 0x0401;
  Label label;
  label.Draw(kArabicQuestion);
  DrawAndReport(state, label, kArabicQuestion);
}
BENCHMARK(BM_DrawArabicQuestionCached)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
