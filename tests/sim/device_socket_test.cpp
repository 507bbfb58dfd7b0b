// The Linux host's device files against a peer that follows or breaks the device wire: name
// rules, an absent driver, bounded answers and connections that break half-way.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "harness/machine/sim_instance.h"
#include "linux/host.h"
#include "platform/device_wire.h"

namespace platform {
namespace {

namespace wire = devicewire;
using Bytes = std::vector<unsigned char>;

// Points the Linux host's device folder somewhere for the life of a test.
class ScopedDeviceDir {
 public:
  // Remembers the earlier value because these objects nest: some tests point the host at a second
  // folder while the fixture's own is still in force, and leaving the inner scope has to bring the
  // fixture's folder back.
  explicit ScopedDeviceDir(const std::filesystem::path& dir) {
    const char* old = getenv("PLATFORM_DEVICE_DIR");
    if (old != nullptr) m_old = old;
    setenv("PLATFORM_DEVICE_DIR", dir.c_str(), 1);
  }
  ~ScopedDeviceDir() {
    // An empty m_old stands for a variable that was not set, so one that was set to an empty
    // string also ends up unset.
    if (m_old.empty()) {
      unsetenv("PLATFORM_DEVICE_DIR");
    } else {
      setenv("PLATFORM_DEVICE_DIR", m_old.c_str(), 1);
    }
  }

