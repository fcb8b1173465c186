/*
 * Puts a path between double quotes by plain concatenation; nothing inside it is escaped, since a
 * Windows path cannot contain a quote.
 */
#include "common/ShellParameters.h"

namespace tesselin {

std::u16string NotepadParameters(std::u16string_view path) {
  std::u16string parameters = u"\"";
  parameters += path;
  parameters += u'"';
  return parameters;
}

std::u16string ExplorerSelectParameters(std::u16string_view path) {
  std::u16string parameters = u"/select,\"";
  parameters += path;
  parameters += u'"';
  return parameters;
}

}  // namespace tesselin
