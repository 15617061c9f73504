/*
 * Tests how path objects split their text into file name, base name, extension and directory part,
 * how they edit those parts, and how they compare texts without regard to case. They also check
 * that constructing a path from text adds a backslash after a bare drive, while assignment and
 * copying leave the text as written. Under code page 932, a trail byte of 0x5C must never count as
 * a separator. Table rows drive ExpectParts and ExpectEdits, and each row starts from a fresh Path
 * assigned with operator=.
 */
#include "PATH.h"
#include "RunTimeCodePage.h"

#include <gtest/gtest.h>

#include <string>

using Cp932PathComponents = RunTimeCodePage932;

namespace {

std::string FileNameOf(const PathBase& path)
{
    // The "stale" seed proves the getter overwrites its output, even when the right answer is an
    // empty string.
    DynamicString out("stale");
    path.GetFileName(out);
    return out.GetText();
}

std::string BaseNameOf(const PathBase& path)
{
    DynamicString out("stale");
    path.GetBaseName(out);
    return out.GetText();
}

std::string ExtensionOf(const PathBase& path)
{
    DynamicString out("stale");
    path.GetExtension(out);
    return out.GetText();
}

std::string DirectoryPartOf(const PathBase& path)
{
    DynamicString out("stale");
    path.GetDirectoryPart(out);
    return out.GetText();
}

// hasExtension separates "a." (a dot with an empty extension) from "name" (no dot at all), which
// GetExtension alone cannot tell apart.
struct PartsRow {
    const char* text;
    const char* fileName;
    const char* baseName;
    const char* extension;
    bool hasExtension;
    const char* directoryPart;
};

void ExpectParts(const PartsRow& row)
{
    // The row's text labels any failure, so a broken table entry can be found.
    SCOPED_TRACE(row.text);
    Path path;
    path = row.text;  // as written, without drive normalisation
    EXPECT_EQ(FileNameOf(path), row.fileName);
    EXPECT_EQ(BaseNameOf(path), row.baseName);
    EXPECT_EQ(ExtensionOf(path), row.extension);
    EXPECT_EQ(path.HasExtension(), row.hasExtension);
    EXPECT_EQ(DirectoryPartOf(path), row.directoryPart);
}

struct EditRow {
    const char* text;
    const char* argument;
    const char* expected;
};

// A template, so one loop serves any lambda that takes a PathBase& and the row's argument.
template <typename Edit>
void ExpectEdits(const EditRow* begin, const EditRow* end, Edit edit)
{
    for (const EditRow* row = begin; row != end; ++row) {
        SCOPED_TRACE(testing::Message()
                     << '"' << row->text << "\" with \"" << row->argument << '"');
        Path path;
        path = row->text;
        edit(path, row->argument);
        EXPECT_STREQ(path.GetText(), row->expected);
    }
}

}  // namespace

TEST(PathComponents, PartsOfTheText)
{
    // "a." plus 254 'e's still yields its extension. With 255 'e's, the extension is empty,
    // HasExtension is false and the whole text is the base name, so the extension's length has a
    // limit.
    const std::string ext254 = "a." + std::string(254, 'e');
    const std::string ext255 = "a." + std::string(255, 'e');
    // A dot inside a directory ("dir.d") is no extension, and "a.tar.gz" splits at the last dot.
    // The directory part keeps a root separator ("C:\") but drops any other trailing one
    // ("C:\dir").
    const PartsRow rows[] = {
        {"C:\\dir\\name.txt", "name.txt", "name", "txt", true, "C:\\dir"},
        {"C:\\name.txt", "name.txt", "name", "txt", true, "C:\\"},
        {"\\name.txt", "name.txt", "name", "txt", true, "\\"},
        {"C:name.txt", "name.txt", "name", "txt", true, "C:"},
        {"C:\\dir\\", "", "", "", false, "C:\\dir"},
        {"name.txt", "name.txt", "name", "txt", true, ""},
        {"", "", "", "", false, ""},
        {"C:", "", "", "", false, "C:"},
        {"C:\\", "", "", "", false, "C:\\"},
        {"C:\\dir.d\\name", "name", "name", "", false, "C:\\dir.d"},
        {"C:\\.profile", ".profile", "", "profile", true, "C:\\"},
        {"C:\\a.", "a.", "a", "", true, "C:\\"},
        {"C:\\a.tar.gz", "a.tar.gz", "a.tar", "gz", true, "C:\\"},
        {"\\\\server\\share\\x.y", "x.y", "x", "y", true, "\\\\server\\share"},
        {ext254.c_str(), ext254.c_str(), "a", ext254.c_str() + 2, true, ""},
        {ext255.c_str(), ext255.c_str(), ext255.c_str(), "", false, ""},
    };
    for (const PartsRow& row : rows)
        ExpectParts(row);
}

