#pragma once
// A scripted window side for the tools: modifiers and buttons are set by the test, popups,
// dialogs and the sides field answer from what the test put in, and every request is recorded.

#include "tools/toolHost.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class fakeToolHost : public toolHost {
  public:
    bool shiftHeld() const override { return shift; }
    bool controlHeld() const override { return control; }
    bool anyButtonHeld() const override { return buttonHeld; }
    void setCursor(pos&, toolCursor shape) override { cursor = shape; }
    void capture(pos&) override { captured = true; }
    void release(pos&) override { captured = false; }
    int popup(pos&, int, int, toolPopup menu) override;
    void command(uint16_t id) override { commands.push_back(id); }
    std::string sidesText() const override { return sides; }
    void setSidesText(const std::string& text) override { sides = text; }
    void playClick() override { ++clicks; }
    void toolChanged(int index) override { toolChanges.push_back(index); }
    bool smartSelection() const override { return smart; }
    std::string defaultEntity() const override { return defaultEntityName; }
    std::optional<int> askHollowWidth() override;
    int askIllegalVertex(illegalVertexDialog which) override;
    bool openProperties(mapEntity&, entity& e) override {
        propertiesOf.push_back(&e);
        return true;
    }
    std::optional<std::string> askPathName() override;

    bool shift = false;
    bool control = false;
    bool buttonHeld = false;
    bool captured = false;
    toolCursor cursor = toolCursor::arrow;
    bool smart = false;
    std::string defaultEntityName;
    std::string sides = "6";
    int clicks = 0;
    std::vector<int> toolChanges;
    std::vector<uint16_t> commands;
    // Popups answer from the queue (0, dismissed, when it is empty).
    std::deque<int> popupAnswers;
    std::vector<toolPopup> popups;
    std::deque<std::optional<int>> hollowAnswers;
    std::deque<int> vertexAnswers;
    std::vector<illegalVertexDialog> vertexQuestions;
    std::vector<entity*> propertiesOf;
    // "Lay path" answers (none, Cancel, when the queue is empty) and how often it was asked.
    std::deque<std::optional<std::string>> pathNames;
    int pathQuestions = 0;
};
