// The popup's start on the headless display, on the sample machine (demo/machine: registry,
// German language file, power policy, ACPI devices) with the control-driver simulator serving
// the Snapwake status: from constructing the backdrop to the end of its initialisation
// (backdrop created with its decoded picture, option dialog initialised with its labels, the
// twelve face bitmaps, layout, preselection, Snapwake probe and timers, backdrop composed and
// topmost). The application object is in place, so the faces load from the program's resources.
//
// The baseline, timed in the same iterations, is the floor for that work: one decode of the
// backdrop's PNG (resource 136) by libpng straight into a buffer of its own, plus one copy of
// the composed 726 x 179 frame. Reported as the ratio of the wall-clock medians, and as the ratio
// of the medians of this thread's processor time (cpu_ratio_...), which a busy machine does not
// inflate; the wall clock also holds the simulator's answers.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "harness/machine/sim_instance.h"
#include "platform/mfc.h"
#include "popup/CBkDlg.h"
#include "popup/CFDlg.h"
#include "run_queue.h"
#include "sample_machine_host.h"

namespace {

constexpr int kFrameWidth = 726;
constexpr int kFrameHeight = 179;
constexpr WORD kBackdropPng = 136;

struct PngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void ReadPngSource(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "past the end");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

// libpng's long jump lands here; the frame owns nothing that needs destruction.
bool DecodeRows(png_structp png, png_infop info, PngSource* source, std::uint8_t* pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadPngSource);
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + y * rowBytes, nullptr);
  png_read_end(png, nullptr);
  return true;
}

// The floor's decode: the resource's bytes through libpng into a new buffer of the image's
// size, blue-green-red-alpha as the platform keeps it.
std::unique_ptr<std::uint8_t[]> LeanDecode(const std::uint8_t* data, std::size_t size) {
  auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(
      static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngSource source{data, size, 0};
  const bool ok = DecodeRows(png, info, &source, pixels.get());
  png_destroy_read_struct(&png, &info, nullptr);
  return ok ? std::move(pixels) : nullptr;
}

bool FacesLoaded(CFDlg& dialog) {
  BananaBtn* const buttons[] = {&dialog.m_btnSleep, &dialog.m_btnHibernate, &dialog.m_btnShutDown,
                                &dialog.m_btnDoNothing};
  for (BananaBtn* b : buttons) {
    if (b->m_bmpNormal.GetSafeHandle() == nullptr || b->m_bmpHot.GetSafeHandle() == nullptr ||
        b->m_bmpPressed.GetSafeHandle() == nullptr) {
      return false;
    }
  }
  return true;
}

void BM_PopupStart(benchmark::State& state) {
  harness::SimInstance sim;
  if (sim.Started().exitCode != 0) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  bench::SampleMachineHost host(QUILLON_SAMPLE_MACHINE, sim.DeviceDir().string());
  platform::ScopedHost scope(host);
  host.uiLanguage = 0x0407;  // German, from the language file
  bench::PopupProgram program(u"bench_popup_start");

  HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(kBackdropPng), u"PNG");
  const auto* png = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
  const std::size_t pngSize = SizeofResource(nullptr, resource);
  const std::size_t frameBytes = static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4;
  std::vector<std::uint8_t> frameTarget(frameBytes);

  bench::RatioSamples samples;
  bench::RatioSamples cpuSamples;
  bool started = true;
  for (auto _ : state) {
    // The popup: its first idle moment is the end of its initialisation.
    bench::Clock::time_point initialised{};
    double initialisedCpu = 0;
    CBkDlg* running = nullptr;
    host.Then([&] {
      initialised = bench::Clock::now();
      initialisedCpu = bench::ThreadCpuSeconds();
      started = started && running->m_foreground != nullptr &&
                FacesLoaded(*static_cast<CFDlg*>(running->m_foreground));
      running->PostMessage(WM_CLOSE);
    });
    const double c0 = bench::ThreadCpuSeconds();
    const auto t0 = bench::Clock::now();
    {
      CBkDlg popup;
      running = &popup;
      popup.DoModal();
    }
    started = started && initialised != bench::Clock::time_point{};

    // The floor: one lean decode into the image's buffer and one copy of the frame.
    const double c1 = bench::ThreadCpuSeconds();
    const auto t1 = bench::Clock::now();
    std::unique_ptr<std::uint8_t[]> decoded = LeanDecode(png, pngSize);
    if (decoded != nullptr) std::memcpy(frameTarget.data(), decoded.get(), frameBytes);
    benchmark::DoNotOptimize(frameTarget.data());
    const auto t2 = bench::Clock::now();
    const double c2 = bench::ThreadCpuSeconds();
    started = started && decoded != nullptr;
    cpuSamples.Add(initialisedCpu - c0, c2 - c1);

    samples.Add(bench::Seconds(t0, initialised), bench::Seconds(t1, t2));
    state.SetIterationTime(bench::Seconds(t0, initialised));
  }
  if (!started || !host.scriptErrors.empty()) {
    state.SkipWithError("the popup did not start with its faces, or the floor did not decode");
  }
  samples.Report(state, "ratio_to_decode_and_copy");
  cpuSamples.Report(state, "cpu_ratio_to_decode_and_copy", "cpu_");
}
BENCHMARK(BM_PopupStart)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
