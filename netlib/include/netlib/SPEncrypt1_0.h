// The older message cipher: a random key word R, drawn from the process-wide 48-bit generator, is XORed
// into every little-endian word of the message and carried in the last word. With n whole words and a
// tail of t bytes, the output is the n words XORed, then (when t > 0) the tail zero-padded to a word and
// XORed, then R: L + 4 bytes when t = 0, 4n + 8 bytes otherwise. Deciphering keeps the tail's padding.
#pragma once

// Output length for a message of length bytes.
int SPEncrypt1_0_OutputLength(int length);

// Enciphers into a new buffer, released with SPEncrypt1_0_Release; returns 0 (-1 on a negative length).
int SPEncrypt1_0_Encrypt1(const char* src, int length, char** out, int* outLength);
int SPEncrypt1_0_Release(char* buffer);

// Enciphers into dst, whose capacity is passed in *inOutLength; -1 and nothing written when it is too
// small, else 0 with the output length stored in *inOutLength.
int SPEncrypt1_0_Encrypt2(const char* src, int length, char* dst, int* inOutLength);

// Enciphers in place; capacity must cover the output length, else -1.
int SPEncrypt1_0_Encrypt3(char* data, int length, int capacity, int* outLength);

// Deciphers in place: length must be a multiple of 4 and hold at least the key word, else -1 and
// nothing changes. The key word is zeroed and *outLength = length - 4.
int SPEncrypt1_0_Decode(char* data, int length, int* outLength);
