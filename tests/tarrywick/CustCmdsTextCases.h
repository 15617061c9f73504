// Seeded cases of the runner's settings reader: each case writes a random
// "CustCmds.ini" (one file for the whole run, below a folder of its own that
// CustCmdsBaseFolder names while the reader lives) and reads it as the runner
// does: "ShowDialog" as the start-up reads it, the command list with its
// macros expanded, the ten texts, the two formats used as the worker uses
// them, and values of other keys. The override-format check is held to its
// promise on the same texts: a format it lets through formats the built-in
// arguments without reading others.
#pragma once

#include "ScratchFolder.h"
#include "SeededRun.h"

#include <memory>
#include <string>

class PathMacroTable;

class CustCmdsTextCases : public SeededReader {
public:
    explicit CustCmdsTextCases(std::string name);
    ~CustCmdsTextCases() override;
    int RunCase(uint32_t seed) override;
    std::string DescribeCase(uint32_t seed) const override { return Text(seed); }

    // The settings file of a seed.
    static std::string Text(uint32_t seed);

private:
    ScratchFolder m_folder{"seeded-settings"};
    std::string m_file;
    void* m_handle;  // the settings file, open for writing all along
    std::unique_ptr<PathMacroTable> m_table;
    unsigned long long m_writes = 0;
};
