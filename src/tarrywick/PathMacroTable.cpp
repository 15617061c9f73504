#include "PathMacroTable.h"

PathMacroTable::PathMacroTable(CString, CString, CString) {}

int PathMacroTable::Expand(CString&) const
{
    return 0;
}