// The text is 3 + 300 + 9 = 312 characters, which a Path would cut at 260.
TEST(PathComponents, DynamicPathFindsTheExtensionOfALongText)
{
    // Over 260 characters the extension rule still counts from the end.
    DynamicPath path(("C:\\" + std::string(300, 'd') + "\\file.ext").c_str());
    EXPECT_EQ(ExtensionOf(path), "ext");
    EXPECT_EQ(DirectoryPartOf(path), "C:\\" + std::string(300, 'd'));
}

// The leading dot in the argument is optional and case is ignored. The whole extension must match,
// so "tx" and "xt" fail, and "a." matches "".
TEST(PathComponents, ExtensionTestsIgnoreCaseWithOrWithoutTheDot)
{
    Path path("C:\\dir\\name.TXT");
    EXPECT_TRUE(path.HasExtension("txt"));
    EXPECT_TRUE(path.HasExtension(".txt"));
    EXPECT_FALSE(path.HasExtension("tx"));
    EXPECT_FALSE(path.HasExtension("xt"));
    EXPECT_FALSE(Path("C:\\dir\\name").HasExtension("txt"));
    EXPECT_TRUE(Path("C:\\a.").HasExtension(""));
}

// A char text or a BufferString passed to a constructor or to Set is normalised. Another path
// passed to a constructor or to Set, and any text assigned with operator=, is kept as it is.
TEST(PathComponents, ConstructionFromTextNormalisesTheDriveAndAssignmentDoesNot)
{
    EXPECT_STREQ(Path("c:").GetText(), "c:\\");
    EXPECT_STREQ(Path("c:temp").GetText(), "c:\\temp");
    EXPECT_STREQ(Path("c:\\temp").GetText(), "c:\\temp");
    EXPECT_STREQ(DynamicPath(BufferString("d:x")).GetText(), "d:\\x");
    EXPECT_STREQ(StaticPath("rel\\x").GetText(), "rel\\x");

    Path assigned;
    assigned = "c:temp";
    EXPECT_STREQ(assigned.GetText(), "c:temp");
    Path copied(assigned);  // from a path: unchanged
    EXPECT_STREQ(copied.GetText(), "c:temp");
    DynamicPath fromPath(assigned);
    EXPECT_STREQ(fromPath.GetText(), "c:temp");
    Path other;
    other.Set(assigned);
    EXPECT_STREQ(other.GetText(), "c:temp");
    other.Set("c:temp");
    EXPECT_STREQ(other.GetText(), "c:\\temp");
    other.Set(BufferString("e:"));
    EXPECT_STREQ(other.GetText(), "e:\\");

    // 300 'x's become 260 characters.
    Path longText(std::string(300, 'x').c_str());
    EXPECT_EQ(longText.GetString().GetLength(), 260);  // cut like StaticString<260>
}

// "C:\a" < "c:\B" holds only because case is folded, and a trailing separator alone makes two
// texts unequal.
TEST(PathComponents, ComparisonsIgnoreCaseAndNeverAskTheDisk)
{
    Path a("C:\\Dir\\File.Txt");
    Path b("c:\\dir\\file.txt");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a == "C:\\DIR\\FILE.TXT");
    EXPECT_TRUE(a == a.GetText());
    EXPECT_TRUE(a == BufferString("c:\\DIR\\file.txt"));
    EXPECT_TRUE(Path("C:\\a") < Path("c:\\B"));
    EXPECT_TRUE(Path("C:\\a") != Path("C:\\a\\"));
    DynamicPath d(b);
    EXPECT_TRUE(d == a);
}

