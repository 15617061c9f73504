// Threads that make the process's first look-ups at the same moment: the
// table is built once and all of them read it.
#include "RSTRING.h"

#include "Waiting.h"
#include "WinSys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kThreads = 8;
HANDLE startAll = nullptr;
DynamicString* found[kThreads];
bool owned[kThreads];

DWORD WINAPI LookUp(void* slot)
{
    int index = int(reinterpret_cast<intptr_t>(slot));
    WaitForSingleObject(startAll, kHangLimitMs);
    TableString text = StringTable::GetString("ERR_DESCR", "PATH_IS_EMPTY", nullptr);
    found[index] = text.GetValue();
    owned[index] = text.IsOwned();
    return 0;
}

}  // namespace

TEST(MessageTableFirstUse, ThreadsLookingUpAtOnceShareOneTable)
{
    startAll = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.push_back(CreateThread(nullptr, 0, LookUp, reinterpret_cast<void*>(intptr_t(i)),
                                       0, nullptr));
    SetEvent(startAll);
    ASSERT_EQ(WaitForMultipleObjects(kThreads, threads.data(), TRUE, kHangLimitMs), WAIT_OBJECT_0);
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i], found[0]);
        EXPECT_FALSE(owned[i]);
        CloseHandle(threads[i]);
    }
    EXPECT_STREQ(found[0]->GetText(), "Path is empty.");
    CloseHandle(startAll);
}
