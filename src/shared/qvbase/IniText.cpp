/*
 * Keeps INI documents as lists of sections, each holding a list of items whose tag and value are
 * malloc'd copies; IniTextParse builds them from any line source. Parsing classifies each line as
 * a comment, a section header or an item. It drops items before the first kept section and
 * sections the filter refuses, then joins "Line<n>" continuation items and sorts when the context
 * is sorted. Look-ups go through a three-entry recent-section cache, then through sorted index
 * copies when these are built, and otherwise through a binary or linear search. Index lists share
 * pointers with the main lists, which alone free them.
 */
#include "IniText.h"

#include "FormatString.h"
#include "MbcsChars.h"
#include "ToolboxCodes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A continuation tag is a prefix, this marker and digits only; for example, "Desc Line1" has
// prefix length 4.
const char kContinuationMarker[] = " Line";
constexpr size_t kContinuationMarkerLength = sizeof kContinuationMarker - 1;

char* CopyBytes(const char* text, size_t length)
{
    // Copies exactly length bytes and adds a NUL, so the text need not end at length; returns null
    // when malloc fails.
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

IniTextSection* SectionAt(ToolboxList list, int position)
{
    // Lists are 1-based and hold pointers, so the slot is dereferenced once.
    return *static_cast<IniTextSection**>(ToolboxListGetItemPointer(list, position));
}

IniTextItem* ItemAt(ToolboxList list, int position)
{
    return *static_cast<IniTextItem**>(ToolboxListGetItemPointer(list, position));
}

void FreeItem(IniTextItem* item)
{
    if (!item)
        return;
    std::free(item->tag);
    std::free(item->value);
    std::free(item);
}

void FreeSection(IniTextSection* section)
{
    if (!section)
        return;
    if (section->items) {
        // Only the items list owns the items; the index list shares their pointers and is only
        // disposed.
        for (int position = 1; position <= ToolboxListCount(section->items); ++position)
            FreeItem(ItemAt(section->items, position));
        ToolboxListDispose(section->items);
    }
    ToolboxListDispose(section->itemIndex);
    std::free(section->name);
    std::free(section);
}

// Sorting compares two list slots; searching compares a name with a slot.
int CompareSections(const void* a, const void* b)
{
    // Plain case-sensitive byte order, the order the binary searches rely on.
    return std::strcmp((*static_cast<IniTextSection* const*>(a))->name,
                       (*static_cast<IniTextSection* const*>(b))->name);
}

int CompareItems(const void* a, const void* b)
{
    return std::strcmp((*static_cast<IniTextItem* const*>(a))->tag,
                       (*static_cast<IniTextItem* const*>(b))->tag);
}

int CompareNameWithSection(const void* name, const void* slot)
{
    return std::strcmp(static_cast<const char*>(name), (*static_cast<IniTextSection* const*>(slot))->name);
}

int CompareTagWithItem(const void* tag, const void* slot)
{
    return std::strcmp(static_cast<const char*>(tag), (*static_cast<IniTextItem* const*>(slot))->tag);
}

// index := a sorted copy of list; false (index unchanged) when out of memory.
bool ReplaceBySortedCopy(ToolboxList list, ToolboxCompare compare, ToolboxList& index)
{
    // The copy shares the element pointers; on failure the old index stays in place.
    ToolboxList copy = ToolboxListCopy(list);
    if (!copy)
        return false;
    ToolboxListSort(copy, compare);
    ToolboxListDispose(index);
    index = copy;
    return true;
}

// Position of key in list: binary search when sorted, else the first match.
int FindPosition(ToolboxList list, bool sorted, const char* key, ToolboxCompare compare)
{
    // Positions are 1-based, and 0 means not found, as the callers test.
    return sorted ? ToolboxListBinarySearch(list, key, compare) : ToolboxListFind(list, key, compare);
}

// Walks whole characters; CharBytes never steps over the NUL, also after a
// lead byte whose trail byte a cut line lost.
char* SkipSpace(const MultiByte::LeadBytes& lead, char* p)
{
    // Stops at the first non-space character or at the NUL.
    while (*p && MultiByte::IsSpaceChar(lead.CharValue(p)))
        p += lead.CharBytes(p);
    return p;
}

// Ends text after its last character that is not white space.
void TrimEnd(const MultiByte::LeadBytes& lead, char* text)
{
    // end stays at text when every character is a space, so such a text becomes empty.
    char* end = text;
    for (char* p = text; *p;) {
        const int width = lead.CharBytes(p);
        if (!MultiByte::IsSpaceChar(lead.CharValue(p)))
            end = p + width;
        p += width;
    }
    *end = '\0';
}

// The first occurrence of pattern that starts at a character.
template <typename Char>
Char* FindText(const MultiByte::LeadBytes& lead, Char* text, const char* pattern, size_t length)
{
    // Steps one character at a time, so a match never starts on a trail byte.
    for (Char* p = text; *p; p += lead.CharBytes(p)) {
        if (std::strncmp(p, pattern, length) == 0)
            return p;
    }
    return nullptr;
}

IniTextSection* NewSection(const char* name, bool sorted, int32_t line)
{
    // calloc zeroes itemIndex and every other field not set below.
    IniTextSection* section = static_cast<IniTextSection*>(std::calloc(1, sizeof(IniTextSection)));
    if (!section)
        return nullptr;
    section->name = CopyBytes(name, std::strlen(name));
    section->items = ToolboxListCreate(int(sizeof(IniTextItem*)));
    section->sorted = sorted;
    section->line = line;
    // A partly built section is released through FreeSection.
    if (!section->name || !section->items) {
        FreeSection(section);
        return nullptr;
    }
    return section;
}

IniTextItem* NewItem(const char* tag, const char* value, int32_t line)
{
    IniTextItem* item = static_cast<IniTextItem*>(std::calloc(1, sizeof(IniTextItem)));
    if (!item)
        return nullptr;
    item->tag = CopyBytes(tag, std::strlen(tag));
    // The value is stored unquoted; quoted records whether it had surrounding double quotes.
    item->value = IniTextUnquoteCopy(value, &item->quoted);
    item->line = line;
    if (!item->tag || !item->value) {
        FreeItem(item);
        return nullptr;
    }
    return item;
}

// The number of items of a run of continuation items starting at position
// (0 when the item there starts none) and the prefix length of its first tag.
int IniTextFindContinuationRun(ToolboxList items, int position, int32_t* prefixLength)
{
    int32_t number = 0;
    // A run starts only at number 1; "Desc Line3" on its own starts none.
    if (!IniTextParseContinuationTag(ItemAt(items, position)->tag, &number, prefixLength) ||
        number != 1)
        return 0;
    int length = 1;
    int32_t ignored = 0;
    // The run continues through any continuation tags not numbered 1, whatever their prefix or
    // order. For example, Line1, Line2, Line5 and then Line1 again give a run of 3.
    while (position + length <= ToolboxListCount(items) &&
           IniTextParseContinuationTag(ItemAt(items, position + length)->tag, &number, &ignored) &&
           number != 1)
        ++length;
    return length;
}

// Joins the run into its first item and frees the others, whose slots are
// left to the caller; -5261 (nothing changed) when out of memory.
int32_t JoinRun(ToolboxList items, int position, int length, int32_t prefixLength)
{
    IniTextItem* first = ItemAt(items, position);
    size_t total = 0;
    for (int i = 0; i < length; ++i)
        total += std::strlen(ItemAt(items, position + i)->value);
    // The joined tag is the first tag cut before " Line", so "Desc Line1" becomes "Desc".
    char* tag = CopyBytes(first->tag, size_t(prefixLength));
    char* value = static_cast<char*>(std::malloc(total + 1));
    // Nothing is changed until both allocations succeed, so a failure leaves the run intact.
    if (!tag || !value) {
        std::free(tag);
        std::free(value);
        return kToolboxOutOfMemory;
    }
    char* end = value;
    // Values are concatenated with no separator: "ab" and "cd" give "abcd".
    for (int i = 0; i < length; ++i) {
        const char* part = ItemAt(items, position + i)->value;
        const size_t partLength = std::strlen(part);
        std::memcpy(end, part, partLength);
        end += partLength;
    }
    *end = '\0';
    std::free(first->tag);
    std::free(first->value);
    first->tag = tag;
    first->value = value;
    // Only the first item survives; the others are freed, and JoinSectionRuns overwrites their
    // slots.
    for (int i = 1; i < length; ++i)
        FreeItem(ItemAt(items, position + i));
    return 0;
}

void MoveItem(ToolboxList items, int from, int to)
{
    // Writes into an existing slot; the list's count is unchanged.
    if (from != to)
        *static_cast<IniTextItem**>(ToolboxListGetItemPointer(items, to)) = ItemAt(items, from);
}

// Joins the runs of one section in a single pass: every item that stays is
// moved down once over the slots of the items joined into an earlier one, and
// the list is cut once at the end. After a failed join the items from the
// failed run on stay as they were.
int32_t JoinSectionRuns(ToolboxList items)
{
    // count is taken once, because the list is not shortened until the end.
    const int count = ToolboxListCount(items);
    int kept = 0;
    int position = 1;
    int32_t rc = 0;
    while (position <= count) {
        int32_t prefixLength = 0;
        int length = IniTextFindContinuationRun(items, position, &prefixLength);
        if (length > 0) {
            rc = JoinRun(items, position, length, prefixLength);
            if (rc < 0)
                break;
        } else {
            length = 1;
        }
        // kept never exceeds position, so each move reads a slot not yet overwritten. For example,
        // with "A Line1", "A Line2" and B, the run joins into slot 1, B moves from slot 3 to slot
        // 2, and one slot is removed.
        MoveItem(items, position, ++kept);
        position += length;
    }
    // After a failed join, the remaining items, the failed run included, move down unjoined.
    for (; position <= count; ++position)
        MoveItem(items, position, ++kept);
    // Removing the last item moves nothing.
    while (ToolboxListCount(items) > kept)
        ToolboxListRemove(items, nullptr, 0);
    // rc is the failed join's code, or 0.
    return rc;
}

}  // namespace

