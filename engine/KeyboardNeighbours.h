// Which keys touch which on the user's keyboard, from three letter rows laid
// out like a typewriter: each row sits half a key right of the one above.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tesselin {

class KeyboardNeighbours {
 public:
  // The default QWERTY letter rows.
  KeyboardNeighbours();
  // Rows top to bottom; a space stands for a key that gives no character.
  KeyboardNeighbours(std::u16string_view top, std::u16string_view middle,
                     std::u16string_view bottom);

  bool AreNeighbours(char16_t a, char16_t b) const;
  // Neighbours of ToLower(c) in the order found; empty when c is no key.
  std::u16string_view NeighbourKeys(char16_t c) const;
  // The three rows concatenated, spaces left out.
  std::u16string AllKeys() const;

 private:
  std::array<std::u16string, 3> rows_;
  std::unordered_map<char16_t, std::u16string> neighbourMap_;
  std::array<uint32_t, 32> adjacencyMasks_{};
};

}  // namespace tesselin
