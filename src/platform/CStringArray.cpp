/*
 * Growth of the list of CString: every resize goes through SetSize, which turns std::bad_alloc
 * into CMemoryException.
 */
#include "CStringArray.h"

#include <new>

void CStringArray::SetSize(int newSize)
{
    if (newSize < 0)
        newSize = 0;
    try {
        m_items.resize(static_cast<size_t>(newSize));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

void CStringArray::SetAtGrow(int index, const CString& value)
{
    // Copied before resizing, since value may be an element that the resize moves.
    CString copy(value);
    if (index >= GetSize())
        SetSize(index + 1);
    m_items[index] = std::move(copy);
}

int CStringArray::Add(const CString& value)
{
    int index = GetSize();
    SetAtGrow(index, value);
    return index;
}
