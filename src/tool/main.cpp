#include "tool/commands.h"

#include <iostream>

int main(int argc, char** argv) {
    toolArgs args(argv + 1, argv + argc);
    return runTool(args, std::cout, std::cerr);
}
