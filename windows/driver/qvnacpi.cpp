// qvnacpi.sys: the control-driver simulator as a WDM kernel driver, for the programs built for
// Windows and run under Wine. It makes \Device\QVNACPI with the \DosDevices\QVNACPI link, answers
// the vendor's two control requests with the checks, answers and device values of the Linux
// simulator (the shared sim/sim_requests.h), takes acpi_sim_ctl.exe's commands through a private
// control request, and logs what reached it to a file (driver_log.h).
//
// Requests are served one at a time under one mutex: the firmware, the misbehaviour told in
// advance and the log's order are shared by every open handle.
#include <new>

#include "driver/ddk.h"
#include "driver/driver_firmware.h"
#include "driver/driver_log.h"
#include "driver/qvnacpi_control.h"
#include "sim/sim_codes.h"
#include "sim/sim_requests.h"

namespace qvnacpi {
namespace {

constexpr wchar_t kDeviceName[] = L"\\Device\\QVNACPI";
constexpr wchar_t kLinkName[] = L"\\DosDevices\\QVNACPI";
constexpr wchar_t kLogPath[] = L"\\??\\C:\\windows\\temp\\qvnacpi.log";
constexpr ULONG kPoolTag = 0x6E6E7651;  // "Qvnn"
// A request's input is copied out of the shared buffer before the answer is written over it.
constexpr ULONG kMaxInputBytes = 64 * 1024;

struct DeviceState {
  KMUTEX lock;
  DriverFirmware firmware;
  sim::Misbehaviour next;
  unsigned char evalRecords[kMaxEvalRecordBytes];  // what next.evalRecords points into
  ULONG openCount = 0;                             // numbers the handles in the log
  DriverLog log;
};

DeviceState* StateOf(PDEVICE_OBJECT device) {
  return static_cast<DeviceState*>(device->DeviceExtension);
}

// The status that makes the caller's GetLastError the simulator's system error code.
NTSTATUS StatusForError(std::uint32_t error) {
  switch (error) {
    case 0:
      return STATUS_SUCCESS;
    case sim::kErrorInvalidFunction:
      return STATUS_INVALID_DEVICE_REQUEST;
    case sim::kErrorNotEnoughMemory:
      return STATUS_NO_MEMORY;
    case sim::kErrorInvalidParameter:
      return STATUS_INVALID_PARAMETER;
    case sim::kErrorInsufficientBuffer:
      return STATUS_BUFFER_TOO_SMALL;
    default:
      // The documented carrier of a system error code in a status, NTSTATUS_FROM_WIN32: the
      // code in the low word, facility FACILITY_NTWIN32 (7), severity warning. It is not a
      // success, so DeviceIoControl fails and GetLastError gives the code back.
      return static_cast<NTSTATUS>(0x80070000u | (error & 0xFFFFu));
  }
}

NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

class Locked {
 public:
  explicit Locked(DeviceState* state) : m_state(state) {
    KeWaitForSingleObject(&m_state->lock, Executive, KernelMode, FALSE, nullptr);
  }
  ~Locked() { KeReleaseMutex(&m_state->lock, FALSE); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  DeviceState* m_state;
};

// A handle's number in the log, kept in its file object.
ULONG HandleNumber(PFILE_OBJECT file) {
  return static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(file->FsContext2));
}

NTSTATUS NTAPI OnCreate(PDEVICE_OBJECT device, PIRP irp) {
  DeviceState* state = StateOf(device);
  Locked locked(state);
  ULONG number = ++state->openCount;
  IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext2 =
      reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(number));
  LogLine line(LineCapacity(0));
  state->log.Write(line.Text("open #").Decimal(number));
  return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS NTAPI OnCleanup(PDEVICE_OBJECT, PIRP irp) {
  return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS NTAPI OnClose(PDEVICE_OBJECT device, PIRP irp) {
  DeviceState* state = StateOf(device);
  Locked locked(state);
  LogLine line(LineCapacity(0));
  state->log.Write(
      line.Text("close #").Decimal(HandleNumber(IoGetCurrentIrpStackLocation(irp)->FileObject)));
  return Complete(irp, STATUS_SUCCESS, 0);
}

const char* VerbName(std::uint32_t verb) {
  switch (verb) {
    case kVerbStatus:
      return "status";
    case kVerbFailNext:
      return "fail-next";
    case kVerbShortNext:
      return "short-next";
    case kVerbEvalNext:
      return "eval-next";
    case kVerbMethod:
      return "method";
    case kVerbClearFirmware:
      return "clear";
    default:
      return "unknown";
  }
}

// Carries out one of acpi_sim_ctl.exe's commands; the answer is its system error code.
std::uint32_t ApplyControl(DeviceState* state, const unsigned char* in, ULONG inSize) {
  if (inSize < kControlHeaderBytes) return sim::kErrorInvalidParameter;
  std::uint32_t verb = sim::ReadU32(in);
  std::uint32_t first = sim::ReadU32(in + 4);
  std::uint32_t second = sim::ReadU32(in + 8);
  const unsigned char* records = in + kControlHeaderBytes;
  ULONG recordBytes = inSize - kControlHeaderBytes;
  if (verb != kVerbEvalNext && recordBytes != 0) return sim::kErrorInvalidParameter;
  switch (verb) {
    case kVerbStatus:
      return state->firmware.SetDeviceStatus(first, second) ? 0 : sim::kErrorNotEnoughMemory;
    case kVerbMethod:
      return state->firmware.SetMethodValue(first, second) ? 0 : sim::kErrorNotEnoughMemory;
    case kVerbClearFirmware:
      state->firmware.Clear();
      return 0;
    case kVerbFailNext:
      if (first == 0) return sim::kErrorInvalidParameter;
      state->next.failNext = true;
      state->next.failError = first;
      return 0;
    case kVerbShortNext:
      if (first != 2 && first != 8) return sim::kErrorInvalidParameter;
      state->next.wmiBytesNext = first;
      return 0;
    case kVerbEvalNext:
      if (recordBytes > kMaxEvalRecordBytes) return sim::kErrorInvalidParameter;
      RtlCopyMemory(state->evalRecords, records, recordBytes);
      state->next.evalNext = true;
      state->next.evalCount = first;
      state->next.evalRecords = state->evalRecords;
      state->next.evalRecordBytes = recordBytes;
      return 0;
    default:
      return sim::kErrorInvalidFunction;
  }
}

NTSTATUS OnControlRequest(DeviceState* state, const unsigned char* in, ULONG inSize, PIRP irp) {
  std::uint32_t error = ApplyControl(state, in, inSize);
  LogLine line(LineCapacity(inSize));
  line.Text("control: ");
  if (inSize >= kControlHeaderBytes) {
    line.Text(VerbName(sim::ReadU32(in))).Text(" ").Hex32(sim::ReadU32(in + 4)).Text(" ");
    line.Hex32(sim::ReadU32(in + 8));
    if (inSize > kControlHeaderBytes) {
      line.Text(" ").Bytes(in + kControlHeaderBytes, inSize - kControlHeaderBytes);
    }
  } else {
    line.Text("(short)");
  }
  line.Text(error == 0 ? " -> ok" : " -> error ");
  if (error != 0) line.Decimal(error);
  state->log.Write(line);
  return Complete(irp, StatusForError(error), 0);
}

// Pool memory for one request's copy of its input and its answer, freed when it goes.
class PoolBuffer {
 public:
  explicit PoolBuffer(std::size_t bytes)
      : m_data(bytes != 0
                   ? static_cast<unsigned char*>(ExAllocatePoolWithTag(PagedPool, bytes, kPoolTag))
                   : nullptr),
        m_failed(bytes != 0 && m_data == nullptr) {}
  ~PoolBuffer() {
    if (m_data != nullptr) ExFreePoolWithTag(m_data, kPoolTag);
  }
  PoolBuffer(const PoolBuffer&) = delete;
  PoolBuffer& operator=(const PoolBuffer&) = delete;
  unsigned char* Data() { return m_data; }
  bool Failed() const { return m_failed; }

 private:
  unsigned char* m_data;
  bool m_failed;
};

NTSTATUS NTAPI OnDeviceControl(PDEVICE_OBJECT device, PIRP irp) {
  DeviceState* state = StateOf(device);
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  const std::uint32_t code = stack->Parameters.DeviceIoControl.IoControlCode;
  const ULONG outSize = stack->Parameters.DeviceIoControl.OutputBufferLength;
  // Only buffered requests bring their bytes in the system buffer; any other kind is a code the
  // driver does not know, answered without looking at its buffers.
  const bool buffered = (code & 3) == METHOD_BUFFERED;
  const ULONG inSize = buffered ? stack->Parameters.DeviceIoControl.InputBufferLength : 0;
  if (inSize > kMaxInputBytes) return Complete(irp, STATUS_INVALID_PARAMETER, 0);
  unsigned char* system = static_cast<unsigned char*>(irp->AssociatedIrp.SystemBuffer);

  Locked locked(state);
  PoolBuffer input(inSize);
  if (input.Failed()) return Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
  if (inSize != 0) RtlCopyMemory(input.Data(), system, inSize);
  if (code == kIoctlSimControl) return OnControlRequest(state, input.Data(), inSize, irp);

  const ULONG number = HandleNumber(stack->FileObject);
  {
    LogLine line(LineCapacity(inSize));
    line.Text("#").Decimal(number).Text(" request code=").Hex32(code).Text(" in=").Decimal(inSize);
    line.Text(" out=").Decimal(outSize).Text(": ").Bytes(input.Data(), inSize);
    state->log.Write(line);
  }
  PoolBuffer answerBytes(sim::AnswerCapacity(buffered ? outSize : 0, state->next));
  if (answerBytes.Failed()) return Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
  sim::RequestAnswer answer =
      sim::AnswerRequest(state->firmware, state->next, code, input.Data(), inSize,
                         buffered ? outSize : 0, answerBytes.Data());
  if (answer.error != 0) answer.returned = 0;
  {
    LogLine line(LineCapacity(answer.returned));
    line.Text("#").Decimal(number).Text(" answer error=").Decimal(answer.error);
    line.Text(" returned=").Decimal(answer.returned).Text(": ");
    line.Bytes(answerBytes.Data(), answer.returned);
    state->log.Write(line);
  }
  if (answer.returned != 0) RtlCopyMemory(system, answerBytes.Data(), answer.returned);
  return Complete(irp, StatusForError(answer.error), answer.returned);
}

void NTAPI OnUnload(PDRIVER_OBJECT driver) {
  UNICODE_STRING link;
  RtlInitUnicodeString(&link, kLinkName);
  IoDeleteSymbolicLink(&link);
  if (PDEVICE_OBJECT device = driver->DeviceObject) {
    DeviceState* state = StateOf(device);
    LogLine line(LineCapacity(0));
    state->log.Write(line.Text("stop"));
    state->log.Close();
    state->~DeviceState();
    IoDeleteDevice(device);
  }
}

}  // namespace
}  // namespace qvnacpi

extern "C" NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING) {
  using namespace qvnacpi;
  UNICODE_STRING deviceName;
  RtlInitUnicodeString(&deviceName, kDeviceName);
  PDEVICE_OBJECT device = nullptr;
  NTSTATUS status = IoCreateDevice(driver, sizeof(DeviceState), &deviceName, FILE_DEVICE_UNKNOWN, 0,
                                   FALSE, &device);
  if (!NT_SUCCESS(status)) return status;
  DeviceState* state = new (device->DeviceExtension) DeviceState();
  KeInitializeMutex(&state->lock, 0);

  // A link left by a driver whose host ended without unloading it (Wine's ExitWindowsEx ends
  // every process of the session) would make the new link collide; it points nowhere now.
  UNICODE_STRING link;
  RtlInitUnicodeString(&link, kLinkName);
  IoDeleteSymbolicLink(&link);
  status = IoCreateSymbolicLink(&link, &deviceName);
  if (!NT_SUCCESS(status)) {
    state->~DeviceState();
    IoDeleteDevice(device);
    return status;
  }

  state->log.Open(kLogPath);
  LogLine line(LineCapacity(0));
  state->log.Write(line.Text("start QVNACPI (driver)"));

  driver->MajorFunction[IRP_MJ_CREATE] = OnCreate;
  driver->MajorFunction[IRP_MJ_CLEANUP] = OnCleanup;
  driver->MajorFunction[IRP_MJ_CLOSE] = OnClose;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = OnDeviceControl;
  driver->DriverUnload = OnUnload;
  device->Flags |= DO_BUFFERED_IO;
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  return STATUS_SUCCESS;
}