int32_t IniTextLineReaderSource(void* reader, char* line, int32_t maxLength, int32_t* endOfInput,
                                int32_t* lineNumber)
{
    LineReader* lines = static_cast<LineReader*>(reader);
    // The reader's current line number is passed on to the parser with each line.
    int32_t rc = LineReaderNextNonBlank(lines, line, maxLength, nullptr, endOfInput);
    *lineNumber = LineReaderGetLineNumber(lines);
    return rc;
}

IniTextContext* IniTextCreate()
{
    IniTextContext* context = static_cast<IniTextContext*>(std::calloc(1, sizeof(IniTextContext)));
    if (!context)
        return nullptr;
    context->sections = ToolboxListCreate(int(sizeof(IniTextSection*)));
    // Boolean words are compared in the "C" locale, so their case folding does not depend on the
    // user's locale.
    context->locale = _create_locale(LC_ALL, "C");
    // Stays -1 until a look-up finds an item.
    context->lastItemLine = -1;
    if (!context->sections || !context->locale) {
        IniTextDispose(context);
        return nullptr;
    }
    // Separators are set only after every allocation succeeded.
    IniTextResetSeparators(context);
    return context;
}

void IniTextDispose(IniTextContext* context)
{
    if (!context)
        return;
    // Index lists go first, since they share the sections' pointers.
    IniTextClearIndex(context);
    if (context->sections) {
        for (int position = 1; position <= ToolboxListCount(context->sections); ++position)
            FreeSection(SectionAt(context->sections, position));
        ToolboxListDispose(context->sections);
    }
    if (context->locale)
        _free_locale(context->locale);
    std::free(context);
}

