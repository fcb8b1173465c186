// Identity of the text service: its COM class and its framework profile.
#pragma once

#include <guiddef.h>

namespace tesselin {

// {AE860D8F-F614-477B-AA1B-27589973A5E1}
inline constexpr GUID kTextServiceClsid = {
    0xae860d8f, 0xf614, 0x477b, {0xaa, 0x1b, 0x27, 0x58, 0x99, 0x73, 0xa5, 0xe1}};
// {3954C0F8-5C22-4B44-89B3-7C968FD01C0E}
inline constexpr GUID kTextServiceProfile = {
    0x3954c0f8, 0x5c22, 0x4b44, {0x89, 0xb3, 0x7c, 0x96, 0x8f, 0xd0, 0x1c, 0x0e}};
// The older German keyboard registration that registration removes.
// {4992E0D4-3D2D-4BBB-93C5-D3D245083AB0}
inline constexpr GUID kLegacyKeyboardClsid = {
    0x4992e0d4, 0x3d2d, 0x4bbb, {0x93, 0xc5, 0xd3, 0xd2, 0x45, 0x08, 0x3a, 0xb0}};
// {D183AA04-26F8-42C9-98D2-1C714DFC5BD7}
inline constexpr GUID kLegacyKeyboardProfile = {
    0xd183aa04, 0x26f8, 0x42c9, {0x98, 0xd2, 0x1c, 0x71, 0x4d, 0xfc, 0x5b, 0xd7}};

}  // namespace tesselin
