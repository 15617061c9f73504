// The long form of the seeded robustness runs: every reader of the tests'
// short runs, 100000 cases each (or as given), in this process. Under code
// page 932 (the system's, as LC_ALL=ja_JP.UTF-8 gives it) the run time's
// code page is set to it too and the readers run as their Cp932 forms.
//   bench-robustness [cases [first seed [reader]]]   (reader: run only that one,
//                                                     named as in the figures)
// Exit status 0 when every run was clean.
#include "ArgumentTextCases.h"
#include "CustCmdsTextCases.h"
#include "IniTextCases.h"
#include "MemoryStreamCases.h"
#include "PathTextCases.h"
#include "SeededRun.h"
#include "TestEngine.h"
#include "WinSys.h"
#include "XmlStreamCases.h"

#include <cstdio>
#include <cstdlib>
#include <mbctype.h>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int cases = argc > 1 ? std::atoi(argv[1]) : 100000;
    uint32_t firstSeed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    const std::string only = argc > 3 ? argv[3] : "";
    const bool cp932 = GetACP() == 932;
    if (cp932 && _setmbcp(932) != 0) {
        std::printf("cannot set the run time's code page 932\n");
        return 2;
    }
    const std::string prefix = cp932 ? "Cp932" : "";
    std::printf("seeded runs: %d cases per reader from seed %lu, code page %u\n", cases,
                static_cast<unsigned long>(firstSeed), GetACP());
    std::fflush(stdout);

    // The compressed INI forms need the compression library, loaded from the
    // binaries folder of an engine stand-in below the current folder (the
    // library stays loaded until the process ends: the script removes it).
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    TestEngine engine(std::string(folder) + "\\engine-" + std::to_string(GetCurrentProcessId()));
    engine.PlaceCompressionLibrary();

    std::vector<std::unique_ptr<SeededReader>> readers;
    readers.push_back(std::make_unique<ArgumentTextCases>(prefix + "ArgumentTexts"));
    readers.push_back(std::make_unique<CustCmdsTextCases>(prefix + "CustCmdsTexts"));
    readers.push_back(std::make_unique<PathTextCases>(prefix + "PathTexts"));
    readers.push_back(std::make_unique<IniTextCases>(prefix + "IniTexts"));
    readers.push_back(std::make_unique<XmlStreamCases>(prefix + "XmlStreams"));
    readers.push_back(std::make_unique<MemoryStreamCases>(prefix + "MemoryStreamOperations"));

    bool clean = true;
    for (auto& reader : readers) {
        if (!only.empty() && only != reader->Name())
            continue;
        SeededRunFigures figures = RunSeededCases(*reader, cases, firstSeed);
        if (!figures.Clean() || figures.cases != cases) {
            clean = false;
            if (figures.hangs > 0) {
                // Its thread is still in the case: the readers stay as they are.
                std::printf("stopped at a hang\n");
                std::fflush(stdout);
                std::_Exit(1);
            }
        }
    }
    return clean ? 0 : 1;
}
