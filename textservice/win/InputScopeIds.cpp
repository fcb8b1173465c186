// Storage for the input-scope interface and property ids, which the
// platform headers only declare.
#include <windows.h>
#include <initguid.h>
#include <inputscope.h>
