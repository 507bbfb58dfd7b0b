// The kernel's headers as mingw-w64 ships them (ntddk.h and wdm.h under include/ddk). wdm.h
// defines its own InterlockedBitTestAndSet and InterlockedBitTestAndReset, which C++ refuses
// beside the SDK's intrinsic declarations of the same names; marking the intrinsics as already
// defined keeps only wdm.h's.
#pragma once

#define __INTRINSIC_DEFINED_InterlockedBitTestAndSet
#define __INTRINSIC_DEFINED_InterlockedBitTestAndReset
#include <ntddk.h>
