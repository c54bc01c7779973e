/*
 * Answers the tools' popups and questions from one queue per kind. Each call takes the front
 * answer, or a fixed default once its queue is empty, so a test queues only the answers it cares
 * about.
 */
#include "support/fakeToolHost.h"

int fakeToolHost::popup(pos&, int, int, toolPopup menu) {
    popups.push_back(menu);
    if (popupAnswers.empty())
        return 0;
    const int id = popupAnswers.front();
    popupAnswers.pop_front();
    return id;
}

std::optional<int> fakeToolHost::askHollowWidth() {
    if (hollowAnswers.empty())
        return std::nullopt;
    // A queued nullopt gives the same result as an empty queue, which lets a test place a Cancel
    // between two widths.
    const std::optional<int> w = hollowAnswers.front();
    hollowAnswers.pop_front();
    return w;
}

int fakeToolHost::askIllegalVertex(illegalVertexDialog which) {
    vertexQuestions.push_back(which);
    if (vertexAnswers.empty())
        return 104;
    const int id = vertexAnswers.front();
    vertexAnswers.pop_front();
    return id;
}

std::optional<std::string> fakeToolHost::askPathName() {
    ++pathQuestions;
    if (pathNames.empty())
        return std::nullopt;
    std::optional<std::string> name = pathNames.front();
    pathNames.pop_front();
    return name;
}
