#include "UnwindTables.h"

#include "WinSys.h"

// The unwinder's own entry points (static libgcc).
extern "C" {
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};
const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases);
void __register_frame_info(const void* begin, void* object);
}

// A label inside this unit's part of the image's ".eh_frame" (it adds no
// bytes): the image section holding it is the whole table. The name itself
// can't be looked for, as the image keeps names that long outside its headers.
asm(".section .eh_frame,\"dr\"\n"
    "\t.globl _qvbaseUnwindTableMark\n"
    "_qvbaseUnwindTableMark:\n"
    "\t.text\n");
extern "C" const char qvbaseUnwindTableMark[];

namespace {

// The unwinder's record of a registered table (seven pointers; room to spare).
// It must outlive every exception, so it is never released.
alignas(8) unsigned char registeredTables[64];
INIT_ONCE registration = INIT_ONCE_STATIC_INIT;

// The start of the image section that holds address, or null.
const void* SectionHolding(const void* address)
{
    HMODULE image = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char*>(address), &image))
        return nullptr;
    const char* base = reinterpret_cast<const char*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    const uintptr_t offset = uintptr_t(address) - uintptr_t(base);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        if (offset >= section->VirtualAddress &&
            offset <= section->VirtualAddress + section->Misc.VirtualSize)
            return base + section->VirtualAddress;
    }
    return nullptr;
}

BOOL CALLBACK RegisterOnce(PINIT_ONCE, PVOID, PVOID*)
{
    // Start-up registered them already when the unwinder knows this function.
    dwarf_eh_bases bases;
    if (_Unwind_Find_FDE(reinterpret_cast<void*>(&RegisterOnce), &bases))
        return TRUE;
    if (const void* tables = SectionHolding(qvbaseUnwindTableMark))
        __register_frame_info(tables, registeredTables);
    return TRUE;
}

}  // namespace

void EnsureUnwindTablesRegistered() noexcept
{
    InitOnceExecuteOnce(&registration, &RegisterOnce, nullptr, nullptr);
}
