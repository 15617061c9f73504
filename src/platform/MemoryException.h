// Out-of-memory failure of the class library: thrown by value by every
// allocation of CString and CStringArray that cannot be satisfied.
#pragma once

class CMemoryException {
public:
    const char* What() const { return "out of memory"; }
};

[[noreturn]] void AfxThrowMemoryException();
