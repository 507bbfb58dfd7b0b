// The acpi_sim program as the programs meet it: requests through the real socket and the Linux
// host's device files, the log, commands while it runs, and its start and stop rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "harness/machine/sim_instance.h"
#include "linux/host.h"

namespace platform {
namespace {

using Bytes = std::vector<unsigned char>;
using harness::SimInstance;
using ::testing::Contains;
using ::testing::HasSubstr;

constexpr DWORD kIoctlEval = 0x00222404;
constexpr DWORD kIoctlWmiCall = 0x0022240C;

// Builds wire bytes by shifting, low byte first, so the result does not depend on the host's byte
// order: 0x00120031 becomes 31 00 12 00, as the logged requests show it.
Bytes Dwords(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  return out;
}

// The result of one call. `out` holds just the bytes reported as returned and stays empty when the
// call fails, so a test can compare it whole.
struct Reply {
  bool ok = false;
  DWORD error = 0;
  Bytes out;
};

// Talks to one simulator through the Linux host, as CreateFileW and DeviceIoControl do.
class Client {
 public:
  // The folder reaches the host through the process environment, so it is shared by the whole test
  // process: a second Client alive at the same time would redirect the first one's later opens as
  // well.
  explicit Client(const std::filesystem::path& deviceDir) {
    setenv("PLATFORM_DEVICE_DIR", deviceDir.c_str(), 1);
  }
  ~Client() { unsetenv("PLATFORM_DEVICE_DIR"); }

  std::unique_ptr<DeviceEndpoint> Open(DWORD* error) {
    return m_host.OpenDevice(u"QVNACPI", error);
  }

  // `outSize` is both the size of the local buffer and the size announced to the device, which is
  // why it turns up as out=1024 or out=768 in the simulator's log.
  static Reply Call(DeviceEndpoint& device, DWORD code, const Bytes& in, DWORD outSize = 1024) {
    Reply r;
    Bytes area(outSize);
    DWORD returned = 0;
    r.ok = device.Control(code, in.data(), static_cast<DWORD>(in.size()), area.data(), outSize,
                          &returned, &r.error);
    // Trims the zero-filled area to the returned count. This relies on Control never reporting
    // more than `outSize`; a larger count would run past the end of `area`.
    if (r.ok) r.out.assign(area.begin(), area.begin() + returned);
    return r;
  }

 private:
  LinuxHost m_host;
};

// Stored low byte first this value is 44 53 54 53, the letters "DSTS" in sending order. kDevs is
// built the same way, which is why the constants read backwards.
constexpr std::uint32_t kDsts = 0x53545344;
constexpr std::uint32_t kDevs = 0x53564544;
constexpr std::uint32_t kSnapwake = 0x00120031;

// Gives each test its own running simulator and a client pointed at it. Member order matters:
// m_client's initialiser asks m_sim for its device folder, so m_sim has to be constructed first.
class AcpiSim : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a simulator that did not start
  // is reported once, with its own error text, and not as a string of failed requests.
  void SetUp() override { ASSERT_EQ(m_sim.Started().exitCode, 0) << m_sim.Started().err; }

