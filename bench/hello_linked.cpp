// A hello world linked with the libraries Quillon links (the platform, the toolkit, the ACPI
// library and the program's resources): the floor a whole Quillon process is measured against,
// paying the same loading, relocation and static initialisation and nothing else.
#include <cstdio>

int main() {
  std::puts("hello");
  return 0;
}
