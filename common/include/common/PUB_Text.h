// Conversions between numbers and text, formatting, joining, splitting and replacing (global PUB_ family).
#pragma once

#include <string>
#include <vector>

// An optional leading "-" and decimal digits only, within the range of int: 0 and the value stored,
// else -1 with the output unchanged (also for null text).
int PUB_atoi(const char* text, int* out);
// "-" or a digit first, then digits with at most one "." that is not the last character.
int PUB_atof(const char* text, float* out);
// Exactly "true" or "false".
int PUB_atob(const char* text, bool* out);

// Decimal ("%d") and "%f" text into a buffer the caller sizes; return 0.
int PUB_itoa(int& value, char* text);
int PUB_ftoa(float& value, char* text);
// Does nothing; returns 0.
int PUB_btoa(float& value, char* text);

// printf-style formatting into a text of any length; an empty text on an encoding error.
std::string PUB_strformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The elements, each followed by the separator, with the very last character removed; so a
// one-character separator appears only between elements. An empty vector gives an empty text.
std::string PUB_vecto2str(const std::vector<std::string>& parts, const char* separator);

// Empties parts, then cuts text at every occurrence of separator and appends every piece, empty ones
// included, and the piece after the last separator. An empty separator gives the whole text as one
// piece; a null text gives no piece. Returns 0.
int PUB_Split(const char* text, const char* separator, std::vector<std::string>& parts);

// Replaces every occurrence of from (not empty) in text by to, left to right; returns how many.
int PUB_strreplace(std::string& text, const std::string& from, const std::string& to);

// Does nothing; returns its argument.
char* PUB_getMacAddress(char* text);
