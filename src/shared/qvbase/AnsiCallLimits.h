// The limits of a text handed to the system's ANSI ("A") calls. Such a call
// turns its text into UTF-16 first, with a 16-bit count of bytes: a text of
// 32767 characters or more is more than any of them takes (and makes some of
// them fault under Wine), and one of 65536 bytes or more is taken as its
// first (length - 65536) bytes, so the call would act on another text.
//
//   FitsAnsiCall(text of 32766 'a')              => true
//   FitsAnsiCall(text of 32767 'a')              => false
//   FitsAnsiCall(32766 double-byte characters)  => true  (65532 bytes, code page 932)
//
// The counts are those of the system's ANSI code page.
#pragma once

#include "WinSys.h"

#include <cstddef>

constexpr int kAnsiCallMaxChars = 32766;
constexpr size_t kAnsiCallMaxBytes = 65535;

// Characters of the ANSI code page in the first bytes bytes of text.
size_t AnsiChars(const char* text, size_t bytes);

// Whether the first bytes bytes of text (no NUL among them) fit: at most
// kAnsiCallMaxChars characters and kAnsiCallMaxBytes bytes.
bool FitsAnsiCall(const char* text, size_t bytes);
bool FitsAnsiCall(const char* text);

// For the system's ANSI file calls: whether name fits (FitsAnsiCall). When
// it does not, the last error is ERROR_FILENAME_EXCED_RANGE, the system's
// answer for a name past its limit, and the caller makes no call.
//   AnsiNameFits(name) ? GetFileAttributesA(name) : INVALID_FILE_ATTRIBUTES
bool AnsiNameFits(const char* name);

// GetFileAttributesA(name) for a name that fits, else INVALID_FILE_ATTRIBUTES
// with the last error AnsiNameFits gives.
DWORD AnsiFileAttributes(const char* name);

// Whether answer, the count an ANSI call returned for the text it wrote into
// buffer (room bytes), describes a whole text: the text ends within the room,
// and answer is its count with the NUL, in characters (as Wine counts, also
// for double-byte text) or in bytes. A text cut to the room, or cut by the
// system at its limit, gives another count.
//   "abc" and answer 4 => true;  answer 3 or 5 => false
bool IsWholeAnsiAnswer(const char* buffer, size_t room, DWORD answer);

// Bytes a text of chars characters may take in the ANSI code page.
size_t AnsiBytesForChars(size_t chars);