int32_t IniTextResetSeparators(IniTextContext* context)
{
    context->sectionOpen = '[';
    context->sectionClose = ']';
    // Bounded copies keep the arrays terminated; writtenSeparator becomes the separator with a
    // space on each side, " = ".
    ToolboxCopyBounded(context->separator, "=", sizeof context->separator);
    context->separatorLength = int32_t(std::strlen(context->separator));
    ToolboxCopyBounded(context->commentMarker, ";", sizeof context->commentMarker);
    FormatString(context->writtenSeparator, sizeof context->writtenSeparator, " %s ",
                 context->separator);
    context->writtenSeparatorLength = int32_t(std::strlen(context->writtenSeparator));
    return 0;
}

int32_t IniTextSetSectionFilter(IniTextContext* context, IniTextSectionFilter filter, void* data)
{
    context->sectionFilter = filter;
    context->sectionFilterData = data;
    return 0;
}

int32_t IniTextReadFile(IniTextContext* context, const char* path)
{
    // Opened in binary mode, so "\r\n" reaches the reader unchanged.
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return kToolboxCouldNotOpenFileForReading;
    LineReader* reader = LineReaderCreate(IniTextFileFill, file);
    if (!reader) {
        std::fclose(file);
        return kToolboxOutOfMemory;
    }
    // The reader and the file are released whatever the parse returns.
    int32_t rc = IniTextParse(context, IniTextLineReaderSource, reader);
    LineReaderDispose(reader);
    std::fclose(file);
    return rc;
}

