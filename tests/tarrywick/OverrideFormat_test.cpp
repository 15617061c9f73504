/*
 * Pins down which overrides IsUsableOverrideFormat accepts for the two built-in formats. An
 * override needs the same count of conversions with matching kinds, and flags and %% are allowed.
 * Star widths, %n, wide strings, 64-bit sizes and widths or precisions over 1024 are refused.
 */
#include "OverrideFormat.h"

#include <gtest/gtest.h>

TEST(OverrideFormat, AcceptsOnlyFormatsReadingTheBuiltInArguments)
{
    const char* exitCode = "Completed exit code:%d";
    const char* error = "Error code:%d occurred on command %s\n%s\n";
    // 4294967297 is 2 to the 32nd plus 1, which wraps to 1 in 32 bits, so an overflowing width is
    // refused rather than read as small; a lone final % is refused too.
    struct Row {
        const char* override;
        const char* builtIn;
        bool usable;
    } rows[] = {
        {"Done <%d> ok", exitCode, true},
        {"%5d%%", exitCode, true},
        {"%-08x", exitCode, true},
        {"%ld", exitCode, true},
        {"no conversion", exitCode, false},
        {"%s", exitCode, false},
        {"%d %d", exitCode, false},
        {"%*d", exitCode, false},
        {"%n", exitCode, false},
        {"%I64d", exitCode, false},
        {"%f", exitCode, false},
        {"%d%", exitCode, false},
        {"%-1024.1024d", exitCode, true},
        {"%-99999999d", exitCode, false},
        {"%01025d", exitCode, false},
        {"%.1025d", exitCode, false},
        {"%4294967297d", exitCode, false},
        {"Error 0x%08X on %s: %s", error, true},
        {"%d|%.10s|%-20s", error, true},
        {"%d %1024.1024s %s", error, true},
        {"%d %s %.2000s", error, false},
        {"%s%s%s%n", error, false},
        {"%d %s", error, false},
        {"%d %s %ls", error, false},
        {"%d %S %s", error, false},
        {"%d %s %s %s", error, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.override);
        EXPECT_EQ(IsUsableOverrideFormat(row.override, row.builtIn), row.usable);
    }
}
