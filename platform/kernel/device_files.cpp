// Device files: CreateFileW on "\\.\NAME" over the host's device endpoints, DeviceIoControl.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/utf.h"
#include "platform/host.h"
#include "platform/kernel_devices.h"
#include "platform/kernel_handles.h"

namespace platform {
namespace {

// An open device file: the endpoint that answers its requests, released with the handle.
class DeviceFile : public KernelObject {
 public:
  explicit DeviceFile(std::unique_ptr<DeviceEndpoint> e) : endpoint(std::move(e)) {}
  std::unique_ptr<DeviceEndpoint> endpoint;
};

constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";

}  // namespace
}  // namespace platform

HANDLE CreateFileW(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string_view text(path, platform::WideLength(path));
  // The stand-in serves device files only; ordinary files are read through the calls made for
  // them (profile, registry), so any other path is refused rather than half supported.
  if (text.substr(0, platform::kDevicePrefix.size()) != platform::kDevicePrefix ||
      creation != OPEN_EXISTING || (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string_view name = text.substr(platform::kDevicePrefix.size());
  if (name.empty() || name.find_first_of(u"\\/") != std::u16string_view::npos) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = ERROR_FILE_NOT_FOUND;
  std::unique_ptr<platform::DeviceEndpoint> endpoint =
      platform::CurrentHost().OpenDevice(name, &error);
  if (endpoint == nullptr) {
    SetLastError(error != ERROR_SUCCESS ? error : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return platform::InsertHandle(std::make_unique<platform::DeviceFile>(std::move(endpoint)));
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPOVERLAPPED overlapped) {
  auto* file = platform::LookupHandleAs<platform::DeviceFile>(device);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (bytesReturned == nullptr || overlapped != nullptr || (in == nullptr && inSize != 0) ||
      (out == nullptr && outSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *bytesReturned = 0;
  // Buffered transfer: the device works on copies, so input and output may share one buffer and
  // the device can never write past the caller's output size.
  std::vector<BYTE> input(static_cast<const BYTE*>(in), static_cast<const BYTE*>(in) + inSize);
  std::vector<BYTE> output(outSize);
  DWORD returned = 0;
  DWORD error = ERROR_SUCCESS;
  if (!file->endpoint->Control(code, input.data(), inSize, output.data(), outSize, &returned,
                               &error)) {
    // A device that fails without a reason must still not read as success.
    SetLastError(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
    return FALSE;
  }
  returned = std::min(returned, outSize);
  if (returned > 0) std::memcpy(out, output.data(), returned);
  *bytesReturned = returned;
  return TRUE;
}
