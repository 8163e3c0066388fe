// The transport cipher: a fixed-key word XOR followed by a bitwise inversion of every byte.
//
// Byte i of a message is XORed with byte (i mod 4) of the key in little-endian order, for the whole
// 4-byte words only; then every byte, the tail included, is inverted. Deciphering inverts and XORs
// again; the two steps commute, so it undoes enciphering exactly. The length never changes.
#pragma once

#include <cstdint>

// Enciphers length bytes in place; returns 0. A null buffer or a length of 0 or less does nothing.
int SPEncrypt2_0_Encrypt(unsigned char* data, int length, std::uint32_t key);

// Deciphers length bytes in place; returns 0.
int SPEncrypt2_0_Decode(unsigned char* data, int length, std::uint32_t key);
