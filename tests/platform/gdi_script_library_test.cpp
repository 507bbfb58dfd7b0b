// Text in complex scripts when the script processor's libraries (HarfBuzz, FriBidi) cannot be
// loaded: the platform loads them only when such a text is first laid out, and without them
// measures and draws it glyph by glyph, as text that needs no processing. A separate process
// measures, its library path leading first to files that are no libraries.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "harness/process/run_program.h"
#include "platform/scripted_host.h"

namespace {

struct Extents {
  long whole = -1;
  long sum = -1;  // of the characters measured one at a time
};

Extents Measure(const std::string& text, const std::map<std::string, std::string>& env) {
  const harness::ProgramResult result = harness::RunProgram({TEXT_EXTENTS_PATH, text}, env);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  Extents extents;
  std::istringstream(result.out) >> extents.whole >> extents.sum;
  return extents;
}

TEST(GdiScriptLibraryTest, ComplexTextIsMeasuredGlyphByGlyphWithoutTheLibraries) {
  platform::ScriptedHost scratch;  // only for its private temporary folder
  for (const char* soname : {"libharfbuzz.so.0", "libfribidi.so.0"}) {
    std::ofstream(scratch.Root() / soname) << "not a library\n";
  }
  const std::map<std::string, std::string> unreachable{
      {"LD_LIBRARY_PATH", scratch.Root().string()}};
  // Letters that join (lam-alef is one ligature) and a Devanagari conjunct shrink when shaped.
  for (const char* text :
       {"\u0644\u0627", "\u0633\u0644\u0627\u0645", "\u0928\u092E\u0938\u094D\u0924\u0947"}) {
    SCOPED_TRACE(text);
    const Extents shaped = Measure(text, {});
    EXPECT_LT(shaped.whole, shaped.sum);
    const Extents plain = Measure(text, unreachable);
    EXPECT_GT(plain.whole, 0);
    EXPECT_EQ(plain.whole, plain.sum);
  }
}

}  // namespace
