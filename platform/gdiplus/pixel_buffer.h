// The byte buffer of decoded pixels. Decoders write every byte of it, so growing it leaves the
// bytes as they come from the allocator instead of zeroing them first: the pixels are written
// once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// An allocator whose value-initialising construction (as resize does) leaves the bytes unset.
template <class T>
class UninitialisedAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  explicit UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

}  // namespace platform
