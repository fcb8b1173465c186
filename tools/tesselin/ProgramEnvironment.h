// What the tool needs from its platform: wide arguments, its own folder and
// untranslated standard streams.
#pragma once

#include <string>
#include <vector>

namespace tesselin {

// The arguments after the program name: UTF-16 from the wide command line on
// Windows, decoded from UTF-8 elsewhere.
std::vector<std::u16string> ProgramArguments(int argc, char** argv);
// The folder that holds the running executable, with a trailing separator;
// empty when it cannot be found.
std::u16string ProgramFolder();
// Standard input and output as bytes, with no line-end translation.
void UseBinaryStandardStreams();

}  // namespace tesselin
