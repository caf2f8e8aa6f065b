// Fixed-size text members: bounded copies that never over-read the source and
// never split a UTF-8 character, and the trimming helper of the readers.
#pragma once

#include <cstddef>

// Copies src into dst[dstSize] and terminates it.  Reads at most dstSize bytes
// of src, so an unterminated source is never over-read.  A text longer than
// dstSize - 1 bytes is cut, backing off to the start of a UTF-8 character so
// the result stays valid UTF-8.  A null src gives an empty text.
void CopyText(char* dst, std::size_t dstSize, const char* src);

template <std::size_t N>
void CopyText(char (&dst)[N], const char* src) {
  CopyText(dst, N, src);
}

// Length of the longest prefix of s[0..n) that is at most `limit` bytes and
// ends on a UTF-8 character boundary.
std::size_t Utf8CutLength(const char* s, std::size_t n, std::size_t limit);

// Length of a text held in a fixed-size field: its bytes up to the first zero
// byte, or all `size` bytes when it has none.
std::size_t FieldLength(const char* field, std::size_t size);

// Removes leading and trailing blanks, tabs, line feeds, carriage returns and
// double quotes in place.  A null or empty text is left alone.
void trimString(char* s);
