/*
 * Answers file dialogs from a queue and records each request before answering it. Opening and
 * saving share next(), so one queue serves both in call order, but only an opened path is held
 * against the request's filters.
 */
#include "support/fakeFileDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

std::optional<std::string> fakeFileDialogs::next() {
    if (answers.empty())
        return std::nullopt;
    // Taken out before pop_front destroys the element.
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

std::optional<std::string> fakeFileDialogs::openFile(const fileDialogRequest& request) {
    calls.push_back({false, request});
    std::optional<std::string> answer = next();
    if (answer) {
        // Cancel skips this check, and a request without filters accepts any path.
        const auto filters = parseFileFilters(request.filters);
        EXPECT_TRUE(filters.empty() ||
                    std::any_of(filters.begin(), filters.end(),
                                [&](const fileFilter& f) { return matchesFilter(f, *answer); }))
            << *answer << " is not shown by \"" << request.filters << "\"";
    }
    return answer;
}

std::optional<std::string> fakeFileDialogs::saveFile(const fileDialogRequest& request) {
    calls.push_back({true, request});
    return next();
}
