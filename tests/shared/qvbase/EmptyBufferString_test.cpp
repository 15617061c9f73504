// The library's empty String is shared by every thread that passes it as a
// default, so no reader may write to it, not even the first: a program of
// its own, where nothing has read it before.
#include "qestring.h"

#include "WinSys.h"

#include <gtest/gtest.h>

namespace {

char* g_page = nullptr;
bool g_written = false;

// A write to the watched page is noted and let through.
LONG CALLBACK NoteWrite(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    char* address = reinterpret_cast<char*>(record->ExceptionInformation[1]);
    if (!g_page || address < g_page || address >= g_page + 4096)
        return EXCEPTION_CONTINUE_SEARCH;
    g_written = true;
    DWORD previous = 0;
    VirtualProtect(g_page, 4096, PAGE_READWRITE, &previous);
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

TEST(EmptyBufferString, ItsReadersNeverWriteIt)
{
    const BufferString& empty = GetEmptyBufferString();
    // The object must not straddle two pages for one page to watch it.
    char* object = reinterpret_cast<char*>(const_cast<BufferString*>(&empty));
    g_page = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(object) & ~uintptr_t(4095));
    ASSERT_LE(object + sizeof empty, g_page + 4096);
    PVOID handler = AddVectoredExceptionHandler(1, NoteWrite);
    ASSERT_NE(handler, nullptr);
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(g_page, 4096, PAGE_READONLY, &previous));
    // Nothing but the readers runs while the page is read-only.
    const int32_t length = empty.GetLength();
    const int32_t withNul = empty.GetLengthWithNul();
    const int32_t capacity = empty.GetCapacity();
    const bool isEmpty = empty.IsEmpty();
    const char first = empty.GetText()[0];
    DWORD readOnly = 0;
    VirtualProtect(g_page, 4096, previous, &readOnly);
    RemoveVectoredExceptionHandler(handler);
    EXPECT_FALSE(g_written);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(withNul, 1);
    EXPECT_EQ(capacity, 1);
    EXPECT_TRUE(isEmpty);
    EXPECT_EQ(first, '\0');
}
