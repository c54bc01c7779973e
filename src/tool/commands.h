#pragma once
// cindral-tool's subcommands. Each calls exactly the code the editor calls; output goes to the
// given streams so tests can run them in-process.

#include <iosfwd>
#include <string>
#include <vector>

using toolArgs = std::vector<std::string>;

class mapEntity;
// The faces of `document` whose texture none of its archives holds.
std::size_t countUnknownTextures(const mapEntity& document);

int runCheck(const toolArgs& args, std::ostream& out, std::ostream& err);
int runConvert(const toolArgs& args, std::ostream& out, std::ostream& err);
int runInfo(const toolArgs& args, std::ostream& out, std::ostream& err);
int runSettings(const toolArgs& args, std::ostream& out, std::ostream& err);
int runPak(const toolArgs& args, std::ostream& out, std::ostream& err);
int runPrim(const toolArgs& args, std::ostream& out, std::ostream& err);
int runBsp(const toolArgs& args, std::ostream& out, std::ostream& err);
int runWad(const toolArgs& args, std::ostream& out, std::ostream& err);
int runCompile(const toolArgs& args, std::ostream& out, std::ostream& err);
int runTree(const toolArgs& args, std::ostream& out, std::ostream& err);
int runLight(const toolArgs& args, std::ostream& out, std::ostream& err);
// Draws with the Qt canvas: defined in cindral_toolrender, which links the window library.
int runRender(const toolArgs& args, std::ostream& out, std::ostream& err);

using toolCommand = int (*)(const toolArgs& args, std::ostream& out, std::ostream& err);
// Runs the subcommand args[0]. `render` is passed in by the programs that link the window library
// (cindral-tool itself); without it the render command is refused, so the other subcommands run
// in programs that load no Qt.
int runTool(const toolArgs& args, std::ostream& out, std::ostream& err,
            toolCommand render = nullptr);
