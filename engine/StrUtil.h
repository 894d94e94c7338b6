// Line-by-line reading of texts whose lines end with carriage return and line feed.
#pragma once

// 1 when the text begins with carriage return and line feed.
int StrIsEOL(const char* str);
// Copies one line of `src` (without its break) into `dst`, at most dstSize - 1 characters, and returns
// where the next line starts; at the end of the text, the text's terminating zero.
const char* StrGetLine(char* dst, const char* src, unsigned dstSize);
