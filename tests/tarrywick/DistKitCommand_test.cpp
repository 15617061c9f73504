/*
 * Tests that a command starting a kit's setup program is rewritten into an msiexec call on the
 * kit's package, and only when the kit is a template build. DistKit lays out the kit folder,
 * MachineValue supplies the InstallerLocation value, and Converted runs ConvertDistKitSetupCommand
 * on a copy of a command. One test starts the built runner with a recording program in place of
 * msiexec.exe, then checks both the command line it received and the runner's log.
 */
#include "DistKitCommand.h"
#include "MachineValue.h"
#include "MsiPackage.h"
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kInstallerKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer";

// The ASCII letters in capitals; every other byte as it is.
std::string Upper(std::string text)
{
    // Bytes outside a to z, including those at 0x80 and above, are left alone, so a code-page
    // letter in a path stays as the folder has it.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A kit folder: SETUP.EXE, SETUP.INI with Package, and the package.
class DistKit {
public:
    // The package is written only when properties are given; otherwise SETUP.INI names a file that
    // does not exist. SETUP.EXE is only a placeholder file.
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

// Without the template revision row a kit is left as written (see the first row of
// KitsThatAreNotTemplatesStayAsWritten).
const PropertyRows kTemplate = {{"ProductName", "Sample"}, {"OVMSIDISTKIT_TEMPLATE_REV", "3"}};

}  // namespace

TEST(DistKitCommand, AKitSetupBecomesAnMsiexecCall)
{
    MachineValue location(kInstallerKey, "InstallerLocation", "C:\\Installer Tools");
    DistKit kit("Product.msi", kTemplate);
    // Quoted msiexec under InstallerLocation, two spaces, /i, then the quoted package path with
    // the kit folder's ASCII letters in capitals; arguments after setup.exe follow unchanged.
    std::string call = "\"C:\\Installer Tools\\msiexec.exe\"  /i \"" + Upper(kit.Path()) + "\\Product.msi\"";
    // The setup name matches in any case, and every occurrence is replaced. setup2.exe is another
    // program, a quoted setup path is left alone, and text with no kit passes through.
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

TEST(DistKitCommand, MsiexecIsTheOneOfTheInstallerLocation)
{
    // A location ending in a backslash gets a second one before msiexec.exe, because the name is
    // appended as is; with no value the bare file name is returned.
    struct Row {
        const char* what;
        const char* location;
        const char* msiexec;
    } rows[] = {
        {"a folder", "C:\\Installer Tools", "C:\\Installer Tools\\msiexec.exe"},
        {"a folder ending in a backslash", "C:\\Installer Tools\\", "C:\\Installer Tools\\\\msiexec.exe"},
        {"no value", nullptr, "msiexec.exe"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MachineValue location(kInstallerKey, "InstallerLocation", row.location);
        // stale shows that each row replaces the path rather than appending to it.
        CString path("stale");
        GetMsiexecPath(path);
        EXPECT_STREQ(path, row.msiexec);
    }
}

// The real runner hands the package to the msiexec of "InstallerLocation",
// with the command line it logs.
TEST(DistKitCommand, TheRunnerStartsAKitThroughMsiexec)
{
    ScratchFolder tools("installer tools");
    std::string msiexec = tools / "msiexec.exe";
    // The recording program, copied in as msiexec.exe, writes the command line it got to a file
    // beside itself, which is read below.
    CopyFileTo(build_paths::Recorder(), msiexec);
    MachineValue location(kInstallerKey, "InstallerLocation", tools.Path().c_str());
    DistKit kit("Product.msi", kTemplate, "run kit");
    ScratchFolder install("kit install");
    WriteCustCmds(install.Path(), CustCmdsText("Commands_0=" + kit.Path() + "\\Setup.exe /qb\r\n"));
    // Runs the built runner on the install folder and waits for it to finish before the record and
    // the log are read.
    RunnerSession run(build_paths::Tarrywick(), RunnerArguments(install.Path()));
    ASSERT_TRUE(run.WaitForFinish());
    std::string expected = "\"" + msiexec + "\"  /i \"" + Upper(kit.Path()) + "\\Product.msi\" /qb";
    std::string record = ReadFileText(msiexec + ".record.txt");
    EXPECT_NE(record.find("cmdline=" + expected + "\r\n"), std::string::npos) << record;
    EXPECT_NE(run.Log().find("Invoking " + expected + "\r\n"), std::string::npos) << run.Log();
    EXPECT_TRUE(run.CloseWithOk());
}

TEST(DistKitCommand, KitsThatAreNotTemplatesStayAsWritten)
{
    // 300 characters is longer than the revision the reader accepts.
    std::string longRevision(300, 'r');
    // Each row lacks one thing a template kit needs: the revision row, a short revision, the
    // package file, a Package value, a Package without quotes, or a real package.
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
    // A folder with only SETUP.EXE and no SETUP.INI.
    ScratchFolder bare("kit bare");
    WriteFileText(bare / "SETUP.EXE", "");
    EXPECT_EQ(Converted(bare / "SETUP.EXE"), bare / "SETUP.EXE");
}

TEST(DistKitCommand, ThePackagePathComesFromTheKitFolder)
{
    // A folder whose name holds "SETUP.INI" must not be rewritten; only its
    // ASCII letters turn into capitals.
    DistKit kit("Product.msi", kTemplate, "SETUP.INI-kit caf\xE9");
    CString setupPart;
    CString packagePath("untouched");
    // setupPart is the setup path as the command wrote it, without its arguments; packagePath uses
    // the folder in capitals.
    ASSERT_TRUE(FindDistKitPackage((kit.Path() + "\\setup.exe /qb").c_str(), setupPart, packagePath));
    EXPECT_EQ(std::string(setupPart), kit.Path() + "\\setup.exe");
    EXPECT_EQ(std::string(packagePath), Upper(kit.Path()) + "\\Product.msi");

    CString other("untouched");
    // On failure packagePath keeps what it held.
    EXPECT_FALSE(FindDistKitPackage("C:\\nowhere\\setup.exe", setupPart, other));
    EXPECT_STREQ(other, "untouched");
}

TEST(DistKitCommand, ReadsTheTemplateRevisionRow)
{
    ScratchFolder folder("msi");
    std::string package = folder / "p.msi";
    // The revision row sits between other rows, so it has to be found by name.
    CreateMsiPackage(package, {{"A", "1"}, {"OVMSIDISTKIT_TEMPLATE_REV", "12"}, {"Z", "2"}});
    MSIHANDLE database = OpenMsiDatabaseReadOnly(package.c_str());
    ASSERT_NE(database, 0u);
    CString revision("stale");
    // 0 is ERROR_SUCCESS; revision starts as stale to show it is replaced.
    EXPECT_EQ(ReadDistKitTemplateRev(database, revision), 0u);
    EXPECT_STREQ(revision, "12");
    MsiCloseHandle(database);

    // The same path is rebuilt without the row, after the earlier handle was closed.
    CreateMsiPackage(package, {{"A", "1"}});
    database = OpenMsiDatabaseReadOnly(package.c_str());
    ASSERT_NE(database, 0u);
    // A missing row gives ERROR_NO_MORE_ITEMS and empties revision.
    EXPECT_EQ(ReadDistKitTemplateRev(database, revision), static_cast<UINT>(ERROR_NO_MORE_ITEMS));
    EXPECT_STREQ(revision, "");
    MsiCloseHandle(database);
    // A file that cannot be opened gives a null handle.
    EXPECT_EQ(OpenMsiDatabaseReadOnly((folder / "none.msi").c_str()), 0u);
}
