// The doubles' folder and the records they append to.
#include "common/double_files.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace doubles {
namespace {

// Joins bare file names to one fixed folder, both for callers that read INI files there and for
// AppendLine, which opens, writes and closes its file within each call.
constexpr wchar_t kFolder[] = L"C:\\quillon-doubles\\";

}  // namespace

void DoubleFilePath(const wchar_t* name, wchar_t (&path)[MAX_PATH]) {
  std::swprintf(path, MAX_PATH, L"%ls%ls", kFolder, name);
}

void FreshProfilePath(const wchar_t* name, wchar_t (&path)[MAX_PATH]) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
  DoubleFilePath(name, path);
}

bool AppendLine(const wchar_t* name, const char* line) {
  wchar_t path[MAX_PATH];
  DoubleFilePath(name, path);
  // The result goes unchecked: the call fails when the folder already exists, and a folder that
  // cannot be made shows up as a failed CreateFileW.
  CreateDirectoryW(kFolder, nullptr);
  // Append-only access: every line lands at the end, whichever process writes it.
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[256];
  int length = std::snprintf(text, sizeof text, "%s\n", line);
  DWORD written = 0;
  // snprintf returns the untruncated length, so 254 characters plus the line feed still fit, while
  // 255 give 256 and nothing is written.
  bool whole = length > 0 && static_cast<std::size_t>(length) < sizeof text &&
               WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr) &&
               written == static_cast<DWORD>(length);
  CloseHandle(file);
  return whole;
}

}  // namespace doubles
