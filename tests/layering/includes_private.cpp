// Code of the programs that names a private header of the platform (the Linux host's): must not
// compile.
#include "linux/host.h"
