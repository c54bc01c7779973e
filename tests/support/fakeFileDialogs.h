#pragma once
// Scripted file dialogs for tests: each dialog takes the next answer of its queue (a path, or
// none for Cancel; an empty queue cancels) and every request is recorded. An open dialog's answer
// must be a file its filters would show, so a test cannot feed a map dialog a texture archive.

#include "platform/fileDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class fakeFileDialogs : public fileDialogs {
  public:
    std::optional<std::string> openFile(const fileDialogRequest& request) override;
    std::optional<std::string> saveFile(const fileDialogRequest& request) override;

    struct call {
        bool save = false;
        fileDialogRequest request;
    };
    std::deque<std::optional<std::string>> answers;
    std::vector<call> calls;

  private:
    std::optional<std::string> next();
};
