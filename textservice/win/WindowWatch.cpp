/*
 * Keeps one text service per thread and hook kind, in two separate maps.
 */
#include "textservice/win/WindowWatch.h"

namespace tesselin {

HookMaps& HookMaps::Instance() {
  static HookMaps maps;
  return maps;
}

void HookMaps::Erase(HookKind kind, DWORD thread, const TextService* service) {
  auto& map = MapOf(kind);
  const auto found = map.find(thread);
  // A later Set for this thread may have replaced the pointer, and that newer entry must survive.
  if (found != map.end() && found->second == service) map.erase(found);
}

TextService* HookMaps::Find(HookKind kind, DWORD thread) const {
  const auto& map = MapOf(kind);
  const auto found = map.find(thread);
  return found == map.end() ? nullptr : found->second;
}

}  // namespace tesselin
