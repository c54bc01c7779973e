#pragma once
// What the subcommands share: option parsing, a prompts that collects messages, and opening a
// map the way the editor does.

#include "app/resources.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"
#include "tool/commands.h"

#include <optional>
#include <string>
#include <vector>

// Collects every message instead of showing it; questions get a fixed answer.
class collectingPrompts : public userPrompts {
  public:
    explicit collectingPrompts(bool answerYes) : answerYes(answerYes), scope(*this) {}
    promptAnswer messageBox(std::string_view caption, std::string_view text, promptButtons buttons,
                            promptIcon icon) override;
    void terminate(std::string_view text, int exitCode) override;

    struct message {
        std::string caption;
        std::string text; // on one line
    };
    std::vector<message> messages;

    // Every message as "caption: text", one per line.
    void print(std::ostream& to) const;

  private:
    bool answerYes;
    scopedPrompts scope;
};

struct parsedArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // --name value
    std::vector<std::string> switches;                        // --name
    std::string error;

    bool has(std::string_view sw) const;
    std::optional<std::string> value(std::string_view name) const;
};

// A name or text for one line of output: control characters escaped as "\xHH", so that a
// line-based reader of the output is never split by a name from a file.
std::string printable(std::string_view text);

// `valued`: the options that take a value.
parsedArgs parseArgs(const toolArgs& args, const std::vector<std::string>& valued,
                     const std::vector<std::string>& switches);

// The class list the editor starts with, found on the search path (the shipped one unless the
// game folder holds another): the commands that need to know which entities are lights use it
// when --qc is not given.
extern const char* const DEFAULT_CLASSES;
// `a` with --qc DEFAULT_CLASSES added unless it names a class list itself.
parsedArgs withEditorClasses(parsedArgs a);

// Sets up the shared resources from --qc / --wad (defaults that are given must exist) and opens
// the map as the editor does.
std::unique_ptr<mapEntity> openForTool(const std::string& path, const parsedArgs& args,
                                       applicationResources& resources);