int32_t IniTextParse(IniTextContext* context, IniTextLineSource source, void* data)
{
    // An index that existed before the parse is rebuilt afterwards, even after a failure, so it
    // covers the new sections.
    const bool hadIndex = context->sectionIndex != nullptr;
    IniTextSection* current = nullptr;
    int32_t lineNumber = 0;
    char line[kIniTextMaxLineLength + 1];
    int32_t rc = 0;
    for (;;) {
        int32_t endOfInput = 0;
        // The buffer has room for kIniTextMaxLineLength bytes and the NUL.
        rc = source(data, line, kIniTextMaxLineLength, &endOfInput, &lineNumber);
        if (rc < 0)
            break;
        if (endOfInput) {
            // Joining and sorting happen once, at the end, over every section of the context,
            // including sections from earlier reads.
            rc = IniTextJoinContinuationItems(context);
            if (rc >= 0 && context->sorted)
                IniTextSort(context);
            break;
        }
        IniTextLineParts parts;
        const int32_t kind = IniTextClassifyLine(context, line, &parts);
        if (kind == kIniTextSection) {
            // Cleared first, so items under a refused section are dropped instead of being added
            // to the previous section.
            current = nullptr;
            if (context->sectionFilter &&
                !context->sectionFilter(context, context->sectionFilterData, parts.name))
                continue;
            IniTextSection* section = NewSection(parts.name, context->sorted, lineNumber);
            // The list stores the pointer's bytes, so &section is passed; when the append fails,
            // the section is freed here.
            if (!section || !ToolboxListAppend(context->sections, &section)) {
                FreeSection(section);
                rc = kToolboxOutOfMemory;
                break;
            }
            current = section;
        } else if (kind == kIniTextItem && current) {
            IniTextItem* item = NewItem(parts.tag, parts.value, lineNumber);
            if (!item || !ToolboxListAppend(current->items, &item)) {
                FreeItem(item);
                rc = kToolboxOutOfMemory;
                break;
            }
        }
    }
    if (hadIndex)
        IniTextBuildIndex(context);
    return rc;
}

int32_t IniTextClassifyLine(const IniTextContext* context, char* line, IniTextLineParts* parts)
{
    // Classification writes NULs into line, so parts point into it and last as long as that
    // buffer.
    const MultiByte::LeadBytes lead;
    parts->name = parts->tag = parts->value = nullptr;
    char* start = SkipSpace(lead, line);
    const size_t markerLength = std::strlen(context->commentMarker);
    // An empty marker disables comments.
    if (markerLength > 0 && std::strncmp(start, context->commentMarker, markerLength) == 0)
        return kIniTextComment;

    // The *start test keeps a NUL sectionOpen from matching the end of the line.
    if (*start && *start == context->sectionOpen) {
        char* name = SkipSpace(lead, start + 1);
        char* close = nullptr;
        // The last close character is taken, so "[a]b]" gives the name "a]b".
        for (char* p = name; *p; p += lead.CharBytes(p)) {
            if (lead.CharValue(p) == static_cast<unsigned char>(context->sectionClose))
                close = p;
        }
        // Anything other than white space after the close makes the line no header: "[a] x" is
        // other.
        if (!close || *SkipSpace(lead, close + 1))
            return kIniTextOther;
        *close = '\0';
        TrimEnd(lead, name);
        // A blank name, as in "[ ]", is not a section.
        if (!*name)
            return kIniTextOther;
        parts->name = name;
        return kIniTextSection;
    }

    const size_t separatorLength = std::strlen(context->separator);
    // The first separator splits the line, so "a=b=c" gives tag "a" and value "b=c".
    char* separator = separatorLength ? FindText(lead, start, context->separator, separatorLength)
                                      : nullptr;
    if (!separator)
        return kIniTextOther;
    // The value is trimmed first; the NUL written over the separator then ends the tag.
    char* value = SkipSpace(lead, separator + separatorLength);
    TrimEnd(lead, value);
    *separator = '\0';
    TrimEnd(lead, start);
    // An empty tag or value makes the line other, so "a =" adds no item.
    if (!*start || !*value)
        return kIniTextOther;
    parts->tag = start;
    parts->value = value;
    return kIniTextItem;
}

