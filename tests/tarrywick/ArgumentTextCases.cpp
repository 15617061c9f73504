/*
 * Seeded cases for the command-line readers. Each case builds an argument text from its seed with
 * TrapText over kArgumentPieces and runs four checks: the tokenizer's integers and fields, its
 * token stepping and first-token cut, the launcher's folder against field 0, and
 * AfxSkipProgramName. A check that finds a broken property throws BrokenPromise, which the seeded
 * run counts as a wrong result. A case that passes every check returns 0.
 */
#include "ArgumentTextCases.h"

#include "CWinApp.h"
#include "CommandLineTokenizer.h"
#include "FolderFromCommandLine.h"
#include "MbcsText.h"
#include "TrapText.h"

#include <cstring>
#include <vector>

namespace {

const std::vector<std::string> kArgumentPieces = {
    "|", "|", "||", " |", "| ", "|C:\\Inst|", "|T|D|", "-", "-5 ", "1234 ", "0 ", "1 ", " 12abc",
    "\"", "\" ", " \"", "\"C:\\My Tools\\run.exe\"", "\x83|", "\x83\x7C|", "\x81\x40", "\t",
};

// Whether text (of length bytes) holds the character c (not a trail byte).
bool HoldsCharacter(const char* text, int length, char c)
{
    // Steps a whole character at a time, so a '|' that is the trail byte of a double-byte
    // character is not counted; a step of zero or less still advances one byte.
    for (int pos = 0; pos < length;) {
        if (text[pos] == c)
            return true;
        int step = mbcs::CharLength(text + pos);
        pos += step > 0 ? step : 1;
    }
    return false;
}

// Whether offset is a character boundary of text.
bool IsBoundary(const char* text, int length, int offset)
{
    return mbcs::NextBoundary(text, length, offset) == offset;
}

void CheckFields(const std::string& text)
{
    CommandLineTokenizer reader(text.c_str());
    bool found = true;
    // Two integer reads; each must give 0 when nothing was found and must leave the position
    // within 0..size.
    for (int i = 0; i < 2; ++i) {
        int value = reader.GetNextInteger(found);
        if (!found && value != 0)
            throw BrokenPromise("an integer not found reads " + std::to_string(value));
        if (reader.Position() < 0 || reader.Position() > static_cast<int>(text.size()))
            throw BrokenPromise("the position left the text: " + std::to_string(reader.Position()));
    }
    // Indexes from -1 to 3 cover a negative one and ones past the fields present. Each field must
    // be empty or a substring of the text, and free of a '|' character.
    for (int n = -1; n <= 3; ++n) {
        CString field = reader.GetField(n);
        if (HoldsCharacter(field.GetString(), field.GetLength(), '|'))
            throw BrokenPromise("field " + std::to_string(n) + " holds a '|'");
        if (!field.IsEmpty() && text.find(field.GetString()) == std::string::npos)
            throw BrokenPromise("field " + std::to_string(n) + " is not part of the text");
    }
}

void CheckTokens(const std::string& text)
{
    const int length = static_cast<int>(text.size());
    CommandLineTokenizer reader(text.c_str());
    // Every call either moves on or has reached the end: a reader that stands
    // still would keep its caller's loop turning for ever.
    for (int calls = 0; reader.Position() < length; ++calls) {
        // Each call that passes must move at least one byte, so length calls reach the end; the
        // bound only catches a stream that never does.
        if (calls > length + 1)
            throw BrokenPromise("GetNextToken does not reach the end");
        int before = reader.Position();
        CString token = reader.GetNextToken();
        if (reader.Position() <= before)
            throw BrokenPromise("GetNextToken stands still at " + std::to_string(before));
        if (token.GetLength() > length - before)
            throw BrokenPromise("a token longer than the rest of the text");
    }

    CommandLineTokenizer whole(text.c_str());
    CString full = whole.GetNextToken();
    CommandLineTokenizer first(text.c_str());
    CString cut = first.GetFirstToken();
    // The first token is at most 260 bytes, must be a prefix of the full token, end on a character
    // boundary, and be shorter only at 259 or more. A 300-byte token may become 260 bytes, or 259
    // when a double-byte character starts at offset 259.
    if (cut.GetLength() > 260)
        throw BrokenPromise("a first token of " + std::to_string(cut.GetLength()) + " bytes");
    if (std::strncmp(cut.GetString(), full.GetString(), static_cast<size_t>(cut.GetLength())) != 0)
        throw BrokenPromise("the first token is not the start of the token");
    if (!IsBoundary(full.GetString(), full.GetLength(), cut.GetLength()))
        throw BrokenPromise("the first token splits a double-byte character");
    if (cut.GetLength() < full.GetLength() && cut.GetLength() < 259)
        throw BrokenPromise("the first token is cut short: " + std::to_string(cut.GetLength()));
}

// The launcher finds the folder where the runner finds field 0.
void CheckLauncherFolder(const std::string& text)
{
    char* folder = GetFolderFromCommandLine(text.c_str());
    CString field = CommandLineTokenizer(text.c_str()).GetField(0);
    // A null folder must go with an empty field 0.
    bool same = folder ? field == folder : field.IsEmpty();
    LocalFree(folder);
    if (!same)
        throw BrokenPromise("the launcher's folder is not the runner's field 0");
}

void CheckProgramNameSkip(const std::string& text)
{
    const char* rest = AfxSkipProgramName(text.c_str());
    // The returned pointer may reach the terminating NUL but not beyond.
    if (rest < text.c_str() || rest > text.c_str() + text.size())
        throw BrokenPromise("the argument text lies outside the command line");
    // Unless the rest is empty, its first byte must lie above ' '.
    if (*rest && static_cast<unsigned char>(*rest) <= ' ')
        throw BrokenPromise("the argument text starts with white space");
}

}  // namespace

std::string ArgumentTextCases::Text(uint32_t seed)
{
    TrapText random(seed);
    // At most 16 pieces, with the default odds for long and huge runs.
    return random.Text(kArgumentPieces, 16);
}

int ArgumentTextCases::RunCase(uint32_t seed)
{
    const std::string text = Text(seed);
    CheckFields(text);
    CheckTokens(text);
    CheckLauncherFolder(text);
    CheckProgramNameSkip(text);
    return 0;
}
