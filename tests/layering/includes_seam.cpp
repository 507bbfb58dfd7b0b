// Code of the programs that names the host seam: must not compile.
#include "platform/host.h"
