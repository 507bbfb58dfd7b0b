// qvnacpi.sys under Wine, reached as the programs reach the vendor's driver (\\.\QVNACPI and
// DeviceIoControl): it answers the simulator's request table as acpi_sim does, misbehaves once
// when acpi_sim_ctl.exe tells it to, and logs what reached it to its file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "driver/qvnacpi_control.h"
#include "sim/sim_codes.h"
#include "tests/sim/request_cases.h"
#include "windows_test_support.h"

namespace {

using sim::cases::Bytes;
using sim::cases::Dwords;

// Drives the simulated driver through one open device handle and checks the exact bytes, error
// codes and log lines that come back. The fixture loads a firmware text with the control program,
// then opens the device; tests send requests with Send and change the driver's behaviour with
// Control, which runs a separate process. The two meet in the driver's own state: a value or a
// one-time fault set by one shows in the next answer to the other. Expected answers come from
// shared case tables or are spelled out in the test.
constexpr wchar_t kDriverLog[] = L"C:\\windows\\temp\\qvnacpi.log";

// On success error is 0 and out holds just the bytes the driver said it returned; on failure out
// is empty, so comparing out also checks its length.
struct Reply {
  BOOL ok = FALSE;
  DWORD error = 0;
  Bytes out;
};

class DriverRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_firmwareFile = std::wstring(temp) + L"qvnacpi-cases.txt";
    ASSERT_TRUE(wintest::WriteWholeFile(m_firmwareFile, sim::cases::kCaseFirmwareText));
    // The path is quoted because a temporary folder's path may contain spaces. A failed step here
    // skips the test body, but TearDown still runs, so m_device must start as
    // INVALID_HANDLE_VALUE.
    ASSERT_EQ(Control(L"firmware \"" + m_firmwareFile + L"\""), 0);
    m_device = CreateFileW(L"\\\\.\\QVNACPI", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(m_device, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  }
  void TearDown() override {
    if (m_device != INVALID_HANDLE_VALUE) CloseHandle(m_device);
    DeleteFileW(m_firmwareFile.c_str());
  }

  // Runs acpi_sim_ctl.exe with these arguments; its exit code.
  static int Control(const std::wstring& arguments) {
    std::wstring tool = wintest::Environment(L"QVNACPI_SIM_CTL");
    // EXPECT, not ASSERT: a fatal assertion only compiles in a function returning void.
    EXPECT_FALSE(tool.empty()) << "QVNACPI_SIM_CTL names acpi_sim_ctl.exe";
    return wintest::RunProgram(L"\"" + tool + L"\" " + arguments);
  }

  Reply Send(DWORD code, const Bytes& in, DWORD outSize) {
    Reply reply;
    // Filled with 0xCC so that a byte counted as returned but never written to the buffer does not
    // pass for an expected zero.
    reply.out.assign(outSize, 0xCC);
    DWORD returned = 0;
    reply.ok = DeviceIoControl(m_device, code, const_cast<unsigned char*>(in.data()),
                               static_cast<DWORD>(in.size()), reply.out.data(), outSize, &returned,
                               nullptr);
    // Read straight after the call, before other code can replace the thread's last error.
    reply.error = reply.ok ? 0 : GetLastError();
    reply.out.resize(reply.ok ? returned : 0);
    return reply;
  }

  std::wstring m_firmwareFile;
  HANDLE m_device = INVALID_HANDLE_VALUE;
};

TEST_F(DriverRequests, AnswersWellFormedRequestsAsTheSimulator) {
  for (const sim::cases::AnsweredCase& c : sim::cases::AnsweredCases()) {
    Reply r = Send(c.code, c.in, c.outSize);
    EXPECT_TRUE(r.ok) << c.what << ": error " << r.error;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST_F(DriverRequests, RefusesMalformedOrUnknownRequestsAsTheSimulator) {
  for (const sim::cases::RefusedCase& c : sim::cases::RefusedCases()) {
    Reply r = Send(c.code, c.in, c.outSize);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
  }
}

TEST_F(DriverRequests, SetValueIsWhatStatusAnswersNext) {
  // The second dword counts the argument bytes after it: 8 for two dwords here, 4 for the single
  // one in the reads below.
  ASSERT_TRUE(
      Send(sim::kIoctlWmiCall, Dwords({sim::kMethodDevs, 8, 0x00120031, 0x80000002}), 1024).ok);
  EXPECT_EQ(Send(sim::kIoctlWmiCall, Dwords({sim::kMethodDsts, 4, 0x00120031}), 1024).out,
            Dwords({0x80000002}));
  // acpi_sim_ctl's status command sets it as well.
  ASSERT_EQ(Control(L"status 0x00120031 7"), 0);
  EXPECT_EQ(Send(sim::kIoctlWmiCall, Dwords({sim::kMethodDsts, 4, 0x00120031}), 1024).out,
            Dwords({7}));
}

TEST_F(DriverRequests, MisbehavesOnceWhenTold) {
  const Bytes status = Dwords({sim::kMethodDsts, 4, 0x00120031});
  const Bytes eval = Dwords({1, sim::cases::kSta, 0, 0, 0});
  // The usual status answer is the dword 1, bytes 01 00 00 00. Cut to 2 it is 01 00; stretched to
  // 8 it gains four A5 bytes, of which an output buffer of 6 leaves two. These rows need
  // 0x00120031 to hold 1 at the start, although SetValueIsWhatStatusAnswersNext leaves 7 in it.
  const struct {
    const wchar_t* command;
    DWORD code;
    // A reference into status or eval, which are declared first and outlive the table.
    const Bytes& in;
    DWORD outSize;
    DWORD error;
    Bytes out;
  } cases[] = {
      {L"fail-next 31", sim::kIoctlEval, eval, 768, 31, {}},
      {L"fail-next 1167", sim::kIoctlWmiCall, status, 1024, 1167, {}},
      {L"short-next 2", sim::kIoctlWmiCall, status, 1024, 0, Bytes{1, 0}},
      {L"short-next 8", sim::kIoctlWmiCall, status, 1024, 0, Dwords({1, 0xA5A5A5A5})},
      {L"short-next 8", sim::kIoctlWmiCall, status, 6, 0, Bytes{1, 0, 0, 0, 0xA5, 0xA5}},
      {L"eval-next 5 0000C800", sim::kIoctlEval, eval, 768, 0,
       Bytes{0x53, 0x45, 0x76, 0x4F, 16, 0, 0, 0, 5, 0, 0, 0, 0x00, 0x00, 0xC8, 0x00}},
  };
  for (const auto& c : cases) {
    std::string what(c.command, c.command + wcslen(c.command));
    ASSERT_EQ(Control(c.command), 0) << what;
    Reply told = Send(c.code, c.in, c.outSize);
    EXPECT_EQ(told.error, c.error) << what;
    EXPECT_EQ(told.out, c.out) << what;
    // Once only: the same request is answered as usual next.
    Reply next = Send(c.code, c.in, c.code == sim::kIoctlEval ? 768 : 1024);
    EXPECT_TRUE(next.ok) << what;
    // Size alone tells a repeated fault from the usual answer: eval-next gives 16 bytes against
    // 20, short-next 2, 6 or 8 against 4.
    EXPECT_EQ(next.out.size(), c.code == sim::kIoctlEval ? 20u : 4u) << what;
  }
}

TEST_F(DriverRequests, RefusesBadControlCommands) {
  for (const wchar_t* command : {L"short-next 4", L"fail-next 0", L"eval-next 1 zz", L"idle",
                                 L"firmware C:\\no\\such\\file.txt"}) {
    EXPECT_NE(Control(command), 0) << std::string(command, command + wcslen(command));
  }
}

TEST_F(DriverRequests, ChecksItsControlRequestsItself) {
  // What acpi_sim_ctl.exe would never send, straight to the private control code.
  auto command = [](std::uint32_t verb, std::uint32_t first, std::uint32_t second, Bytes tail) {
    Bytes bytes = Dwords({verb, first, second});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  // The header is three dwords, 12 bytes: the first row sends only 8, the stray byte after a
  // status makes 13, and 1025 is one byte past the 1 KiB limit.
  const struct {
    const char* what;
    Bytes in;
    DWORD error;
  } cases[] = {
      {"shorter than its header", Dwords({qvnacpi::kVerbStatus, 1}), sim::kErrorInvalidParameter},
      {"unknown verb", command(99, 0, 0, {}), sim::kErrorInvalidFunction},
      {"bytes after a status", command(qvnacpi::kVerbStatus, 1, 2, {0}),
       sim::kErrorInvalidParameter},
      {"fail-next 0", command(qvnacpi::kVerbFailNext, 0, 0, {}), sim::kErrorInvalidParameter},
      {"short-next 4", command(qvnacpi::kVerbShortNext, 4, 0, {}), sim::kErrorInvalidParameter},
      {"eval-next beyond 1 KiB", command(qvnacpi::kVerbEvalNext, 1, 0, Bytes(1025, 0)),
       sim::kErrorInvalidParameter},
      {"a status", command(qvnacpi::kVerbStatus, 0x00120031, 3, {}), 0},
  };
  // Order matters: the accepted status comes last and sets the 3 that the closing request expects.
  // A refused fail-next or short-next that had been kept would spoil that answer.
  for (const auto& c : cases) {
    EXPECT_EQ(Send(qvnacpi::kIoctlSimControl, c.in, 0).error, c.error) << c.what;
  }
  // Nothing refused was applied: the next status request is answered as usual.
  EXPECT_EQ(Send(sim::kIoctlWmiCall, Dwords({sim::kMethodDsts, 4, 0x00120031}), 1024).out,
            Dwords({3}));
}

// The lines of the log text that are not a handle's open: Wine may let the open return before
// the driver has written its line, so an open's line can land before or after a snapshot.
std::vector<std::string> LinesBesidesOpens(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then passes the size and
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind("open #", 0) != 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST_F(DriverRequests, LogsEveryRequestAndAnswerToItsFile) {
  // The log is not emptied between tests, so its length now marks where this test's lines begin.
  const std::string before = wintest::ReadWholeFile(kDriverLog);
  ASSERT_TRUE(Send(sim::kIoctlWmiCall, Dwords({sim::kMethodDevs, 8, 0x00020021, 1}), 1024).ok);
  // Announces 8 argument bytes but carries 4, so it must fail with error 87.
  EXPECT_FALSE(Send(sim::kIoctlWmiCall, Dwords({sim::kMethodDsts, 8, 1}), 1024).ok);

  // A request returns once the driver has answered it, and it logs before it answers.
  const std::string log = wintest::ReadWholeFile(kDriverLog);
  ASSERT_GT(log.size(), before.size());
  const std::vector<std::string> added = LinesBesidesOpens(log.substr(before.size()));
  ASSERT_EQ(added.size(), 4u) << log.substr(before.size());
  // The first word of a line identifies the handle; both requests use the same one, so all four
  // lines must share it.
  const std::string tag = added[0].substr(0, added[0].find(' '));
  // Dwords are logged as little-endian bytes: 0x00020021 appears as 21 00 02 00.
  EXPECT_EQ(added, (std::vector<std::string>{
                       tag + " request code=0x0022240c in=16 out=1024: 44 45 56 53 08 00 00 00 21 "
                             "00 02 00 01 00 00 00",
                       tag + " answer error=0 returned=4: 01 00 00 00",
                       tag + " request code=0x0022240c in=12 out=1024: 44 53 54 53 08 00 00 00 01 "
                             "00 00 00",
                       tag + " answer error=87 returned=0: ",
                   }));

  // The close reaches the driver after CloseHandle, in its own time: wait for its line.
  CloseHandle(m_device);
  // Keeps TearDown from closing the handle a second time.
  m_device = INVALID_HANDLE_VALUE;
  const ULONGLONG deadline = GetTickCount64() + 10000;
  // The newline in the search text stops a tag ending in 1 from matching a longer one ending in
  // 12.
  while (wintest::ReadWholeFile(kDriverLog).find("close " + tag + "\n") == std::string::npos) {
    ASSERT_LT(GetTickCount64(), deadline) << "no close " << tag << " in the log";
    Sleep(10);
  }
}

}  // namespace
