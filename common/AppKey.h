// Application identity: the file name of an executable, with A-Z lowered.
#pragma once

#include <string>
#include <string_view>

namespace tesselin {

// Maps 'A'..'Z' to 'a'..'z'; every other code unit stays as it is, so that a
// key never depends on a locale or on the platform's case tables.
std::u16string LowerKeyCase(std::u16string_view text);

// The part of `path` after its last backslash or slash (the whole path when
// it has neither), lowered by LowerKeyCase.
std::u16string AppKeyFromPath(std::u16string_view path);

}  // namespace tesselin