bool IniTextParseContinuationTag(const char* tag, int32_t* number, int32_t* prefixLength)
{
    const MultiByte::LeadBytes lead;
    // The first " Line" decides, and only digits may follow it to the end: "Desc Line12" gives 12,
    // while "Desc Line1a" is no continuation tag.
    const char* marker = FindText(lead, tag, kContinuationMarker, kContinuationMarkerLength);
    if (!marker)
        return false;
    const char* digits = marker + kContinuationMarkerLength;
    if (!*digits)
        return false;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    errno = 0;
    const long value = std::strtol(digits, nullptr, 10);
    // Digits too many for a long do not form a continuation tag.
    if (errno == ERANGE)
        return false;
    *number = int32_t(value);
    *prefixLength = int32_t(marker - tag);
    return true;
}

int32_t IniTextJoinContinuationItems(IniTextContext* context)
{
    for (int s = 1; s <= ToolboxListCount(context->sections); ++s) {
        // Stops at the first failing section; later sections stay unjoined.
        const int32_t rc = JoinSectionRuns(SectionAt(context->sections, s)->items);
        if (rc < 0)
            return rc;
    }
    return 0;
}

void IniTextSort(IniTextContext* context)
{
    for (int s = 1; s <= ToolboxListCount(context->sections); ++s) {
        IniTextSection* section = SectionAt(context->sections, s);
        // Items and sections are sorted with plain strcmp, the order the binary searches assume.
        ToolboxListSort(section->items, CompareItems);
        section->sorted = 1;
    }
    ToolboxListSort(context->sections, CompareSections);
    // From now on, look-ups without an index use binary search.
    context->sorted = true;
}

int32_t IniTextBuildIndex(IniTextContext* context)
{
    // Each copy replaces its list's old index; any failure clears every index, so look-ups fall
    // back to the main lists.
    bool built = ReplaceBySortedCopy(context->sections, CompareSections, context->sectionIndex);
    for (int s = 1; built && s <= ToolboxListCount(context->sections); ++s) {
        IniTextSection* section = SectionAt(context->sections, s);
        built = ReplaceBySortedCopy(section->items, CompareItems, section->itemIndex);
    }
    if (built)
        return 0;
    IniTextClearIndex(context);
    return kToolboxOutOfMemory;
}

void IniTextClearIndex(IniTextContext* context)
{
    ToolboxListDispose(context->sectionIndex);
    context->sectionIndex = nullptr;
    // sections may be null when IniTextCreate failed part way.
    if (!context->sections)
        return;
    for (int s = 1; s <= ToolboxListCount(context->sections); ++s) {
        IniTextSection* section = SectionAt(context->sections, s);
        ToolboxListDispose(section->itemIndex);
        section->itemIndex = nullptr;
    }
}

IniTextSection* IniTextFindSection(IniTextContext* context, const char* name)
{
    // Recent hits are checked first; slot 0 holds the most recent.
    IniTextSection** recent = context->recentSections;
    for (int i = 0; i < 3; ++i) {
        if (recent[i] && std::strcmp(recent[i]->name, name) == 0)
            return recent[i];
    }
    IniTextSection* found = nullptr;
    if (context->sectionIndex) {
        const int position = ToolboxListBinarySearch(context->sectionIndex, name, CompareNameWithSection);
        if (position)
            found = SectionAt(context->sectionIndex, position);
    } else {
        const int position = IniTextSectionIndex(context, name);
        if (position)
            found = SectionAt(context->sections, position);
    }
    if (!found)
        return nullptr;
    // A newly found section goes to the front; a hit from the cache is not reordered.
    recent[2] = recent[1];
    recent[1] = recent[0];
    recent[0] = found;
    return found;
}

