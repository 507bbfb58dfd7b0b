// LoadBitmapW and LoadIconW: images decoded from a module's RT_BITMAP, RT_GROUP_ICON and
// RT_ICON resources. Damaged resources give a null handle, never a read outside their bytes.
// A resource's bytes do not change while its module is registered, so each bitmap resource is
// decoded once; every load is a bitmap of its own over those decoded pixels, which it shares
// until something draws on it (then it gets a copy, and the decoded pixels stay as they are).
#include "platform/resource_images.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "gdi/dib_decode.h"
#include "gdi/icon_image.h"
#include "gdi/object_table.h"
#include "platform/kernel_handles.h"

namespace platform {
namespace {

struct ResourceBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

bool FindBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type, ResourceBytes* out) {
  HRSRC r = FindResourceW(instance, name, type);
  if (r == nullptr) return false;
  HGLOBAL g = LoadResource(instance, r);
  out->data = static_cast<const std::uint8_t*>(LockResource(g));
  out->size = SizeofResource(instance, r);
  return out->data != nullptr;
}

// Loaded icons, shared per (module, type-free name id).
struct IconTable {
  std::mutex lock;
  std::map<std::pair<HINSTANCE, WORD>, HICON> byResource;
  std::map<std::uintptr_t, IconPixels> pixels;
  std::uintptr_t next = 0x40000000;  // apart from GDI object handles
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

// Picks the directory entry closest to the system icon size (a larger one on a tie, then the
// deeper colour), and gives its RT_ICON id. False for a damaged directory.
bool PickIcon(const ResourceBytes& dir, WORD* iconId) {
  constexpr std::size_t kHeader = 6, kEntry = 14;
  if (dir.size < kHeader) return false;
  auto u16 = [&](std::size_t at) {
    return static_cast<WORD>(dir.data[at] | (dir.data[at + 1] << 8));
  };
  const WORD reserved = u16(0), type = u16(2), count = u16(4);
  if (reserved != 0 || type != 1 || count == 0) return false;
  if (kHeader + static_cast<std::size_t>(count) * kEntry > dir.size) return false;
  int bestScore = -1;
  for (WORD i = 0; i < count; ++i) {
    const std::size_t e = kHeader + static_cast<std::size_t>(i) * kEntry;
    const int size = dir.data[e] == 0 ? 256 : dir.data[e];
    const int bits = u16(e + 6);
    const int distance = std::abs(size - kSystemIconSize);
    // Lower distance first; larger above smaller at equal distance; then more bits.
    const int score = (1000 - distance) * 1000 + (size >= kSystemIconSize ? 500 : 0) + bits;
    if (score > bestScore) {
      bestScore = score;
      *iconId = u16(e + 12);
    }
  }
  return true;
}

// Decoded bitmap resources by the address and size of their bytes.
struct DecodedBitmaps {
  std::mutex lock;
  std::map<std::pair<const std::uint8_t*, std::size_t>, std::shared_ptr<const gdi::DecodedDib>>
      byBytes;
};

// The decoded pixels of a bitmap resource; null when the resource is damaged.
std::shared_ptr<const gdi::DecodedDib> DecodedBitmap(const ResourceBytes& bytes) {
  static DecodedBitmaps decoded;
  const auto key = std::make_pair(bytes.data, bytes.size);
  {
    std::lock_guard<std::mutex> guard(decoded.lock);
    auto it = decoded.byBytes.find(key);
    if (it != decoded.byBytes.end()) return it->second;
  }
  auto dib = std::make_shared<gdi::DecodedDib>();
  if (!gdi::DecodePackedDib(bytes.data, bytes.size, gdi::DibKind::kBitmap, dib.get())) {
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(decoded.lock);
  return decoded.byBytes.emplace(key, std::move(dib)).first->second;
}

}  // namespace

bool GetIconPixels(HICON icon, IconPixels* pixels) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.pixels.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == t.pixels.end() || pixels == nullptr) return false;
  *pixels = it->second;
  return true;
}

}  // namespace platform

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  // A null instance asks for the system's predefined bitmaps, which the stand-in has none of.
  platform::ResourceBytes bytes;
  if (instance == nullptr || !platform::FindBytes(instance, name, RT_BITMAP, &bytes)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const std::shared_ptr<const platform::gdi::DecodedDib> dib = platform::DecodedBitmap(bytes);
  if (dib == nullptr) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The bitmap is device-dependent (GetObjectW gives no bits pointer); its pixels keep the
  // decoded colours with alpha 255 for formats without an alpha channel. The pixel pointer holds
  // the whole decoded image alive.
  HBITMAP bitmap = platform::gdi::CreateSharedBitmap(
      dib->width, dib->height, std::shared_ptr<const BYTE>(dib, dib->pixels.data()));
  if (bitmap == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return bitmap;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance == nullptr || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  platform::IconTable& t = platform::Icons();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.byResource.find({instance, id});
    if (it != t.byResource.end()) return it->second;
  }
  platform::ResourceBytes dir, image;
  if (!platform::FindBytes(instance, name, RT_GROUP_ICON, &dir)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  WORD iconId = 0;
  if (!platform::PickIcon(dir, &iconId)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  if (!platform::FindBytes(instance, MAKEINTRESOURCEW(iconId), RT_ICON, &image)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  platform::gdi::DecodedDib dib;
  if (!platform::gdi::DecodePackedDib(image.data, image.size, platform::gdi::DibKind::kIcon,
                                      &dib)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // Images without a usable alpha channel take their transparency from the mask.
  bool anyAlpha = false;
  const std::size_t n = static_cast<std::size_t>(dib.width) * dib.height;
  const bool hasAlphaChannel = image.size >= 16 && image.data[14] == 32;
  for (std::size_t i = 0; hasAlphaChannel && i < n; ++i) anyAlpha |= dib.pixels[i * 4 + 3] != 0;
  if (!anyAlpha) {
    for (std::size_t i = 0; i < n; ++i) dib.pixels[i * 4 + 3] = dib.mask[i] ? 0 : 255;
  }
  platform::IconPixels pixels{dib.width, dib.height, std::move(dib.pixels)};
  std::lock_guard<std::mutex> guard(t.lock);
  HICON icon = reinterpret_cast<HICON>(t.next);
  t.next += 4;
  t.pixels.emplace(reinterpret_cast<std::uintptr_t>(icon), std::move(pixels));
  t.byResource.emplace(std::make_pair(instance, id), icon);
  return icon;
}

BOOL DestroyIcon(HICON icon) {
  platform::IconTable& t = platform::Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.pixels.count(reinterpret_cast<std::uintptr_t>(icon)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
