// CStringArray: the class library's growable list of CString.
// Growing throws CMemoryException when memory runs out; the list keeps its
// size and contents then.
#pragma once

#include "CString.h"

#include <cstddef>
#include <vector>

class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }

    void SetSize(int newSize);
    void RemoveAll() { m_items.clear(); }

    const CString& GetAt(int index) const { return m_items.at(index); }
    CString& ElementAt(int index) { return m_items.at(index); }
    void SetAt(int index, const CString& value) { m_items.at(index) = value; }
    void SetAtGrow(int index, const CString& value);
    int Add(const CString& value);  // returns the new entry's index

    const CString& operator[](int index) const { return GetAt(index); }
    CString& operator[](int index) { return ElementAt(index); }

private:
    std::vector<CString> m_items;
};