IniTextItem* IniTextFindItem(const IniTextSection* section, const char* tag)
{
    // With an index, binary search is used; otherwise IniTextItemIndex searches, by binary search
    // only when the section is sorted.
    if (section->itemIndex) {
        const int position = ToolboxListBinarySearch(section->itemIndex, tag, CompareTagWithItem);
        return position ? ItemAt(section->itemIndex, position) : nullptr;
    }
    const int position = IniTextItemIndex(section, tag);
    return position ? ItemAt(section->items, position) : nullptr;
}

int32_t IniTextSectionIndex(const IniTextContext* context, const char* name)
{
    return FindPosition(context->sections, context->sorted, name, CompareNameWithSection);
}

int32_t IniTextItemIndex(const IniTextSection* section, const char* tag)
{
    return FindPosition(section->items, section->sorted != 0, tag, CompareTagWithItem);
}

int32_t IniTextGetRawString(IniTextContext* context, const char* section, const char* tag,
                            const char** value)
{
    IniTextSection* found = IniTextFindSection(context, section);
    IniTextItem* item = found ? IniTextFindItem(found, tag) : nullptr;
    // A missing section or item leaves *value untouched and returns 0.
    if (!item)
        return 0;
    *value = item->value;
    // Records the line of the item found last.
    context->lastItemLine = item->line;
    return 1;
}

int32_t IniTextGetBoolean(IniTextContext* context, const char* section, const char* tag,
                          int32_t* value)
{
    const char* text = nullptr;
    // An absent value and a blank value both give 0.
    if (!IniTextGetRawString(context, section, tag, &text) || !ToolboxHasNonWhiteSpace(text))
        return 0;
    // Case is ignored in the "C" locale, so "TRUE" and "true" both read as 1.
    if (_stricmp_l(text, "True", context->locale) == 0) {
        *value = 1;
        return 1;
    }
    if (_stricmp_l(text, "False", context->locale) == 0) {
        *value = 0;
        return 1;
    }
    // Any other text, "yes" for example, is reported as an invalid boolean.
    return kToolboxInvalidBooleanValue;
}

int32_t IniTextSetItemValue(IniTextItem* item, const char* text)
{
    int32_t quoted = 0;
    // The old value is freed only after the new copy exists.
    char* value = IniTextUnquoteCopy(text, &quoted);
    if (!value)
        return kToolboxOutOfMemory;
    std::free(item->value);
    item->value = value;
    item->quoted = quoted;
    return 0;
}

char* IniTextUnquoteCopy(const char* text, int32_t* quoted)
{
    const size_t length = std::strlen(text);
    // Only a pair of double quotes around the whole text is removed; a text of a single quote
    // character is kept as it is.
    const bool isQuoted = length >= 2 && text[0] == '"' && text[length - 1] == '"';
    if (quoted)
        *quoted = isQuoted;
    return isQuoted ? CopyBytes(text + 1, length - 2) : CopyBytes(text, length);
}

int32_t IniTextComparePrefix(const char* key, const char* name)
{
    // Returns 0 when key is a prefix of name, as with key "Pro" and name "Program"; otherwise the
    // byte difference at the first mismatch.
    for (;; ++key, ++name) {
        if (!*key)
            return 0;
        if (*key != *name)
            return int32_t(static_cast<unsigned char>(*key)) - static_cast<unsigned char>(*name);
    }
}

int32_t IniTextFileLineSink(FILE* file, const char* line)
{
    // errno is cleared so that a failure maps from the code its write set, falling back to the I/O
    // error.
    errno = 0;
    const size_t length = std::strlen(line);
    // Each line is followed by "\r\n".
    if (std::fwrite(line, 1, length, file) == length && std::fwrite("\r\n", 1, 2, file) == 2)
        return 0;
    switch (errno) {
    case EPERM:
    case EACCES:
        return kToolboxAccessDenied;
    case ENOMEM:
        return kToolboxOutOfMemory;
    case ENOSPC:
        return kToolboxDiskFull;
    default:
        return kToolboxIOError;
    }
}
