// The scripted host: a private temporary file root, facts from the test, recorded effects.
#include "platform/scripted_host.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace platform {

ScriptedHost::ScriptedHost()
    : display([this](std::optional<std::uint64_t> timeoutMs) { return RunScriptStep(timeoutMs); }) {
  std::string pattern = (std::filesystem::temp_directory_path() / "scripted-host-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_root = pattern;
}

ScriptedHost::~ScriptedHost() {
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

std::vector<std::string> ScriptedHost::EffectLines() const {
  std::vector<std::string> lines;
  for (const Effect& e : effects) lines.push_back(e.ToString());
  return lines;
}

void ScriptedHost::WriteFile(const std::filesystem::path& relative, std::string_view bytes) const {
  std::filesystem::path path = m_root / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScriptedHost::WriteRegistry(std::string_view regText) const {
  WriteFile("registry.reg", regText);
}

std::unique_ptr<DeviceEndpoint> ScriptedHost::OpenDevice(std::u16string_view name, DWORD* error) {
  auto it = deviceFiles.find(name);
  if (it == deviceFiles.end()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  return it->second();
}

ScopedHost::ScopedHost(Host& host) : m_previous(&CurrentHost()) {
  SetHost(&host);
}

ScopedHost::~ScopedHost() {
  SetHost(m_previous);
}

}  // namespace platform
