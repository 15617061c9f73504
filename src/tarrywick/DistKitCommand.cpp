/*
 * Replaces, in a command that starts a distribution kit's SETUP.EXE, the text up to and including
 * that name with a quoted msiexec /i of the kit's package. FindDistKitPackage checks, in order, a
 * SETUP.INI beside SETUP.EXE, its Installer/Package value, that the package opens read-only as a
 * database, and that its Property table has a non-empty OVMSIDISTKIT_TEMPLATE_REV. Only when every
 * check passes does ConvertDistKitSetupCommand change the command. GetMsiexecPath supplies the
 * installer program's path. MsiHandleHolder closes each database, view and record handle when it
 * leaves scope.
 */
#include "DistKitCommand.h"

#include "CustomCommandsSettings.h"
#include "RegistryValue.h"

#include <msiquery.h>

#include <cstring>

namespace {

const char kSetupProgram[] = "SETUP.EXE";
const char kTemplateRevision[] = "OVMSIDISTKIT_TEMPLATE_REV";
// Room for 259 characters plus the terminating null.
const DWORD kFieldBuffer = 260;

// Closes a Windows Installer handle when it goes.
class MsiHandleHolder {
public:
    // A handle of 0 means empty, so an empty holder closes nothing; Out hands its slot to a
    // function that writes a new handle.
    explicit MsiHandleHolder(MSIHANDLE handle = 0) : m_handle(handle) {}
    ~MsiHandleHolder()
    {
        if (m_handle)
            MsiCloseHandle(m_handle);
    }
    MsiHandleHolder(const MsiHandleHolder&) = delete;
    MsiHandleHolder& operator=(const MsiHandleHolder&) = delete;
    MSIHANDLE Get() const { return m_handle; }
    MSIHANDLE* Out() { return &m_handle; }

private:
    MSIHANDLE m_handle;
};

// Field of a record into at most 259 bytes.
UINT ReadField(MSIHANDLE record, UINT field, char (&buffer)[kFieldBuffer])
{
    // size is in and out; a field longer than 259 characters fails with ERROR_MORE_DATA, which
    // ends the property search with that code.
    DWORD size = kFieldBuffer;
    return MsiRecordGetStringA(record, field, buffer, &size);
}

}  // namespace

void ConvertDistKitSetupCommand(CString& command)
{
    if (command.IsEmpty())
        return;
    CString setupPart;
    CString packagePath;
    if (!FindDistKitPackage(command, setupPart, packagePath))
        return;
    CString msiexec;
    GetMsiexecPath(msiexec);
    // Both paths are quoted so spaces inside them survive; FindDistKitPackage has already refused
    // a package name containing '"'.
    CString replacement = "\"" + msiexec + "\"  /i \"" + packagePath + "\"";
    // CString::Replace changes every occurrence of setupPart in the command, not only the first.
    command.Replace(setupPart, replacement);
}

bool FindDistKitPackage(const CString& command, CString& setupPart, CString& packagePath)
{
    CString upper = command;
    // The match is case-insensitive through an upper-cased copy. For "C:\Kit\setup.exe /q", at is
    // 7, part is "C:\Kit\setup.exe" taken from the original, and folder is "C:\KIT\" taken from
    // the copy.
    upper.MakeUpper();
    int at = upper.Find(kSetupProgram);
    if (at < 0)
        return false;
    CString part = command.Left(at + static_cast<int>(sizeof kSetupProgram) - 1);
    CString folder = upper.Left(at);
    CString settings = folder + "SETUP.INI";
    if (GetFileAttributesA(settings) == INVALID_FILE_ATTRIBUTES)
        return false;

    CString package;
    if (GetProfileValue(package, settings, "Installer", "Package") == 0 || package.IsEmpty())
        return false;
    // The package path is put in double quotes on the command line.
    if (package.Find('"') >= 0)
        return false;
    // The package name is taken relative to SETUP.EXE's folder, in that folder's upper-cased
    // spelling.
    CString path = folder + package;

    MsiHandleHolder database(OpenMsiDatabaseReadOnly(path));
    if (!database.Get())
        return false;
    CString revision;
    if (ReadDistKitTemplateRev(database.Get(), revision) != ERROR_SUCCESS || revision.IsEmpty())
        return false;
    setupPart = part;
    packagePath = path;
    return true;
}

MSIHANDLE OpenMsiDatabaseReadOnly(const char* path)
{
    MSIHANDLE database = 0;
    // A failed open yields 0, which FindDistKitPackage treats as no package.
    if (MsiOpenDatabaseA(path, MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS)
        return 0;
    return database;
}

UINT ReadDistKitTemplateRev(MSIHANDLE database, CString& out)
{
    out.Empty();
    MsiHandleHolder view;
    // Every Property row is scanned, comparing names exactly and case-sensitively. The loop ends
    // at the first match or at the first non-success from a fetch or a field read, and that code
    // is returned, so a missing property is never ERROR_SUCCESS.
    UINT result = MsiDatabaseOpenViewA(database, "SELECT * FROM Property", view.Out());
    if (result != ERROR_SUCCESS)
        return result;
    result = MsiViewExecute(view.Get(), 0);
    if (result != ERROR_SUCCESS)
        return result;
    for (;;) {
        // A new holder on each pass closes the previous record before the next fetch.
        MsiHandleHolder record;
        result = MsiViewFetch(view.Get(), record.Out());
        if (result != ERROR_SUCCESS)
            return result;
        char name[kFieldBuffer] = {};
        result = ReadField(record.Get(), 1, name);
        if (result != ERROR_SUCCESS)
            return result;
        if (std::strcmp(name, kTemplateRevision) != 0)
            continue;
        char value[kFieldBuffer] = {};
        result = ReadField(record.Get(), 2, value);
        if (result != ERROR_SUCCESS)
            return result;
        out = value;
        return ERROR_SUCCESS;
    }
}

void GetMsiexecPath(CString& out)
{
    // The bare name is kept when the registry location can't be read, leaving the program to the
    // system's search.
    out = "msiexec.exe";
    CString location;
    if (FindRegistryValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer", "InstallerLocation",
                          location) == ERROR_SUCCESS)
        out = location + "\\msiexec.exe";
}