TEST(PathComponents, SettingPartsOfTheText)
{
    // SetFileName replaces everything after the last separator, adds none after a bare drive, and
    // with "" empties a text that has no directory.
    const EditRow fileNames[] = {
        {"C:\\dir\\a.txt", "b.dat", "C:\\dir\\b.dat"},
        {"C:\\dir\\", "b.dat", "C:\\dir\\b.dat"},
        {"C:", "b", "C:b"},
        {"", "b", "b"},
        {"a", "", ""},
    };
    ExpectEdits(std::begin(fileNames), std::end(fileNames),
                [](PathBase& p, const char* a) { p.SetFileName(a); });

    const EditRow baseNames[] = {
        {"C:\\dir\\a.txt", "b", "C:\\dir\\b.txt"},
        {"C:\\dir\\.cfg", "b", "C:\\dir\\.cfg\\b"},
        {"C:\\dir\\a", "b", "C:\\dir\\b"},
        {"C:\\dir\\", "b", "C:\\dir\\b"},
    };
    ExpectEdits(std::begin(baseNames), std::end(baseNames),
                [](PathBase& p, const char* a) { p.SetBaseName(a); });

    // "" and "." both remove the extension together with its dot. A text that ends in a separator
    // is left unchanged, and ".cfg" counts as an extension with an empty base.
    const EditRow extensions[] = {
        {"a.txt", ".dat", "a.dat"},
        {"a.txt", "dat", "a.dat"},
        {"a", "dat", "a.dat"},
        {"a.txt", "", "a"},
        {"a.txt", ".", "a"},
        {"a", "", "a"},
        {"C:\\dir\\", "dat", "C:\\dir\\"},
        {"a.", "dat", "a.dat"},
        {".cfg", "ini", ".ini"},
    };
    ExpectEdits(std::begin(extensions), std::end(extensions),
                [](PathBase& p, const char* a) { p.SetExtension(a); });

    // The new directory is normalised like a constructed path ("D:x" becomes "D:\x"), and one
    // separator joins it to the file name.
    const EditRow directories[] = {
        {"C:\\a\\b.txt", "D:\\x", "D:\\x\\b.txt"},
        {"C:\\a\\b.txt", "D:x", "D:\\x\\b.txt"},
        {"C:\\a\\", "D:\\x", "D:\\x\\"},
        {"b.txt", "", "b.txt"},
    };
    ExpectEdits(std::begin(directories), std::end(directories),
                [](PathBase& p, const char* a) { p.SetDirectoryPart(a); });

    // One leading backslash of the argument is absorbed, so "\\b" keeps one extra. No separator
    // goes after a bare drive or onto empty text, and "" adds only the trailing separator.
    const EditRow components[] = {
        {"C:\\a", "b", "C:\\a\\b"},
        {"C:\\a", "\\b", "C:\\a\\b"},
        {"C:\\a\\", "\\\\b", "C:\\a\\\\b"},
        {"C:", "b", "C:b"},
        {"", "x", "x"},
        {"", "\\x", "\\x"},
        {"C:\\a", "", "C:\\a\\"},
    };
    ExpectEdits(std::begin(components), std::end(components),
                [](PathBase& p, const char* a) { p.AppendComponent(a); });
}

TEST(PathComponents, RemovingComponents)
{
    // The parent keeps its trailing separator. Roots and bare drives stay as they are, and
    // "\\srv\sh" becomes "\\srv\".
    const EditRow lastComponent[] = {
        {"C:\\a\\b", "", "C:\\a\\"},
        {"C:\\a\\b\\", "", "C:\\a\\"},
        {"C:\\", "", "C:\\"},
        {"\\", "", "\\"},
        {"name", "", ""},
        {"C:", "", "C:"},
        {"\\\\srv\\sh", "", "\\\\srv\\"},
    };
    ExpectEdits(std::begin(lastComponent), std::end(lastComponent),
                [](PathBase& p, const char*) { p.RemoveLastComponent(); });

    // Unlike RemoveLastComponent, this drops the separator before the name, except when that
    // separator is the root's.
    const EditRow fileName[] = {
        {"C:\\a\\b.txt", "", "C:\\a"},
        {"C:\\a\\", "", "C:\\a"},
        {"C:\\b.txt", "", "C:\\"},
        {"\\b", "", "\\"},
        {"C:b", "", "C:"},
        {"", "", ""},
    };
    ExpectEdits(std::begin(fileName), std::end(fileName),
                [](PathBase& p, const char*) { p.RemoveFileName(); });

    Path path("C:\\a\\b.txt");
    // Seeded with "stale" so the empty result at the root is proven to be written.
    Path popped("stale");
    path.PopFileName(popped);
    EXPECT_STREQ(popped.GetText(), "b.txt");
    EXPECT_STREQ(path.GetText(), "C:\\a");
    Path root("C:\\");
    root.PopFileName(popped);
    EXPECT_STREQ(popped.GetText(), "");
    EXPECT_STREQ(root.GetText(), "C:\\");
}