  SimInstance m_sim;
  Client m_client{m_sim.DeviceDir()};
};

TEST_F(AcpiSim, AnswersStatusSetAndEvaluationThroughTheSocketAndLogsEachOne) {
  DWORD error = 0;
  auto device = m_client.Open(&error);
  ASSERT_NE(device, nullptr) << error;
  // A call is an operation, the byte count of its arguments, then the arguments. The query carries
  // one dword (4 bytes), the set below two (8 bytes): the device and its new value.
  Reply status = Client::Call(*device, kIoctlWmiCall, Dwords({kDsts, 4, kSnapwake}));
  EXPECT_TRUE(status.ok);
  EXPECT_EQ(status.out, Dwords({1}));
  // The 1 answered here is the result of the set itself, not the device's status. The query that
  // follows returns 0, which proves that the written value was kept.
  EXPECT_EQ(Client::Call(*device, kIoctlWmiCall, Dwords({kDevs, 8, kSnapwake, 0})).out,
            Dwords({1}));
  EXPECT_EQ(Client::Call(*device, kIoctlWmiCall, Dwords({kDsts, 4, kSnapwake})).out, Dwords({0}));
  // The answer is five dwords: a signature, the total length 20, one argument, then 0x00040000,
  // which packs type 0 in the low half and data length 4 in the high half, and last the value
  // 0x0F.
  EXPECT_EQ(Client::Call(*device, kIoctlEval, Dwords({1, 0x4154535F, 0, 0, 0}), 768).out,
            Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F}));
  Reply unknown = Client::Call(*device, 0x00222400, Dwords({1}));
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.error, ERROR_INVALID_FUNCTION);
  // Closing the handle before the log is read puts "close #1" among the expected lines.
  device.reset();

  std::vector<std::string> log = m_sim.LogLinesWhenIdle();
  EXPECT_THAT(log, Contains(HasSubstr("start QVNACPI at ")));
  const std::vector<std::string> expected = {
      "open #1",
      "#1 request code=0x0022240c in=12 out=1024: 44 53 54 53 04 00 00 00 31 00 12 00",
      "#1 answer error=0 returned=4: 01 00 00 00",
      "#1 request code=0x0022240c in=16 out=1024: 44 45 56 53 08 00 00 00 31 00 12 00 00 00 00 00",
      "#1 answer error=0 returned=4: 01 00 00 00",
      "#1 request code=0x0022240c in=12 out=1024: 44 53 54 53 04 00 00 00 31 00 12 00",
      "#1 answer error=0 returned=4: 00 00 00 00",
      "#1 request code=0x00222404 in=20 out=768: 01 00 00 00 5f 53 54 41 00 00 00 00 00 00 00 00 "
      "00 00 00 00",
      "#1 answer error=0 returned=20: 53 45 76 4f 14 00 00 00 01 00 00 00 00 00 04 00 0f 00 00 00",
      "#1 request code=0x00222400 in=4 out=1024: 01 00 00 00",
      "#1 answer error=1 returned=0: ",
      "close #1",
  };
  // Guards the iterator arithmetic below: with the start line and twelve expected lines, a log
  // shorter than thirteen would be read past its end.
  ASSERT_GE(log.size(), 1 + expected.size());
  // Skips the start line, whose path differs from run to run, and compares the rest in exact
  // order, so each answer has to follow its own request.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 1 + expected.size()), expected);
}

TEST_F(AcpiSim, EachHandleIsItsOwnConnectionAndAVanishedOneIsLoggedAsLost) {
  DWORD error = 0;
  auto first = m_client.Open(&error);
  auto second = m_client.Open(&error);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Client::Call(*second, kIoctlWmiCall, Dwords({kDsts, 4, kSnapwake})).ok);
  second.reset();
  first.reset();
  // IsSupersetOf ignores order, so the test does not depend on how the lines of the two
  // connections interleave.
  EXPECT_THAT(m_sim.LogLinesWhenIdle(),
              ::testing::IsSupersetOf({"open #1", "open #2", "close #1", "close #2"}));

  // A connection that ends without the close: a process that died with the handle open.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (m_sim.DeviceDir() / "QVNACPI").c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing the raw descriptor sends no close message first, so the simulator sees the stream just
  // end and logs "lost". The number is 3 because numbers of closed connections are not used again.
  close(fd);
  EXPECT_THAT(m_sim.LogLinesWhenIdle(), Contains("lost #3"));
}

