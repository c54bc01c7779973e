/*
 * Checks the texts of the dialog and turns them into an instance entity. templateInstanceFormFor
 * supplies the names, templateInstanceProblem judges the edited form, and makeInstance may follow
 * only when no problem was found. Both cut the number texts with field(), so what was checked is
 * what is used.
 */
#include "app/templateInstanceForm.h"

#include "document/entity.h"
#include "document/numberText.h"
#include "document/templates.h"
#include "platform/userPrompts.h"

#include <cmath>

namespace {

// Each text is read as the dialog's fields read it: at most 1023 characters.
constexpr std::size_t FIELD_MAX = 1023;

bool isNonZeroNumber(std::string_view text) {
    const std::optional<float> value = wholeNumberText<float>(text);
    // Without the finite test a NaN would pass, because NaN != 0 is true.
    return value && std::isfinite(*value) && *value != 0;
}

std::string field(const std::string& text) {
    return text.substr(0, FIELD_MAX);
}

} // namespace

templateInstanceForm templateInstanceFormFor(const mapEntity& map) {
    templateInstanceForm form;
    form.templates = templateNames(map);
    form.chosen = form.templates.empty() ? -1 : 0;
    return form;
}

bool canMakeInstance(const templateInstanceForm& form) {
    return form.chosen >= 0 && form.chosen < static_cast<int>(form.templates.size());
}

std::optional<std::string> templateInstanceProblem(const templateInstanceForm& form) {
    if (!canMakeInstance(form))
        return std::string("Choose a template class first");
    const std::string* scales[3] = {&form.scaleX, &form.scaleY, &form.scaleZ};
    static const char AXES[3] = {'X', 'Y', 'Z'};
    // The first bad axis is the one named: scales "1", "0" and "x" give the message for Y.
    for (int k = 0; k < 3; ++k)
        if (!isNonZeroNumber(field(*scales[k])))
            return formatText("Scale %c must be a number other than 0", AXES[k]);
    if (!wholeNumberText<long>(field(form.rotate)))
        return std::string("Rotate must be a whole number of degrees");
    // The whole name is searched, including what field() cuts off later.
    if (form.name.find_first_of("\"\r\n") != std::string::npos)
        return std::string("The name cannot hold a double quote or a line break");
    return std::nullopt;
}

std::unique_ptr<entity> makeInstance(const templateInstanceForm& form) {
    // The index is unchecked: a chosen of -1 would become a huge index.
    return makeTemplateInstance(form.templates[static_cast<std::size_t>(form.chosen)],
                                field(form.name), field(form.scaleX), field(form.scaleY),
                                field(form.scaleZ), field(form.rotate));
}