// The result is false when the text ends empty. dropLastComponent removes the file name first, and
// "c:dir\x" shows the drive being normalised along the way.
TEST(PathComponents, DirectoryForm)
{
    struct Row {
        const char* text;
        bool dropLastComponent;
        const char* expected;
        bool result;
    };
    const Row rows[] = {
        {"C:\\a", false, "C:\\a\\", true},
        {"C:\\a\\", false, "C:\\a\\", true},
        {"C:\\a\\b.txt", true, "C:\\a\\", true},
        {"b.txt", true, "", false},
        {"", false, "", false},
        {"C:", false, "C:", true},  // ends in ':' already
        {"C:x", true, "C:\\", true},
        {"c:dir\\x", false, "c:\\dir\\x\\", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << ' ' << row.dropLastComponent);
        Path path;
        path = row.text;
        EXPECT_EQ(path.MakeDirectoryForm(row.dropLastComponent), row.result);
        EXPECT_STREQ(path.GetText(), row.expected);
    }
    // A trailing ':' counts as a separator, both for a Path and for the free function on a
    // BufferString.
    EXPECT_TRUE(Path("C:").EndsWithSeparator());
    EXPECT_FALSE(Path("").EndsWithSeparator());
    EXPECT_TRUE(EndsWithSeparator(BufferString("x:")));
}

TEST(PathComponents, OperationsTakeTheirOwnTextAsArgument)
{
    Path path("C:\\dir\\a.txt");
    // GetText() + 3 skips "C:\", so the argument points into the buffer being modified.
    path.AppendComponent(path.GetText() + 3);  // "dir\a.txt" from its own buffer
    EXPECT_STREQ(path.GetText(), "C:\\dir\\a.txt\\dir\\a.txt");
    DynamicPath dynamic("C:\\x");
    dynamic.SetFileName(dynamic.GetText());
    EXPECT_STREQ(dynamic.GetText(), "C:\\C:\\x");
    Path self("C:\\a\\b");
    self = self;
    self.Set(self.GetString());
    EXPECT_STREQ(self.GetText(), "C:\\a\\b");
    DynamicString out;
    self.GetFileName(out);
    // CopyText overwrites the file name left in out by the line before.
    self.CopyText(out);
    EXPECT_STREQ(out.GetText(), "C:\\a\\b");
}

TEST(PathComponents, StaticPathCutsAtItsCapacityAndDynamicPathDoesNot)
{
    // 3 + 250 characters, one separator and 10 more make 264, which Path cuts to 260.
    Path path(("C:\\" + std::string(250, 'a')).c_str());
    path.AppendComponent("0123456789");
    EXPECT_EQ(path.GetString().GetLength(), 260);
    DynamicPath dynamic(("C:\\" + std::string(250, 'a')).c_str());
    dynamic.AppendComponent("0123456789");
    EXPECT_EQ(dynamic.GetString().GetLength(), 264);
    // The copy starts with the same text; after SetExtension adds ".x" it has 266 characters while
    // the original stays at 264.
    DynamicPath shared(dynamic);
    shared.SetExtension("x");  // the copy writes; the original keeps its text
    EXPECT_EQ(dynamic.GetString().GetLength(), 264);
    EXPECT_EQ(shared.GetString().GetLength(), 266);
}

TEST_F(Cp932PathComponents, TrailByte5CIsNeverASeparator)
{
    // "\x83\x5C" is one character whose trail byte is '\'.
    const PartsRow rows[] = {
        {"C:\\\x83\x5C\\n\x83\x5C.t\x83\x5C", "n\x83\x5C.t\x83\x5C", "n\x83\x5C", "t\x83\x5C", true,
         "C:\\\x83\x5C"},
        {"C:\\d\x83\x5C", "d\x83\x5C", "d\x83\x5C", "", false, "C:\\"},
        {"\x83\x5C", "\x83\x5C", "\x83\x5C", "", false, ""},
    };
    for (const PartsRow& row : rows)
        ExpectParts(row);

    // This sequence shows that appending, removing and making the directory form all treat the
    // trail byte as part of "d\x83\x5C". The second RemoveTrailingSeparator finds no separator to
    // remove.
    Path path("C:\\d\x83\x5C");
    EXPECT_FALSE(path.EndsWithSeparator());
    path.AppendComponent("x");
    EXPECT_STREQ(path.GetText(), "C:\\d\x83\x5C\\x");
    path.RemoveLastComponent();
    EXPECT_STREQ(path.GetText(), "C:\\d\x83\x5C\\");
    path.RemoveTrailingSeparator();
    EXPECT_STREQ(path.GetText(), "C:\\d\x83\x5C");
    path.RemoveTrailingSeparator();  // the trail byte stays
    EXPECT_STREQ(path.GetText(), "C:\\d\x83\x5C");
    path.MakeDirectoryForm(false);
    EXPECT_STREQ(path.GetText(), "C:\\d\x83\x5C\\");
    EXPECT_TRUE(Path("C:\\\x83\x5C") == "c:\\\x83\x5C");
    // 0x5C and 0x7C are distinct trail bytes, so folding case must not make these two texts equal.
    EXPECT_FALSE(Path("C:\\\x83\x5C") == "c:\\\x83\x7C");
}
