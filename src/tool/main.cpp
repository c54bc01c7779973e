#include "document/templates.h"
#include "tool/commands.h"

#include <iostream>

int main(int argc, char** argv) {
    // Template instances are written and boxed as their placed templates, as in the editor.
    installTemplateHooks();
    toolArgs args(argv + 1, argv + argc);
#ifdef CINDRAL_HAVE_UI
    return runTool(args, std::cout, std::cerr, runRender);
#else
    return runTool(args, std::cout, std::cerr);
#endif
}
