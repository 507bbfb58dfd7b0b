// The simulator's firmware file: entries, numbers, comments and the errors that stop a start.
#include <gtest/gtest.h>

#include "sim/sim_config.h"

namespace sim {
namespace {

TEST(FirmwareConfig, ReadsDevicesAndMethodsWithCommentsAndBothNumberForms) {
  std::string error;
  auto config = ParseFirmwareConfig(
      "# firmware\n"
      "device 0x00120031 1   # Snapwake\r\n"
      "\n"
      "  device\t131105\t0xFFFFFFFF\n"
      "method _STA 15\n"
      "device 0x00120031 0\n",  // a later line wins
      &error);
  ASSERT_TRUE(config) << error;
  // Device 0x00120031 appears twice and keeps the later 0, and decimal 131105 is 0x00020021.
  EXPECT_EQ(config->devices,
            (std::map<std::uint32_t, std::uint32_t>{{0x00120031, 0}, {0x00020021, 0xFFFFFFFF}}));
  // The name is packed first character lowest: "_STA" is 5F 53 54 41, hence 0x4154535F.
  EXPECT_EQ(config->methods, (std::map<std::uint32_t, std::uint32_t>{{0x4154535F, 15}}));
}

TEST(FirmwareConfig, RefusesBadLinesNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"device 1\n", "line 1: expected three words"},
      {"\ndevice 1 2 3\n", "line 2: expected three words"},
      {"device 0x1G 1\n", "line 1: not a 32-bit device id"},
      {"device 1 4294967296\n", "line 1: not a 32-bit number"},
      {"device -1 1\n", "line 1: not a 32-bit device id"},
      {"method _sta 1\n", "line 1: a method name"},
      {"method _STAX 1\n", "line 1: a method name"},
      {"gadget 1 2\n", "line 1: unknown entry"},
      {"device 0x 1\n", "line 1: not a 32-bit device id"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFirmwareConfig(c.text, &error)) << c.text;
    // Finding the text at position 0 means the message starts with it; whatever follows is left
    // open.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
}

// Values that do not fit are refused, not wrapped: 0x100000000 would otherwise become 0. Signs and
// trailing letters are refused too.
TEST(FirmwareConfig, NumbersAreWhole32BitValues) {
  EXPECT_EQ(ParseU32("0xffffffff"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseU32("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseU32("0"), 0u);
  EXPECT_FALSE(ParseU32(""));
  EXPECT_FALSE(ParseU32("12a"));
  EXPECT_FALSE(ParseU32("0x100000000"));
  EXPECT_FALSE(ParseU32("+1"));
}

}  // namespace
}  // namespace sim
