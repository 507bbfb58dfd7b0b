// Code of the programs that names the Win32 and MFC surface: compiles, which shows that the two
// other cases fail for the header they name and not for the way they are built.
#include "platform/mfc.h"
#include "platform/win32.h"
