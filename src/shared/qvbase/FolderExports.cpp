// The folder exports: thin wrappers over the getter of their version name.
#include "DirectoryGetter.h"
#include "QVExports.h"

namespace {

using FolderOf = void (DirectoryGetter::*)(Path& out, const char* versionName);
using FolderInView = void (DirectoryGetter::*)(Path& out, const char* versionName,
                                               const char* registryVersion, REGSAM view);

// *result := a new BSTR of the folder ask finds, when it finds one.
template <typename Ask>
void AnswerFolder(const char* versionName, BSTR* result, Ask ask)
{
    // Null arguments leave *result untouched, and so does an empty folder; a caller that presets
    // *result to null can tell that no folder was given.
    if (!versionName || !result)
        return;
    // Any exception, from the map look-up or from the getter, is swallowed so that none crosses
    // the exported C boundary; *result then keeps what it held.
    try {
        Path folder;
        ask(GetDirectoryGetterMap().FindOrInsert(versionName), folder);
        if (!folder.IsEmpty())
            *result = folder.GetString().AllocSysString();
    } catch (...) {
    }
}

void AnswerFolder(FolderOf get, const char* versionName, BSTR* result)
{
    // Adapts a getter that takes only the version name to the generic form; the lambda captures
    // get and versionName by reference and runs only within this call.
    AnswerFolder(versionName, result,
                 [&](DirectoryGetter& getter, Path& folder) { (getter.*get)(folder, versionName); });
}

// use64BitView selects the registry view the override is read in.
void AnswerFolder(FolderInView get, const char* versionName, const char* registryVersion,
                  BOOL use64BitView, BSTR* result)
{
    // A null registry version answers nothing, before any getter is consulted.
    if (!registryVersion)
        return;
    // TRUE selects the 64-bit registry view and FALSE the 32-bit one, whichever view the calling
    // process would get by default.
    const REGSAM view = use64BitView ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    AnswerFolder(versionName, result, [&](DirectoryGetter& getter, Path& folder) {
        (getter.*get)(folder, versionName, registryVersion, view);
    });
}

}  // namespace

// The public folder, with its registry override read in the chosen view.
extern "C" void WINAPI GetQuorvalisPublicDirectory(const char* versionName,
                                                   const char* registryVersion,
                                                   BOOL use64BitView, BSTR* result)
{
    AnswerFolder(&DirectoryGetter::GetGlobalQuorvalisPublicDirectory, versionName, registryVersion,
                 use64BitView, result);
}

extern "C" void WINAPI GetQuorvalisCommonAppDataDirectory(const char* versionName, BSTR* result)
{
    AnswerFolder(&DirectoryGetter::GetCommonAppDataDirectory, versionName, result);
}

extern "C" void WINAPI GetQuorvalisLocalAppDataDirectory(const char* versionName, BSTR* result)
{
    AnswerFolder(&DirectoryGetter::GetLocalAppDataDirectory, versionName, result);
}

extern "C" void WINAPI GetDefaultConfigDirectory(const char* versionName, BSTR* result)
{
    AnswerFolder(&DirectoryGetter::GetDefaultConfigDirectory, versionName, result);
}

// The configuration folder, with its registry override read in the chosen view.
extern "C" void WINAPI GetConfigDirectory(const char* versionName, const char* registryVersion,
                                          BOOL use64BitView, BSTR* result)
{
    AnswerFolder(&DirectoryGetter::GetGlobalConfigDirectory, versionName, registryVersion,
                 use64BitView, result);
}

// Asks the getter of the default version name; any exception reads as not a dev build.
extern "C" BOOL WINAPI IsDevBuild()
{
    try {
        return GetDirectoryGetterMap().FindOrInsert(kDefaultVersionName).IsDevBuild() ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}
