// The draw-call recorder: drawing calls described to a recorder that tests install, for what
// pixels cannot show (the exact characters and count a caller passed, a terminator included).
#include "gdi/draw_calls.h"

namespace platform::gdi {
namespace {

DrawCallRecorder& Recorder() {
  static DrawCallRecorder recorder;
  return recorder;
}

}  // namespace

DrawCallRecorder SetDrawCallRecorder(DrawCallRecorder recorder) {
  DrawCallRecorder previous = std::move(Recorder());
  Recorder() = std::move(recorder);
  return previous;
}

void RecordDrawCall(const DrawCall& call) {
  if (Recorder()) Recorder()(call);
}

}  // namespace platform::gdi