 private:
  std::string m_old;
};

// Returns a listening descriptor that the caller must close; the socket file stays behind when it
// does. The checks are EXPECT because ASSERT needs a function returning void.
int ListenAt(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(listen(fd, 4), 0);
  return fd;
}

// A stream may deliver a message in pieces, so this loops until all `n` bytes are in. It returns
// false on an error or when the peer closes early, and the buffer may then be partly filled.
bool ReadExact(int fd, unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t got = recv(fd, p, n, 0);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// MSG_NOSIGNAL turns a client that has already hung up into a failed check; without it SIGPIPE
// would end the whole test program.
void SendBytes(int fd, const Bytes& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Reads one request: its header and input.
std::pair<wire::RequestHeader, Bytes> ReadRequest(int fd) {
  unsigned char header[wire::kRequestHeaderSize];
  if (!ReadExact(fd, header, sizeof header)) return {};
  wire::RequestHeader h = wire::DecodeRequestHeader(header);
  // The header says how much input follows. A request without input, such as the close, skips the
  // second read.
  Bytes in(h.inSize);
  if (!in.empty() && !ReadExact(fd, in.data(), in.size())) return {};
  return {h, in};
}

// `returned` is taken as given and not derived from `data`, so a script can send answers that
// contradict themselves: Answer(0, 4, {1, 2}) promises four bytes and delivers two.
Bytes Answer(std::uint32_t error, std::uint32_t returned, const Bytes& data) {
  // Sized once for header and data: no growth of a vector that holds only the header.
  Bytes out(wire::kAnswerHeaderSize + data.size());
  wire::EncodeAnswerHeader(wire::AnswerHeader{error, returned}, out.data());
  std::copy(data.begin(), data.end(), out.begin() + wire::kAnswerHeaderSize);
  return out;
}

// A peer serving one connection at <dir>/QVNACPI on its own thread with the given script.
class FakePeer {
 public:
  // The socket is already listening before the thread starts, so a test may open the device as
  // soon as the constructor returns; a connection made before accept4 runs waits in the backlog.
  FakePeer(const std::filesystem::path& dir, std::function<void(int)> script)
      : m_listenFd(ListenAt(dir / "QVNACPI")) {
    m_thread = std::thread([this, script] {
      int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      script(fd);
      close(fd);
    });
  }
  // Waits for the script to finish before closing the listener that the thread uses. A test must
  // therefore connect, and must close its device if the script reads the close, or this join never
  // returns.
  ~FakePeer() {
    m_thread.join();
    close(m_listenFd);
  }

 private:
  int m_listenFd;
  std::thread m_thread;
};

// Each test gets an empty device folder. Some tests change the folder after m_host was built, so
// they depend on the host looking up the variable at each open.
class DeviceSocket : public ::testing::Test {
 protected:
  harness::TempDir m_dir;
  ScopedDeviceDir m_env{m_dir.Path()};
  LinuxHost m_host;

  std::unique_ptr<DeviceEndpoint> Open(std::u16string_view name, DWORD* error) {
    *error = 0;
    return m_host.OpenDevice(name, error);
  }
};

// The rule is stricter than the file system's: a dot or a space inside the name is refused too, as
// is a letter outside ASCII.
TEST_F(DeviceSocket, NamesThatAreNotPlainFileNamesAreRefused) {
  for (std::u16string_view name :
       {u"", u"a/b", u"..", u".", u"QVN.ACPI", u"QVN ACPI", u"QVN\u00c4CPI", u"\\QVNACPI"}) {
    DWORD error;
    EXPECT_EQ(Open(name, &error), nullptr);
    EXPECT_EQ(error, ERROR_INVALID_NAME);
  }
}

TEST_F(DeviceSocket, NothingListeningIsFileNotFound) {
  DWORD error;
  EXPECT_EQ(Open(u"QVNACPI", &error), nullptr);
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  // A socket left behind by a server that is gone.
  close(ListenAt(m_dir.Path() / "QVNACPI"));
  // The file now exists but nobody listens on it. The caller gets the same error as for a missing
  // file, so both count as an absent driver.
  EXPECT_EQ(Open(u"QVNACPI", &error), nullptr);
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(DeviceSocket, APathTooLongForASocketAddressFailsClearly) {
  // The 120 characters alone exceed a socket address's 108 bytes, wherever the temporary folder
  // is. The folder is never created, so the error also shows that length is reported ahead of
  // absence.
  std::filesystem::path deep = m_dir.Path() / std::string(120, 'd');
  ScopedDeviceDir env(deep);
  DWORD error;
  EXPECT_EQ(Open(u"QVNACPI", &error), nullptr);
  EXPECT_EQ(error, ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(DeviceSocket, OneRequestCrossesAsFramedAndTheCloseIsAnnounced) {
  wire::RequestHeader seen{};
  Bytes seenInput;
  // Starts with non-zero fields so that the inSize of 0 expected at the end cannot pass unless the
  // peer's read replaced it.
  wire::RequestHeader closing{1, 1, 1};
  {
    // The inner block sets the order: `device` is destroyed first, which sends the close, then the
    // peer's destructor joins its thread. Only after that is it sound to read the variables the
    // script wrote.
    FakePeer peer(m_dir.Path(), [&](int fd) {
      std::tie(seen, seenInput) = ReadRequest(fd);
      SendBytes(fd, Answer(0, 4, {1, 2, 3, 4}));
      closing = ReadRequest(fd).first;
    });
    DWORD error;
    auto device = Open(u"QVNACPI", &error);
    ASSERT_NE(device, nullptr);
    const BYTE in[] = {0x44, 0x53, 0x54, 0x53, 4, 0, 0, 0, 0x31, 0, 0x12, 0};
    BYTE out[8] = {};
    DWORD returned = 99;
    EXPECT_TRUE(device->Control(0x0022240C, in, sizeof in, out, sizeof out, &returned, &error));
    EXPECT_EQ(returned, 4u);
    // Four bytes were answered into an area of eight, and the last four keep their zeros.
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
  }
  EXPECT_EQ(seen.code, 0x0022240Cu);
  EXPECT_EQ(seen.inSize, 12u);
  EXPECT_EQ(seen.outSize, 8u);
  EXPECT_EQ(seenInput, (Bytes{0x44, 0x53, 0x54, 0x53, 4, 0, 0, 0, 0x31, 0, 0x12, 0}));
  EXPECT_EQ(closing.code, wire::kCloseCode);
  EXPECT_EQ(closing.inSize, 0u);
}

// What the client makes of each kind of answer. After `answer` the peer keeps serving, so a
// second request shows whether the connection is still usable.
TEST_F(DeviceSocket, AnswersAreBoundedAndBrokenOnesFailTheRequest) {
  const struct {
    const char* what;
    Bytes answer;
    bool ok;
    DWORD error;
    DWORD returned;
    Bytes out;  // the whole 4-byte output area with the guard behind it
    bool usableAfter;
  } cases[] = {
      {"more bytes than asked are cut",
       Answer(0, 8, {1, 2, 3, 4, 5, 6, 7, 8}),
       true,
       0,
       4,
       {1, 2, 3, 4, 0xEE},
       true},
      {"fewer bytes than asked", Answer(0, 2, {9, 9}), true, 0, 2, {9, 9, 0, 0, 0xEE}, true},
      {"a driver error", Answer(1167, 0, {}), false, 1167, 77, {0, 0, 0, 0, 0xEE}, true},
      {"a driver error with bytes", Answer(31, 2, {5, 5}), false, 31, 77, {0, 0, 0, 0, 0xEE}, true},
      {"a count beyond the wire's bound",
       Answer(0, 0x7FFFFFFF, {}),
       false,
       ERROR_GEN_FAILURE,
       77,
       {0, 0, 0, 0, 0xEE},
       false},
      {"the connection ends inside the header",
       Bytes{0, 0, 0},
       false,
       ERROR_GEN_FAILURE,
       77,
       {0, 0, 0, 0, 0xEE},
       false},
      {"the connection ends inside the data",
       Answer(0, 4, {1, 2}),
       false,
       ERROR_GEN_FAILURE,
       77,
       {0, 0, 0, 0, 0xEE},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir;
    ScopedDeviceDir env(dir.Path());
    FakePeer peer(dir.Path(), [&](int fd) {
      ReadRequest(fd);
      SendBytes(fd, c.answer);
      // Returning makes the peer close the connection, which is what cuts the short header and the
      // short data off half-way.
      if (!c.usableAfter) return;
      ReadRequest(fd);
      SendBytes(fd, Answer(0, 1, {0x42}));
      ReadRequest(fd);  // the close
    });
    DWORD error = 0;
    auto device = m_host.OpenDevice(u"QVNACPI", &error);
    ASSERT_NE(device, nullptr);
    // The fifth byte is a guard: Control is told the area has 4 bytes, so a write beyond them
    // would change 0xEE. The 77 in `returned` serves likewise, since a failed call must leave it
    // alone.
    BYTE area[5] = {0, 0, 0, 0, 0xEE};
    DWORD returned = 77;
    const BYTE in[4] = {};
    EXPECT_EQ(device->Control(0x0022240C, in, 4, area, 4, &returned, &error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(Bytes(area, area + 5), c.out);

    BYTE one = 0;
    // Shows whether the stream is still in step. After the eight-byte answer cut to four, the
    // client must have consumed bytes 5 to 8 as well, or they would be taken for the next answer's
    // header.
    bool second = device->Control(0x0022240C, in, 4, &one, 1, &returned, &error);
    EXPECT_EQ(second, c.usableAfter);
    if (!c.usableAfter) {
      EXPECT_EQ(error, ERROR_GEN_FAILURE);
    }
    device.reset();
  }
}

TEST_F(DeviceSocket, RequestsBeyondTheWiresBoundAreRefusedWithoutSending) {
  wire::RequestHeader first{};
  FakePeer peer(m_dir.Path(), [&](int fd) { first = ReadRequest(fd).first; });
  DWORD error;
  auto device = Open(u"QVNACPI", &error);
  ASSERT_NE(device, nullptr);
  // One byte over the bound. It serves first as input that is too long, then as an output area
  // that is too large beside a valid 4-byte input, so both sizes are tested separately.
  std::vector<BYTE> big(wire::kMaxBytes + 1);
  BYTE out[4];
  DWORD returned = 0;
  EXPECT_FALSE(device->Control(0x0022240C, big.data(), static_cast<DWORD>(big.size()), out, 4,
                               &returned, &error));
  EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(device->Control(0x0022240C, big.data(), 4, big.data(),
                               static_cast<DWORD>(big.size()), &returned, &error));
  EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
  device.reset();
  // The first thing the peer saw is the close.
  EXPECT_EQ(first.code, wire::kCloseCode);
}

}  // namespace
}  // namespace platform
