#include "RandomFormats.h"

#include <vector>

namespace {

const std::vector<std::string> kConversions = {
    "%d", "%s", "%i", "%u", "%x", "%X", "%c", "%o", "%%", "%n", "%*d", "%.*s", "%ls", "%S",
    "%lld", "%I64d", "%f", "%p", "%1$d", "%-5d", "%05.3s", "%+d", "%#x", "%hd", "%ld", "%hs",
    "%5", "%", "%l", "%h", "%.", "%999d", "%-999s", "%.999s", "%0d", "%e", "%Lf", "%C", "%Z",
    "%1024d", "%1025d", "%.1025s", "%99999999s", "%2147483647d", "%4294967296d", "%-2147483648d",
};

}  // namespace

std::string RandomFormat(TrapText& random)
{
    std::string text;
    int count = random.Below(6);
    for (int i = 0; i < count; ++i) {
        if (random.OneIn(2))
            text += random.Text({}, 3, 0);
        text += random.Pick(kConversions);
    }
    return text;
}
