// Device files: CreateFileW on device paths, DeviceIoControl's buffered transfer and its
// failures, CloseHandle.
#include <gtest/gtest.h>

#include "kernel/handle_table.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

// Answers every request with a fixed result, recording what it was given.
class FixedEndpoint : public DeviceEndpoint {
 public:
  // Lives in the fixture, not in the endpoint, so a test can change the answer between calls and
  // still read the counters after CloseHandle has destroyed the endpoint.
  struct Script {
    bool ok = true;
    DWORD error = 0;
    std::vector<BYTE> answer;
    DWORD claimed = 0;  // returned count the device reports
    std::vector<BYTE> lastInput;
    DWORD lastOutSize = 0;
    int closes = 0;
  };
  explicit FixedEndpoint(Script* s) : m_script(s) {}
  // The endpoint counts its own destruction, so closes == 1 shows that closing the handle
  // destroyed it exactly once.
  ~FixedEndpoint() override { ++m_script->closes; }
  bool Control(DWORD, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned,
               DWORD* error) override {
    // The input is copied before anything is written to out, so lastInput stays right even if both
    // pointers name the same memory. A null in with size 0 gives an empty range.
    m_script->lastInput.assign(in, in + inSize);
    m_script->lastOutSize = outSize;
    if (!m_script->ok) {
      *error = m_script->error;
      return false;
    }
    // Copies as much as fits, whatever claimed says: with 8 answer bytes, outSize 6 and claimed 2,
    // six bytes are written here although the caller may see two.
    std::copy_n(m_script->answer.begin(), std::min<std::size_t>(outSize, m_script->answer.size()),
                out);
    *returned = m_script->claimed;
    return true;
  }

 private:
  Script* m_script;
};

class DeviceFiles : public ::testing::Test {
 protected:
  DeviceFiles() {
    host.deviceFiles[u"QVNACPI"] = [this] { return std::make_unique<FixedEndpoint>(&script); };
  }
  static HANDLE Open(LPCWSTR path) {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ScriptedHost host;
  ScopedHost scope{host};
  // Destroyed before scope and host, since members go in reverse order. The endpoint's destructor
  // writes to it, so handles have to be closed inside the test body.
  FixedEndpoint::Script script;
};

TEST_F(DeviceFiles, OpensOnlyDevicePathsThatAHostEndpointServes) {
  const struct {
    LPCWSTR path;
    DWORD error;
  } failures[] = {
      {u"\\\\.\\NOSUCH", ERROR_FILE_NOT_FOUND},
      {u"\\\\.\\", ERROR_FILE_NOT_FOUND},
      {u"\\\\.\\QVNACPI\\x", ERROR_FILE_NOT_FOUND},
      {u"C:\\QVNACPI", ERROR_NOT_SUPPORTED},
      {u"QVNACPI", ERROR_NOT_SUPPORTED},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& f : failures) {
    // Cleared for each row, so an error left by the row before cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(Open(f.path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), f.error);
  }
  // The device is served, so what is refused here is the overlapped flag.
  EXPECT_EQ(CreateFileW(u"\\\\.\\QVNACPI", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

  HANDLE h = Open(u"\\\\.\\QVNACPI");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(script.closes, 1);
}

TEST_F(DeviceFiles, ControlCodesAreBuiltFromTheirFourFields) {
  // The device type goes to bit 16, access to bit 14, the function to bit 2 and the method to bit
  // 0: 0x22 << 16 is 0x220000, 0x901 << 2 is 0x2404, together 0x222404.
  EXPECT_EQ(CTL_CODE(FILE_DEVICE_UNKNOWN, 0x901, METHOD_BUFFERED, FILE_ANY_ACCESS), 0x00222404u);
  EXPECT_EQ(CTL_CODE(FILE_DEVICE_UNKNOWN, 0x903, METHOD_BUFFERED, FILE_ANY_ACCESS), 0x0022240Cu);
}

TEST_F(DeviceFiles, CopiesBackOnlyTheReturnedBytesAndNeverMoreThanTheOutputSize) {
  HANDLE h = Open(u"\\\\.\\QVNACPI");
  script.answer = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    DWORD claimed;
    DWORD returned;
    std::vector<BYTE> out;
  } cases[] = {
      {2, 2, {1, 2, 0xEE, 0xEE, 0xEE, 0xEE}},
      {6, 6, {1, 2, 3, 4, 5, 6}},
      {1000, 6, {1, 2, 3, 4, 5, 6}},  // a device claiming more is clamped
  };
  for (const auto& c : cases) {
    script.claimed = c.claimed;
    // The 0xEE fill marks bytes that were not copied back: with claimed 2, the last four must
    // still hold it.
    std::vector<BYTE> out(6, 0xEE);
    BYTE in[3] = {9, 8, 7};
    DWORD returned = 77;
    ASSERT_TRUE(DeviceIoControl(h, 0x0022240C, in, 3, out.data(), 6, &returned, nullptr));
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(script.lastInput, (std::vector<BYTE>{9, 8, 7}));
    EXPECT_EQ(script.lastOutSize, 6u);
  }
  CloseHandle(h);
}

TEST_F(DeviceFiles, InputAndOutputMayShareOneBuffer) {
  HANDLE h = Open(u"\\\\.\\QVNACPI");
  script.answer = {0xA0, 0xA1};
  script.claimed = 2;
  BYTE buffer[4] = {1, 2, 3, 4};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(h, 1, buffer, 4, buffer, 4, &returned, nullptr));
  EXPECT_EQ(script.lastInput, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(buffer[0], 0xA0);
  // Two bytes came back, so the third still holds the caller's input.
  EXPECT_EQ(buffer[2], 3);
  CloseHandle(h);
}

TEST_F(DeviceFiles, FailuresGiveTheReasonAndNoBytes) {
  HANDLE h = Open(u"\\\\.\\QVNACPI");
  BYTE out[4] = {};
  DWORD returned = 5;
  script.ok = false;
  script.error = ERROR_ACCESS_DENIED;
  EXPECT_FALSE(DeviceIoControl(h, 1, nullptr, 0, out, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(returned, 0u);
  script.error = 0;  // a device failing without a reason still fails
  EXPECT_FALSE(DeviceIoControl(h, 1, nullptr, 0, out, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);

  script.ok = true;
  // Without an OVERLAPPED the returned count has nowhere else to go, so a null pointer for it is
  // refused even though the device would succeed.
  EXPECT_FALSE(DeviceIoControl(h, 1, nullptr, 0, out, 4, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null input is accepted with size 0, as above, but not with a size of 4.
  EXPECT_FALSE(DeviceIoControl(h, 1, nullptr, 4, out, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(h);
  EXPECT_FALSE(DeviceIoControl(h, 1, nullptr, 0, out, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace platform
