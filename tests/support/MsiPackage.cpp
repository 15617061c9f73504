/*
 * Builds a Windows Installer database from scratch. Any old file at path is deleted, a Property
 * table is created, and one parameterized INSERT runs for each row. The final commit writes it all
 * to disk. Each MSI handle is closed by the Handle guard as its scope ends.
 */
#include "MsiPackage.h"

#include "WinSys.h"

#include <msi.h>
#include <msiquery.h>

#include <stdexcept>

namespace {

class Handle {
public:
    ~Handle()
    {
        if (m_handle)
            MsiCloseHandle(m_handle);
    }
    MSIHANDLE m_handle = 0;
};

void Check(UINT result, const char* what)
{
    if (result != ERROR_SUCCESS)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

}  // namespace

void CreateMsiPackage(const std::string& path, const PropertyRows& properties)
{
    DeleteFileA(path.c_str());
    Handle database;
    Check(MsiOpenDatabaseA(path.c_str(), MSIDBOPEN_CREATE, &database.m_handle), "MsiOpenDatabase");
    {
        Handle create;
        Check(MsiDatabaseOpenViewA(database.m_handle,
                                   "CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, "
                                   "`Value` LONGCHAR NOT NULL LOCALIZABLE PRIMARY KEY `Property`)",
                                   &create.m_handle),
              "CREATE TABLE");
        Check(MsiViewExecute(create.m_handle, 0), "CREATE TABLE execute");
    }
    for (const auto& row : properties) {
        Handle insert;
        Check(MsiDatabaseOpenViewA(database.m_handle,
                                   "INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)",
                                   &insert.m_handle),
              "INSERT");
        Handle record;
        // Record fields are numbered from 1 and fill the two ? markers of the INSERT in order.
        record.m_handle = MsiCreateRecord(2);
        MsiRecordSetStringA(record.m_handle, 1, row.first.c_str());
        MsiRecordSetStringA(record.m_handle, 2, row.second.c_str());
        Check(MsiViewExecute(insert.m_handle, record.m_handle), "INSERT execute");
    }
    // Without the commit, nothing written to the new database is kept when its handle closes.
    Check(MsiDatabaseCommit(database.m_handle), "MsiDatabaseCommit");
}
