// CreateStreamOnHGlobal: a reference-counted IStream over a global memory block. The stream
// keeps its own size and position; reads stop at the size, writes past the end grow the block
// when it is movable and unlocked.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "kernel/global_memory.h"
#include "platform/com_stream.h"
#include "platform/kernel_global.h"

namespace {

// Starts with one reference, which belongs to the creator. The destructor is private, so the
// object must live on the heap and ends through Release.
class HGlobalStream final : public IStream {
 public:
  HGlobalStream(HGLOBAL block, bool deleteOnRelease)
      : block_(block), deleteOnRelease_(deleteOnRelease), size_(GlobalSize(block)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // One pointer serves all three interfaces, and the reference is added before it is handed out.
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
      AddRef();
      *object = static_cast<IStream*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because no member may be touched after the object deletes
    // itself.
    const ULONG left = --refs_;
    if (left == 0) {
      if (deleteOnRelease_) GlobalFree(block_);
      delete this;
    }
    return left;
  }

  HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr) return E_POINTER;
    // Seek can leave the position past the end; the test keeps the unsigned subtraction from
    // wrapping. With size 10 and position 8, a request for 5 bytes copies 2 and returns S_FALSE.
    const ULONGLONG available = position_ < size_ ? size_ - position_ : 0;
    const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(bytes, available));
    if (n > 0) {
      // Locked for each copy instead of keeping a pointer, since a movable block may change
      // address when it grows.
      const BYTE* data = static_cast<const BYTE*>(GlobalLock(block_));
      if (data == nullptr) return E_FAIL;
      std::memcpy(buffer, data + position_, n);
      GlobalUnlock(block_);
      position_ += n;
    }
    if (read != nullptr) *read = n;
    return n == bytes ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
    if (written != nullptr) *written = 0;
    if (buffer == nullptr) return E_POINTER;
    const ULONGLONG end = position_ + bytes;
    // A block is addressed by SIZE_T; a position beyond it (32-bit processes) cannot be written.
    if (end > std::numeric_limits<SIZE_T>::max()) return STG_E_MEDIUMFULL;
    // Compared with the block's real size, not size_, so spare room is used before growing. On
    // failure the position and size stay as they were.
    if (end > GlobalSize(block_) && !platform::ResizeGlobalBlock(block_, end)) {
      return STG_E_MEDIUMFULL;
    }
    BYTE* data = static_cast<BYTE*>(GlobalLock(block_));
    if (data == nullptr) return E_FAIL;
    std::memcpy(data + position_, buffer, bytes);
    GlobalUnlock(block_);
    position_ = end;
    // Overwriting in the middle keeps the size: 5 bytes at position 2 of 10 end at 7, and the size
    // stays 10.
    size_ = std::max(size_, end);
    if (written != nullptr) *written = bytes;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET:
        base = 0;
        break;
      case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(position_);
        break;
      case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(size_);
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    // Tested before adding, so the sum can neither fall below zero nor overflow: a move of -5 from
    // 3 is refused. Positions beyond the end are allowed.
    if ((move.QuadPart < 0 && base < -move.QuadPart) ||
        (move.QuadPart > 0 && base > std::numeric_limits<LONGLONG>::max() - move.QuadPart)) {
      return STG_E_INVALIDFUNCTION;
    }
    position_ = static_cast<ULONGLONG>(base + move.QuadPart);
    if (newPosition != nullptr) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER newSize) override {
    if (newSize.QuadPart > std::numeric_limits<SIZE_T>::max()) return STG_E_MEDIUMFULL;
    if (newSize.QuadPart > GlobalSize(block_) &&
        !platform::ResizeGlobalBlock(block_, newSize.QuadPart)) {
      return STG_E_MEDIUMFULL;
    }
    // Shrinking lowers only the recorded size; the block keeps its memory and the position does
    // not move.
    size_ = newSize.QuadPart;
    return S_OK;
  }

 private:
  ~HGlobalStream() = default;

  HGLOBAL block_;
  bool deleteOnRelease_;
  ULONGLONG size_;
  ULONGLONG position_ = 0;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  bool owns = deleteOnRelease != FALSE;
  if (block == nullptr) {
    block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (block == nullptr) return E_OUTOFMEMORY;
    // A block allocated here is freed with the stream whatever deleteOnRelease says. It starts
    // empty and movable so that writes can grow it.
    owns = true;
  } else if (GlobalLock(block) == nullptr) {
    // Locking serves only as a test of the handle; the lock is released at once, as writes can
    // grow the block only while it is unlocked.
    return E_INVALIDARG;
  } else {
    GlobalUnlock(block);
  }
  *stream = new HGlobalStream(block, owns);
  return S_OK;
}
