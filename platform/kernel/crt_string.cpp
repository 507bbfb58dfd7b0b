// The C run-time's secure string helpers: _wcsupr_s.
#include "platform/crt_string.h"

#include <cerrno>

errno_t _wcsupr_s(WCHAR* text, std::size_t size) {
  if (text == nullptr) return EINVAL;
  std::size_t length = 0;
  while (length < size && text[length] != u'\0') ++length;
  if (length == size) {
    // No terminator within the buffer: the run time empties the text rather than leave it
    // half-converted and unterminated.
    if (size > 0) text[0] = u'\0';
    return EINVAL;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= u'a' && text[i] <= u'z') text[i] = static_cast<WCHAR>(text[i] - u'a' + u'A');
  }
  return 0;
}
