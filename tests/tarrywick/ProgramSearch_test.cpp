/*
 * Tests the program-search helpers. NeedsPathSearch decides which command texts count as bare
 * names to search for. QuoteFoundProgram quotes a found path with blanks only where it leads the
 * command. ResolveCommandExecutable replaces the leading name with a file in the current folder.
 * The last test changes the process's current folder and sets it back at its end.
 */
#include "BuildPaths.h"
#include "ProgramSearch.h"
#include "ScratchFolder.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProgramSearch, OnlyNamesWithoutAFolderAreSearchedFor)
{
    // Paths with a folder are not searched for: a dot-relative path, a UNC path, a drive-relative
    // "C:x" and a full drive path. The expected values make a single leading backslash and a
    // quoted path searched.
    struct Row {
        const char* command;
        bool search;
    } rows[] = {
        {"", false},          {".\\run.bat", false}, {"..\\x.exe", false}, {"x", true},
        {"\\\\srv\\x.exe", false}, {"\\x.exe", true},   {"C:x", false},       {"C:\\x.exe", false},
        {"notepad a.txt", true},   {"\"C:\\a b\\x.exe\"", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(NeedsPathSearch(row.command), row.search);
    }
}

TEST(Cp932ProgramSearch, TheColonIsLookedForAsTheSecondCharacter)
{
    // Needs the system ANSI code page 932; on any other code page the test stops at this
    // assertion.
    ASSERT_EQ(GetACP(), 932u);
    // A double-byte first character: ':' is the second character at byte 2.
    EXPECT_FALSE(NeedsPathSearch("\x83\x7C:x"));
    // A colon found later in the text does not mark a drive.
    EXPECT_TRUE(NeedsPathSearch("x\x83\x7C:"));
}

TEST(ProgramSearch, FoundPathsWithBlanksAreQuotedWhereTheyLead)
{
    const char* found = "C:\\my tools\\run.exe";
    // Only the leading copy of the found path is quoted. "run.exex" stays as it is because the
    // found path does not end there, and text already quoted is left alone.
    struct Row {
        const char* command;
        const char* quoted;
    } rows[] = {
        {"C:\\my tools\\run.exe x", "\"C:\\my tools\\run.exe\" x"},
        {"C:\\my tools\\run.exe", "\"C:\\my tools\\run.exe\""},
        {"C:\\my tools\\run.exe C:\\my tools\\run.exe", "\"C:\\my tools\\run.exe\" C:\\my tools\\run.exe"},
        {"\"C:\\my tools\\run.exe\" x", "\"C:\\my tools\\run.exe\" x"},
        {"C:\\my tools\\run.exex", "C:\\my tools\\run.exex"},
        {"\"msiexec.exe\"  /i \"p.msi\"", "\"msiexec.exe\"  /i \"p.msi\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        CString command(row.command);
        QuoteFoundProgram(command, found);
        EXPECT_STREQ(command, row.quoted);
    }
    // A found path without blanks is left unquoted.
    CString plain("C:\\tools\\run.exe x");
    QuoteFoundProgram(plain, "C:\\tools\\run.exe");
    EXPECT_STREQ(plain, "C:\\tools\\run.exe x");
}

TEST(ProgramSearch, ResolvesTheFirstTokenInTheCurrentFolder)
{
    ScratchFolder folder("search unit");
    CopyFileTo(build_paths::Recorder(), folder / "tool.com");
    WriteFileText(folder / "tool.bat", "@echo off\r\n");
    WriteFileText(folder / "batchonly.bat", "@echo off\r\n");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));
    struct Row {
        std::string command;
        std::string resolved;
    } rows[] = {
        {"tool x tool", folder / "tool.com" + " x " + folder / "tool.com"},  // ".com" before ".bat"
        {"\"batchonly\" a", "\"" + folder / "batchonly.bat" + "\" a"},
        {"nosuchtool x", "nosuchtool x"},
        {std::string(260, 'a'), std::string(260, 'a')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        CString command(row.command.c_str());
        CString found = ResolveCommandExecutable(command);
        EXPECT_EQ(std::string(command), row.resolved);
        // Nothing is found exactly when the command text comes back unchanged.
        EXPECT_EQ(found.IsEmpty(), row.command == row.resolved);
    }
    SetCurrentDirectoryA(previous);
}
