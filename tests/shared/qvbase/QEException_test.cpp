/*
 * Checks the exception type: when a description comes from the raise and when from the error code,
 * that both raise helpers fill every field, the report Print writes, that fixed fields are cut to
 * 256 characters while the description is not, and that a copy shares its description buffer until
 * it is edited.
 */
#include "QEException.h"

#include "TextLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fully filled exception several tests start from; its API error code 32 appears in the report
// only once an API function is set.
QEException Sample()
{
    return QEException("Could not open.", "Stream::Open", -17201, false, 32, nullptr, "QVStreams",
                       120, "Mar  5 2024", "10:11:12");
}

}  // namespace

TEST(QEException, ADescriptionIsTakenFromTheCodeOnlyWhenTheRaiseGivesNone)
{
    struct Row {
        const char* description;
        int code;
        const char* expected;
    };
    // A null or empty description falls back to the code's text; code 0 has an empty text and -1 a
    // generic user-defined one, while a given description wins over the code's text.
    const Row rows[] = {
        {nullptr, -17208, "File or directory not found."},
        {"", -17208, "File or directory not found."},
        {"Mine.", -17208, "Mine."},
        {nullptr, 0, ""},
        {nullptr, -1, "User-defined error code."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        QEException e(row.description, "F::G", row.code, false, 0, nullptr, "unit", 1, "d", "t");
        EXPECT_STREQ(e.GetDescription(), row.expected);
    }
}

TEST(QEException, TheTextConstructorKeepsAnEmptyDescription)
{
    // Unlike the char* constructor, the text constructor keeps an empty description instead of
    // looking up -17208; it takes no date argument, so only the date's length is checked.
    QEException e(DynamicString(""), "QVRegistry::GetStringValueIfExists", -17208, 5, "REGISTRY",
                  77, "01:02:03");
    EXPECT_STREQ(e.GetDescription(), "");
    EXPECT_EQ(e.GetErrorCode(), -17208);
    EXPECT_EQ(e.GetAPIErrorCode(), 5);
    EXPECT_STREQ(e.GetSource(), "");
    EXPECT_STREQ(e.GetCompilationTime(), "01:02:03");
    EXPECT_EQ(std::strlen(e.GetCompilationDate()), 11u);  // "Mmm dd yyyy"
}

TEST(QEException, RaisesCarryEveryField)
{
    try {
        // A null description takes the code's text, the date is the build's __DATE__ because none
        // is passed, and the fields never given come back empty or zero.
        ThrowError(nullptr, "Path::Copy", -17205, 5, "PATH", 42, "08:09:10");
        FAIL() << "ThrowError returned";
    } catch (const QEException& e) {
        EXPECT_STREQ(e.GetDescription(), "Access Denied.");
        EXPECT_STREQ(e.GetFunction(), "Path::Copy");
        EXPECT_EQ(e.GetErrorCode(), -17205);
        EXPECT_EQ(e.GetAPIErrorCode(), 5);
        EXPECT_STREQ(e.GetFile(), "PATH");
        EXPECT_EQ(e.GetLine(), 42);
        EXPECT_STREQ(e.GetCompilationTime(), "08:09:10");
        EXPECT_STREQ(e.GetCompilationDate(), __DATE__);
        EXPECT_STREQ(e.GetAPIFunction(), "");
        EXPECT_STREQ(e.GetSource(), "");
        EXPECT_STREQ(e.GetPath(), "");
        EXPECT_EQ(e.GetTag(), 0);
    }
    try {
        ThrowErrorWithText(DynamicString("Item 'x' missing."), "QVRegistry::OpenKeyIfExists",
                           -17003, 0, "REGISTRY", 7, "00:00:01");
        FAIL() << "ThrowErrorWithText returned";
    } catch (const QEException& e) {
        EXPECT_STREQ(e.GetDescription(), "Item 'x' missing.");
        EXPECT_EQ(e.GetErrorCode(), -17003);
    }
}

TEST(QEException, PrintWritesTheReportLineByLine)
{
    QEException e = Sample();
    std::ostringstream plain;
    // Print returns the stream it wrote to, so calls can be chained.
    EXPECT_EQ(&e.Print("CommandWorker::Run", plain), &plain);
    // The API and source lines are left out while those fields are empty; "Where raised:" keeps
    // two trailing spaces and a blank line precedes "Where caught".
    const std::vector<std::string> sevenLines = {
        "Could not open.",
        "Error Code: -17201",
        "Where raised:  ",
        "  function:  Stream::Open",
        "  file:  QVStreams",
        "  line:  120",
        "  compilation time:  10:11:12  Mar  5 2024",
        "",
        "Where caught:  CommandWorker::Run",
    };
    EXPECT_EQ(TextLines(plain.str()), sevenLines);
    // The report must end with a newline.
    EXPECT_EQ(plain.str().back(), '\n');

    e.SetAPIFunction("CreateFileA");
    e.SetSource("installer");
    std::ostringstream full;
    e.Print("here", full);
    const std::vector<std::string> nineLines = {
        "Could not open.",
        "Error Code: -17201",
        "API Function: CreateFileA, API Error Code: 32",
        "Source:'installer'",
        "Where raised:  ",
        "  function:  Stream::Open",
        "  file:  QVStreams",
        "  line:  120",
        "  compilation time:  10:11:12  Mar  5 2024",
        "",
        "Where caught:  here",
    };
    EXPECT_EQ(TextLines(full.str()), nineLines);

    // With every text null or empty, the report still starts with an empty description line and
    // ends with an empty catcher name.
    QEException empty(nullptr, nullptr, 0, false, 0, nullptr, "", 0, "", "");
    std::ostringstream emptyReport;
    empty.Print(nullptr, emptyReport);
    EXPECT_EQ(TextLines(emptyReport.str()).front(), "");
    EXPECT_EQ(TextLines(emptyReport.str()).back(), "Where caught:  ");
}

TEST(QEException, FixedFieldsAreCutButTheDescriptionIsNot)
{
    QEException e = Sample();
    // Function is a fixed field cut to 256 characters; the 5000-character description is kept
    // whole.
    e.SetFunction(std::string(300, 'f').c_str());
    e.SetDescription(std::string(5000, 'd').c_str());
    EXPECT_EQ(std::string(e.GetFunction()), std::string(256, 'f'));
    EXPECT_EQ(std::strlen(e.GetDescription()), 5000u);

    // Null setters store empty text, not a null pointer.
    e.SetFunction(static_cast<const char*>(nullptr));
    e.SetSource(static_cast<const char*>(nullptr));
    EXPECT_STREQ(e.GetFunction(), "");
    EXPECT_STREQ(e.GetSource(), "");
}

TEST(QEException, SettersAndDescriptionEdits)
{
    QEException e = Sample();
    e.SetLine(9);
    e.SetErrorCode(-17212);
    e.SetAPIErrorCode(3);
    e.SetTag(4);
    e.SetFile(DynamicString("PATH"));
    e.SetPath(Path("C:\\Temp\\a.txt"));
    e.PrependToDescription(DynamicString("Copy: "));
    e.AppendToDescription(DynamicString(" (retry)"));
    EXPECT_EQ(e.GetLine(), 9);
    EXPECT_EQ(e.GetErrorCode(), -17212);
    EXPECT_EQ(e.GetAPIErrorCode(), 3);
    EXPECT_EQ(e.GetTag(), 4);
    EXPECT_STREQ(e.GetFile(), "PATH");
    EXPECT_STREQ(e.GetPath(), "C:\\Temp\\a.txt");
    StaticString<260> out;
    e.GetDescription(out);
    EXPECT_STREQ(out.GetText(), "Copy: Could not open. (retry)");
    DynamicPath path;
    e.GetPath(path);
    EXPECT_STREQ(path.GetText(), "C:\\Temp\\a.txt");
}

TEST(QEException, ACopySharesTheDescriptionUntilItChanges)
{
    QEException original = Sample();
    QEException copy(original);
    // Equal pointers show one shared buffer; appending then gives the copy its own, leaving the
    // original's text unchanged.
    EXPECT_EQ(copy.GetDescription(), original.GetDescription());  // one buffer
    copy.AppendToDescription(DynamicString("!"));
    EXPECT_STREQ(copy.GetDescription(), "Could not open.!");
    EXPECT_STREQ(original.GetDescription(), "Could not open.");
}
