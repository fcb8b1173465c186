// The running version, year.month.day.hourminute, fixed by the build.
#pragma once

namespace tesselin {

#ifndef TESSELIN_VERSION_TEXT
#error "the build defines TESSELIN_VERSION_TEXT"
#endif
inline constexpr char16_t kRunningVersion[] = u"" TESSELIN_VERSION_TEXT;

}  // namespace tesselin
