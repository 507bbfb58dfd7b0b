// A scripted control driver for the ACPI library's tests: the scripted host serves it at
// "\\.\QVNACPI", it records every request, and answers as the test says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "acpi/acpi_access.h"
#include "platform/scripted_host.h"

namespace acpitest {

using Bytes = std::vector<BYTE>;

struct Request {
  DWORD code = 0;
  Bytes input;
  DWORD outSize = 0;
  Bytes record;  // for a 32-bit form-2 evaluation: the 8 bytes its address pointed at
};

// What the driver answers next and what it has seen.
struct DriverScript {
  bool fail = false;
  DWORD error = 0;
  Bytes answer;                 // written to the output area
  DWORD claimed = 0;            // the byte count the driver reports
  bool claimAnswerSize = true;  // report answer.size() instead of `claimed`
  std::vector<Request> requests;
  int opens = 0;
  int closes = 0;
};

class ScriptedDriver : public platform::DeviceEndpoint {
 public:
  explicit ScriptedDriver(DriverScript* script) : m_script(script) { ++m_script->opens; }
  ~ScriptedDriver() override { ++m_script->closes; }
  bool Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned,
               DWORD* error) override {
    Request r{code, Bytes(in, in + inSize), outSize, {}};
    if (code == kIoctlEval && inSize == 20 && in[0] == 2) {
      // The record lives in this process, at the 32-bit address of the packet's last field.
      DWORD address = 0;
      for (int i = 3; i >= 0; --i) address = (address << 8) | in[16 + i];
      const auto* record = reinterpret_cast<const BYTE*>(static_cast<std::uintptr_t>(address));
      if (record != nullptr) r.record.assign(record, record + 8);
    }
    m_script->requests.push_back(r);
    if (m_script->fail) {
      *error = m_script->error;
      return false;
    }
    std::copy_n(m_script->answer.begin(), std::min<std::size_t>(outSize, m_script->answer.size()),
                out);
    *returned =
        m_script->claimAnswerSize ? static_cast<DWORD>(m_script->answer.size()) : m_script->claimed;
    return true;
  }

 private:
  DriverScript* m_script;
};

inline const platform::DeviceRecord kWmiDevice = {u"ACPI", u"ACPI\\PNP0C14\\QVN"};
inline const platform::DeviceRecord kLegacyDevice = {u"ACPI", u"ACPI\\QVN0100\\0"};

// Each test starts closed, with the scripted driver served and no device present.
class AcpiTest : public ::testing::Test {
 protected:
  AcpiTest() {
    host.deviceFiles[u"QVNACPI"] = [this] { return std::make_unique<ScriptedDriver>(&driver); };
  }
  ~AcpiTest() override { AcpiClose(); }

  // Opens the control device on a machine with these devices.
  bool OpenWith(std::vector<platform::DeviceRecord> devices) {
    host.devices = std::move(devices);
    return AcpiOpen(nullptr) != FALSE;
  }
  static AcpiSession State() {
    AcpiSession s{};
    AcpiGetState(&s.kind, &s.handle, &s.wow64, &s.lastError);
    return s;
  }

  platform::ScriptedHost host;
  platform::ScopedHost scope{host};
  DriverScript driver;
};

// "a1 b2 ..." -> bytes.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    out.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

}  // namespace acpitest
