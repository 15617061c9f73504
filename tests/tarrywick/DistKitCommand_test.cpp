#include "DistKitCommand.h"
#include "MsiPackage.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Upper(std::string text)
{
    CString upper(text.c_str());
    upper.MakeUpper();
    return upper.GetString();
}

// A kit folder: SETUP.EXE, SETUP.INI with Package, and the package.
class DistKit {
public:
    DistKit(const std::string& package, const PropertyRows& properties, const std::string& hint = "kit")
        : m_folder(hint)
    {
        WriteFileText(m_folder / "SETUP.EXE", "not run");
        WriteFileText(m_folder / "SETUP.INI", "[Installer]\r\nPackage=" + package + "\r\n");
        if (!properties.empty())
            CreateMsiPackage(m_folder / "Product.msi", properties);
    }
    std::string Path() const { return m_folder.Path(); }

private:
    ScratchFolder m_folder;
};

std::string Converted(const std::string& command)
{
    CString text(command.c_str());
    ConvertDistKitSetupCommand(text);
    return text.GetString();
}

std::string Msiexec()
{
    CString path;
    GetMsiexecPath(path);
    return path.GetString();
}

const PropertyRows kTemplate = {{"ProductName", "Sample"}, {"OVMSIDISTKIT_TEMPLATE_REV", "3"}};

}  // namespace

TEST(DistKitCommand, AKitSetupBecomesAnMsiexecCall)
{
    DistKit kit("Product.msi", kTemplate);
    std::string call = "\"" + Msiexec() + "\"  /i \"" + Upper(kit.Path()) + "\\Product.msi\"";
    struct Row {
        std::string command;
        std::string expected;
    } rows[] = {
        {kit.Path() + "\\Setup.exe /qb", call + " /qb"},
        {kit.Path() + "\\setup.exe", call},
        {kit.Path() + "\\SeTuP.ExE /x", call + " /x"},
        {kit.Path() + "\\SETUP.EXE a " + kit.Path() + "\\SETUP.EXE", call + " a " + call},
        {kit.Path() + "\\setup2.exe /qb", kit.Path() + "\\setup2.exe /qb"},
        {"\"" + kit.Path() + "\\Setup.exe\" /qb", "\"" + kit.Path() + "\\Setup.exe\" /qb"},
        {"", ""},
        {"notepad.exe", "notepad.exe"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(Converted(row.command), row.expected);
    }
}

TEST(DistKitCommand, KitsThatAreNotTemplatesStayAsWritten)
{
    std::string longRevision(300, 'r');
    struct Row {
        const char* what;
        std::string package;
        PropertyRows properties;
    } rows[] = {
        {"no template revision", "Product.msi", {{"ProductName", "Sample"}}},
        {"revision too long", "Product.msi", {{"OVMSIDISTKIT_TEMPLATE_REV", longRevision}}},
        {"no package file", "Missing.msi", kTemplate},
        {"no Package value", "", kTemplate},
        {"a quote in Package", "Product.msi\" /q \"x", kTemplate},
        {"not a package", "SETUP.INI", kTemplate},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DistKit kit(row.package, row.properties);
        std::string command = kit.Path() + "\\Setup.exe /qb";
        EXPECT_EQ(Converted(command), command);
    }
    ScratchFolder bare("kit bare");
    WriteFileText(bare / "SETUP.EXE", "");
    EXPECT_EQ(Converted(bare / "SETUP.EXE"), bare / "SETUP.EXE");
}

TEST(DistKitCommand, ThePackagePathComesFromTheKitFolder)
{
    // A folder whose name holds "SETUP.INI" must not be rewritten.
    DistKit kit("Product.msi", kTemplate, "SETUP.INI-kit");
    CString setupPart;
    CString packagePath("untouched");
    ASSERT_TRUE(FindDistKitPackage((kit.Path() + "\\setup.exe /qb").c_str(), setupPart, packagePath));
    EXPECT_EQ(std::string(setupPart), kit.Path() + "\\setup.exe");
    EXPECT_EQ(std::string(packagePath), Upper(kit.Path()) + "\\Product.msi");

    CString other("untouched");
    EXPECT_FALSE(FindDistKitPackage("C:\\nowhere\\setup.exe", setupPart, other));
    EXPECT_STREQ(other, "untouched");
}

TEST(DistKitCommand, ReadsTheTemplateRevisionRow)
{
    ScratchFolder folder("msi");
    std::string package = folder / "p.msi";
    CreateMsiPackage(package, {{"A", "1"}, {"OVMSIDISTKIT_TEMPLATE_REV", "12"}, {"Z", "2"}});
    MSIHANDLE database = OpenMsiDatabaseReadOnly(package.c_str());
    ASSERT_NE(database, 0u);
    CString revision("stale");
    EXPECT_EQ(ReadDistKitTemplateRev(database, revision), 0u);
    EXPECT_STREQ(revision, "12");
    MsiCloseHandle(database);

    CreateMsiPackage(package, {{"A", "1"}});
    database = OpenMsiDatabaseReadOnly(package.c_str());
    ASSERT_NE(database, 0u);
    EXPECT_EQ(ReadDistKitTemplateRev(database, revision), static_cast<UINT>(ERROR_NO_MORE_ITEMS));
    EXPECT_STREQ(revision, "");
    MsiCloseHandle(database);
    EXPECT_EQ(OpenMsiDatabaseReadOnly((folder / "none.msi").c_str()), 0u);
}
