// Parameters for the programs that show the diagnostics file: the path is
// quoted, so that one with spaces arrives as one argument.
#pragma once

#include <string>
#include <string_view>

namespace tesselin {

// For notepad.exe: "<path>".
std::u16string NotepadParameters(std::u16string_view path);
// For explorer.exe: /select,"<path>".
std::u16string ExplorerSelectParameters(std::u16string_view path);

}  // namespace tesselin
