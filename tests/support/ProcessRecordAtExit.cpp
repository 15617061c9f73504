/*
 * A static object built at init priority 101 starts the process-object record and registers an
 * atexit step. That step writes the record, then the final check's text, to the file
 * PROCESS_OBJECT_RECORD names. RecordText renders the record as one line per entry: the kind, a
 * blank and the name.
 */
#include "ProcessRecordAtExit.h"

#include "ProcessObjects.h"
#include "WinSys.h"

#include <cstdlib>

namespace {

FinalCheck g_finalCheck = nullptr;

const char* KindName(ProcessObjectRecord::Kind kind)
{
    switch (kind) {
    case ProcessObjectRecord::Kind::Built:
        return "built";
    case ProcessObjectRecord::Kind::Released:
        return "released";
    // Any kind other than built or released is printed as mark.
    default:
        return "mark";
    }
}

void WriteRecordFile()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("PROCESS_OBJECT_RECORD", path, sizeof path);
    // Nothing is written when the variable is unset or its value does not fit in MAX_PATH.
    if (length == 0 || length >= sizeof path)
        return;
    std::string text = RecordText();
    if (g_finalCheck)
        text += g_finalCheck();
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Before every other static object: its exit step, registered first, runs last.
struct StartRecord {
    StartRecord()
    {
        ProcessObjectRecord::Start();
        std::atexit(WriteRecordFile);
    }
} startRecord __attribute__((init_priority(101)));

}  // namespace

void SetFinalCheck(FinalCheck check)
{
    g_finalCheck = check;
}

std::string RecordText()
{
    std::string text;
    for (int i = 0; i < ProcessObjectRecord::Count(); ++i) {
        const ProcessObjectRecord::Entry entry = ProcessObjectRecord::At(i);
        text += KindName(entry.kind);
        text += ' ';
        text += entry.name;
        text += '\n';
    }
    return text;
}
