// The INI text parser: reads INI text from a line source (a file, or any
// stream through a callback) into a context, a list of sections in file
// order, each holding a list of items "tag = value", and answers look-ups.
// Built from plain records, callbacks and toolbox codes; its lists, search
// and sort are the C toolbox's (QVtoolbox.h).
//
//   [ S ]            section "S" (white space inside the brackets goes)
//   ; note           comment: only at the start of a line
//   k = a = b        item k, value "a = b"
//   q = "x y"        item q, value x y, marked quoted
//   T Line1 = ab     joined after the whole input into item T, value "abcd"
//   T Line2 = cd
//   k =   [S] x   [S   []   = v     other lines: nothing
//
// Section names and tags compare as exact bytes (case-sensitive, unsigned
// byte order). Lines are cut to their first 640 bytes. Parsing twice into one
// context appends the second document's sections.
//
// Failure contract: nothing raises. Operations return a negative toolbox code
// (-5001 the file can't be opened, -5002 it can't be read, -5261 out of
// memory, the line source's own code) or null; after a failed parse the
// sections and items appended so far stay in the context.
#pragma once

#include "LineReader.h"
#include "QVtoolbox.h"

#include <cstdint>
#include <cstdio>
#include <locale.h>

constexpr int32_t kIniTextMaxLineLength = 640;

struct IniTextContext;

// Delivers the next non-blank line of at most maxLength bytes into line
// (maxLength + 1 bytes with the NUL), or sets *endOfInput. A source that
// knows line numbers sets *lineNumber.
using IniTextLineSource = int32_t (*)(void* data, char* line, int32_t maxLength,
                                      int32_t* endOfInput, int32_t* lineNumber);
// The line source over a LineReader (data): its next non-blank line, and its
// line count as the line number.
int32_t IniTextLineReaderSource(void* reader, char* line, int32_t maxLength, int32_t* endOfInput,
                                int32_t* lineNumber);
// Non-zero keeps the section (and its items).
using IniTextSectionFilter = int32_t (*)(IniTextContext* context, void* data,
                                         const char* sectionName);
// Takes one output line without its line end; 0 or a negative code.
using IniTextLineSink = int32_t (*)(void* data, const char* line);

struct IniTextItem {
    char* tag;
    char* value;  // without enclosing quotes
    int32_t line;
    int32_t quoted;
};

struct IniTextSection {
    char* name;
    ToolboxList items;      // of IniTextItem*
    ToolboxList itemIndex;  // the items sorted by tag, or null
    int32_t sorted;
    int32_t line;
};

struct IniTextContext {
    ToolboxList sections;             // of IniTextSection*, in file order
    ToolboxList sectionIndex;         // the sections sorted by name, or null
    IniTextSection* recentSections[3];  // the most recently found, newest first
    bool sorted;
    int32_t lastItemLine;  // of the last value found; -1 at creation
    int32_t separatorLength;
    char separator[8];  // "="
    int32_t writtenSeparatorLength;
    char writtenSeparator[10];  // " = "
    char sectionOpen;
    char sectionClose;
    char commentMarker[8];  // ";"
    IniTextSectionFilter sectionFilter;
    void* sectionFilterData;
    _locale_t locale;  // "C"
};

// --- Document ---

IniTextContext* IniTextCreate();               // null when out of memory
void IniTextDispose(IniTextContext* context);  // null is ignored
int32_t IniTextResetSeparators(IniTextContext* context);
int32_t IniTextSetSectionFilter(IniTextContext* context, IniTextSectionFilter filter, void* data);
// -5001 when the file can't be opened, -5002 when it can't be read.
int32_t IniTextReadFile(IniTextContext* context, const char* path);
int32_t IniTextParse(IniTextContext* context, IniTextLineSource source, void* data);
// Sorts every section's items by tag and the sections by name, and keeps
// them sorted from then on.
void IniTextSort(IniTextContext* context);
// Sorted copies of the lists, kept up to date by later parses; -5261 drops them all.
int32_t IniTextBuildIndex(IniTextContext* context);
void IniTextClearIndex(IniTextContext* context);

// --- Lines ---

constexpr int32_t kIniTextComment = 0;
constexpr int32_t kIniTextSection = 1;
constexpr int32_t kIniTextItem = 2;
constexpr int32_t kIniTextOther = 3;

// The parts of a classified line, pointing into the line, which is changed
// (NULs end the parts); value is still quoted.
struct IniTextLineParts {
    char* name;
    char* tag;
    char* value;
};
// One of the four kinds above. White space is the multibyte test; a lead
// byte before the NUL ends the text like any other character.
int32_t IniTextClassifyLine(const IniTextContext* context, char* line, IniTextLineParts* parts);
// "T Line0012" => true, number 12, prefix length 1. A tag holding " Line"
// whose first occurrence is followed by anything but decimal digits (or by
// digits beyond a long) is no continuation tag.
bool IniTextParseContinuationTag(const char* tag, int32_t* number, int32_t* prefixLength);
// Replaces each run of continuation items of every section by one item.
int32_t IniTextJoinContinuationItems(IniTextContext* context);

// --- Look-up ---

IniTextSection* IniTextFindSection(IniTextContext* context, const char* name);
IniTextItem* IniTextFindItem(const IniTextSection* section, const char* tag);
int32_t IniTextSectionIndex(const IniTextContext* context, const char* name);  // 1-based; 0 absent
int32_t IniTextItemIndex(const IniTextSection* section, const char* tag);      // 1-based; 0 absent
// 1 (*value set, lastItemLine set) or 0.
int32_t IniTextGetRawString(IniTextContext* context, const char* section, const char* tag,
                            const char** value);
// 1 read ("True" or "False", any case), 0 absent or blank, -5024 any other value.
int32_t IniTextGetBoolean(IniTextContext* context, const char* section, const char* tag,
                          int32_t* value);
// 0, or -5261 with the old value kept.
int32_t IniTextSetItemValue(IniTextItem* item, const char* text);
// A heap copy without enclosing quotes (a text of 2 bytes or more between
// '"' and '"'); null when out of memory.
char* IniTextUnquoteCopy(const char* text, int32_t* quoted);
// 0 when key is a prefix of name or equal to it, else the difference of the
// first differing bytes ("ab", "ac" => -1; "abc", "ab" => 'c').
int32_t IniTextComparePrefix(const char* key, const char* name);

// --- Output ---

// The line and "\r\n"; -5263 access denied, -5261 out of memory, -5265 disk
// full, -5262 any other failure.
int32_t IniTextFileLineSink(FILE* file, const char* line);
