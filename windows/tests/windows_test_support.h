// What the Windows tests share: running a program of the build and waiting for its end, and
// reading and writing whole files, all through Win32 so that they run under Wine as on Windows.
#pragma once

#include <windows.h>

#include <string>

namespace wintest {

// Runs the command line (program and arguments, quoted as needed) and answers its exit code, or
// -1 when it could not be started. Its output goes where the caller's goes.
int RunProgram(const std::wstring& commandLine);

// The whole content of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

// Replaces the file's content (creating its folder); false when it could not be written.
bool WriteWholeFile(const std::wstring& path, const std::string& content);

// The value of an environment variable, empty when it is not set.
std::wstring Environment(const wchar_t* name);

}  // namespace wintest
