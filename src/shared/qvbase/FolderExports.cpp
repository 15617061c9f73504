// The folder exports: thin wrappers over the getter of their version name.
#include "DirectoryGetter.h"
#include "QVExports.h"

namespace {

REGSAM RegistryView(BOOL use64BitView)
{
    return use64BitView ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

// *result := a new BSTR of the folder ask finds, when it finds one.
template <typename Ask>
void AnswerFolder(const char* versionName, BSTR* result, Ask ask)
{
    if (!versionName || !result)
        return;
    try {
        Path folder;
        ask(GetDirectoryGetterMap().FindOrInsert(versionName), folder);
        if (!folder.IsEmpty())
            *result = folder.GetString().AllocSysString();
    } catch (...) {
    }
}

}  // namespace

extern "C" void WINAPI GetQuorvalisPublicDirectory(const char* versionName,
                                                   const char* registryVersion,
                                                   BOOL use64BitView, BSTR* result)
{
    if (!registryVersion)
        return;
    AnswerFolder(versionName, result, [&](DirectoryGetter& getter, Path& folder) {
        getter.GetGlobalQuorvalisPublicDirectory(folder, versionName, registryVersion,
                                                 RegistryView(use64BitView));
    });
}

extern "C" void WINAPI GetQuorvalisCommonAppDataDirectory(const char* versionName, BSTR* result)
{
    AnswerFolder(versionName, result, [&](DirectoryGetter& getter, Path& folder) {
        getter.GetCommonAppDataDirectory(folder, versionName);
    });
}

extern "C" void WINAPI GetQuorvalisLocalAppDataDirectory(const char* versionName, BSTR* result)
{
    AnswerFolder(versionName, result, [&](DirectoryGetter& getter, Path& folder) {
        getter.GetLocalAppDataDirectory(folder, versionName);
    });
}

extern "C" void WINAPI GetDefaultConfigDirectory(const char* versionName, BSTR* result)
{
    AnswerFolder(versionName, result, [&](DirectoryGetter& getter, Path& folder) {
        getter.GetDefaultConfigDirectory(folder, versionName);
    });
}

extern "C" void WINAPI GetConfigDirectory(const char* versionName, const char* registryVersion,
                                          BOOL use64BitView, BSTR* result)
{
    if (!registryVersion)
        return;
    AnswerFolder(versionName, result, [&](DirectoryGetter& getter, Path& folder) {
        getter.GetGlobalConfigDirectory(folder, versionName, registryVersion,
                                        RegistryView(use64BitView));
    });
}

extern "C" BOOL WINAPI IsDevBuild()
{
    try {
        return GetDirectoryGetterMap().FindOrInsert(kDefaultVersionName).IsDevBuild() ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}
