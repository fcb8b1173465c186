// GDI+ needs the COM declarations that WIN32_LEAN_AND_MEAN leaves out.
#pragma once

#include <windows.h>
#include <objidl.h>

// After objidl.h, which declares what its headers use (PROPID, IStream).
#include <gdiplus.h>
