// cindral-tool bsp: the header summary of a compiled level, as the map information shows it.

#include "archives/bspSummary.h"
#include "tool/commands.h"

#include <ostream>

int runBsp(const toolArgs& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
        err << "usage: cindral-tool bsp FILE\n";
        return 2;
    }
    const std::vector<std::string> lines = readBspSummary(args[0]);
    if (!isBspSummary(lines)) {
        for (const std::string& line : lines)
            err << line << "\n";
        return 1;
    }
    for (const std::string& line : lines)
        out << line << "\n";
    return 0;
}
