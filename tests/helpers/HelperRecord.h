// Records kept by the helper programs: lines "key=value" appended to
// "<program path>.record.txt".
#pragma once

#include "WinSys.h"

// Appends key=value and CR LF to this program's record file.
void AppendRecord(const char* key, const char* value);

// The system clock in 100-ns units since 1601, as text.
void AppendTimeRecord(const char* key);

// The number after "name=" in the command line, or fallback.
long NumberArgument(const char* name, long fallback);

// The text after "name=" in the command line up to the next blank, cut to
// size - 1 bytes; false (and text empty) when there is none.
bool TextArgument(const char* name, char* text, size_t size);
