// Programs, files and environment for the Windows tests, through Win32.
#include "windows_test_support.h"

#include <vector>

namespace wintest {

// Wraps the Win32 calls the tests need for child processes, whole files and environment variables.
// Each function closes the handles it opens and reports failure through its return value: -1, an
// empty string or false. RunProgram waits without a time limit, so a program that hangs also hangs
// its test.
int RunProgram(const std::wstring& commandLine) {
  // CreateProcessW may write into the command line, so it gets a modifiable, null-terminated copy.
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

std::string ReadWholeFile(const std::wstring& path) {
  // Sharing write access lets a file be read while another process still has it open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
  CloseHandle(file);
  return content;
}

bool WriteWholeFile(const std::wstring& path, const std::string& content) {
  std::wstring::size_type slash = path.find_last_of(L'\\');
  // Creates only the last folder of the path; one that already exists makes the call fail
  // harmlessly.
  if (slash != std::wstring::npos) CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool whole =
      WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
      written == content.size();
  CloseHandle(file);
  return whole;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  // For a value that does not fit, the call returns the size needed, so a length of 520 or more
  // means value holds no usable text.
  if (length == 0 || length >= MAX_PATH * 2) return {};
  return std::wstring(value, length);
}

}  // namespace wintest