TEST_F(AcpiSim, CommandsChangeTheStatusAndMisbehaveOnTheNextRequests) {
  DWORD error = 0;
  auto device = m_client.Open(&error);
  ASSERT_NE(device, nullptr);
  const Bytes status = Dwords({kDsts, 4, kSnapwake});
  const Bytes eval = Dwords({1, 0x4154535F, 0, 0, 0});

  // A status set by command lasts: the value 6 is still the base of the answers further down,
  // while the "-next" commands each spend themselves on one request.
  ASSERT_EQ(m_sim.Sim({"status", "0x00120031", "6"}).exitCode, 0);
  EXPECT_EQ(Client::Call(*device, kIoctlWmiCall, status).out, Dwords({6}));

  ASSERT_EQ(m_sim.Sim({"fail-next", "1167"}).exitCode, 0);
  Reply failed = Client::Call(*device, kIoctlWmiCall, status);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, 1167u);
  // The same request on the same handle works again, so the injected failure was used up and did
  // not break the connection.
  EXPECT_TRUE(Client::Call(*device, kIoctlWmiCall, status).ok);

  // The full answer would be 06 00 00 00. With 2 only its first two bytes come back; with 8 the
  // four real bytes are followed by four filler bytes of 0xA5.
  ASSERT_EQ(m_sim.Sim({"short-next", "2"}).exitCode, 0);
  EXPECT_EQ(Client::Call(*device, kIoctlWmiCall, status).out, (Bytes{6, 0}));
  ASSERT_EQ(m_sim.Sim({"short-next", "8"}).exitCode, 0);
  EXPECT_EQ(Client::Call(*device, kIoctlWmiCall, status).out, Dwords({6, 0xA5A5A5A5}));

  // The 3 becomes the argument count and the hex words are copied as raw bytes after it. Here the
  // header claims three arguments and a data length of 0xC8 (200), although only four data bytes
  // follow; the total length still says 20.
  ASSERT_EQ(m_sim.Sim({"eval-next", "3", "0000c800", "ffffffff"}).exitCode, 0);
  EXPECT_EQ(Client::Call(*device, kIoctlEval, eval, 768).out,
            (Bytes{0x53, 0x45, 0x76, 0x4F, 20,   0, 0,    0,    3,    0,
                   0,    0,    0,    0,    0xC8, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Client::Call(*device, kIoctlEval, eval, 768).out.size(), 20u);

  harness::ProgramResult bad = m_sim.Sim({"short-next", "3"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_THAT(bad.err, HasSubstr("usage: short-next 2|8"));
  device.reset();
  EXPECT_THAT(m_sim.LogLinesWhenIdle(), Contains("control: fail-next 1167 -> ok"));
}

// The second copy has its own firmware file and log and shares only the device folder, so the
// socket path is the one thing that can make it fail.
TEST_F(AcpiSim, ASecondCopyOnTheSamePathIsRefusedAndTheFirstServesOn) {
  harness::TempDir other;
  other.Write("firmware.txt", "device 1 1\n");
  harness::ProgramResult second = harness::RunProgram(
      {ACPI_SIM_PATH, "start", "--config", (other.Path() / "firmware.txt").string(), "--log",
       (other.Path() / "log").string(), "--dir", m_sim.DeviceDir().string()});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_THAT(second.err, HasSubstr("another simulator already serves " +
                                    (m_sim.DeviceDir() / "QVNACPI").string()));
  DWORD error = 0;
  auto device = m_client.Open(&error);
  ASSERT_NE(device, nullptr);
  // The status asked for is kSnapwake's, a device the second copy's firmware file does not list,
  // so the answer shows the first simulator still at work with its own settings.
  EXPECT_EQ(Client::Call(*device, kIoctlWmiCall, Dwords({kDsts, 4, kSnapwake})).out, Dwords({1}));
}

TEST_F(AcpiSim, StopRemovesTheSocketsSoTheDriverIsAbsentAfter) {
  ASSERT_EQ(m_sim.Sim({"stop"}).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(m_sim.DeviceDir() / "QVNACPI"));
  EXPECT_FALSE(std::filesystem::exists(m_sim.DeviceDir() / "QVNACPI.control"));
  DWORD error = 0;
  // With the socket file gone, the open reports the same error as for a driver that was never
  // installed.
  EXPECT_EQ(m_client.Open(&error), nullptr);
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_THAT(m_sim.Sim({"idle"}).err, HasSubstr("no simulator answers at"));
}

// The pid from "acpi_sim: serving PATH (pid N)".
pid_t PidOf(const std::string& startOutput) {
  // Searches from the end so that a path containing "(pid " cannot be taken for the real one. The
  // 5 skips the marker itself, and stol stops at the closing bracket. Without a marker the result
  // is 0, which callers must reject: kill with pid 0 signals the caller's whole process group.
  std::size_t at = startOutput.rfind("(pid ");
  return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(startOutput.substr(at + 5)));
}

TEST(AcpiSimLifecycle, SigtermStopsItCleanlyAndAStaleSocketDoesNotBlockTheNextStart) {
  SimInstance sim;
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  pid_t pid = PidOf(sim.Started().out);
  ASSERT_GT(pid, 0);

  // Hold a connection: the simulator drops it when it stops, after removing its sockets.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (sim.DeviceDir() / "QVNACPI").c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  char byte;
  // Blocks until the simulator drops the connection, so it doubles as the wait for the shutdown.
  // Either an orderly end (0) or an error (-1) will do. The file check below can follow without a
  // delay because the sockets are removed first.
  EXPECT_LE(recv(fd, &byte, 1, 0), 0);
  close(fd);
  EXPECT_FALSE(std::filesystem::exists(sim.DeviceDir() / "QVNACPI"));
  EXPECT_THAT(sim.LogLinesWhenIdle(), Contains("stop (signal 15)"));

  // What a simulator that was killed leaves behind: sockets nobody listens on.
  for (const char* name : {"QVNACPI", "QVNACPI.control"}) {
    std::strcpy(address.sun_path, (sim.DeviceDir() / name).c_str());
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file and closing the descriptor does not remove it. It would also
    // fail on an existing path, so success here confirms that the stopped simulator had removed
    // both of its files.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
  }
  harness::ProgramResult again =
      sim.Sim({"start", "--config", (sim.Dir() / "firmware.txt").string(), "--log",
               sim.LogPath().string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  Client client(sim.DeviceDir());
  DWORD error = 0;
  auto device = client.Open(&error);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(Client::Call(*device, kIoctlWmiCall, Dwords({kDsts, 4, kSnapwake})).ok);
  device.reset();
  EXPECT_EQ(sim.Sim({"stop"}).exitCode, 0);
}

TEST(AcpiSimLifecycle, StartRefusesWhatItCannotServe) {
  harness::TempDir dir;
  dir.Write("bad.txt", "device 0x00120031 1\nmethod toolong 1\n");
  dir.Write("good.txt", "device 1 1\n");
  // An ordinary file under the socket's name. The start must report it, not replace it as it does
  // a stale socket.
  dir.Write("devices/QVNACPI", "not a socket");
  // Each case has one fault: a bad second config line, a config that does not exist, a plain file
  // in the socket's place, and a folder name of 110 characters, which alone exceeds the 108 bytes
  // Linux allows in a socket address.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"start", "--config", (dir.Path() / "bad.txt").string(), "--log",
        (dir.Path() / "log").string(), "--dir", (dir.Path() / "other").string()},
       "line 2: a method name"},
      {{"start", "--config", (dir.Path() / "missing.txt").string(), "--log",
        (dir.Path() / "log").string(), "--dir", (dir.Path() / "other").string()},
       "missing.txt"},
      {{"start", "--config", (dir.Path() / "good.txt").string(), "--log",
        (dir.Path() / "log").string(), "--dir", (dir.Path() / "devices").string()},
       "exists and is not a socket"},
      {{"start", "--config", (dir.Path() / "good.txt").string(), "--log",
        (dir.Path() / "log").string(), "--dir", (dir.Path() / std::string(110, 'x')).string()},
       "socket path too long"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), ACPI_SIM_PATH);
    harness::ProgramResult r = harness::RunProgram(argv);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  // Wrong usage exits with 2, apart from the 1 used above for a well-formed start that had to be
  // refused.
  harness::ProgramResult usage = harness::RunProgram({ACPI_SIM_PATH, "start"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_THAT(usage.err, HasSubstr("usage: acpi_sim"));
}

}  // namespace
}  // namespace platform
