#include "document/templates.h"
#include "tool/commands.h"

#include <iostream>

int main(int argc, char** argv) {
    // Template instances are written and boxed as their placed templates, as in the editor.
    installTemplateHooks();
    toolArgs args(argv + 1, argv + argc);
    return runTool(args, std::cout, std::cerr);
}
