// UTF-8 <-> UTF-16 codec of the word-list and learned-words files.
// Its leniency is part of the file format: no overlong check, encoded
// surrogates and values above U+10FFFF pass, a byte-order mark is an
// ordinary character, and no byte-order mark is ever written.
#pragma once

#include <string>
#include <string_view>

namespace tesselin {

// Decodes byte by byte. Stray continuation bytes and 0xF8..0xFF are skipped;
// a truncated sequence or one with a bad continuation byte drops only its lead
// byte. Values above 0xFFFF become a surrogate pair.
std::u16string DecodeUtf8(std::string_view bytes);

// A high surrogate followed by a low one becomes one 4-byte sequence; every
// other code unit, lone surrogates included, is encoded by its own value.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace tesselin
