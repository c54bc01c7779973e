/*
 * Saves a map in three steps: the map check with its question, the choice of a file name, and the
 * write in the format that name selects. Save and Save As both meet in writeDocument, which
 * reports a failed write and clears the modified mark after a successful one. Save As gives the
 * document its new name only once the write has succeeded, so a failure leaves it under the old
 * one.
 */
#include "app/mapSave.h"

#include "document/mapEntity.h"
#include "edit/mapCheck.h"
#include "platform/userPrompts.h"

namespace {

const char* const NON_CONVEX_QUESTION =
    "This map has at least one non convex face. It will probably not save properly. You should "
    "use Tools/Check Map to correct the problem before saving. Do you wish to save now?";
const char* const OFF_PLANE_QUESTION =
    "This map has at least one point off plane error. It will probably not save properly. You "
    "should use Tools/Check Map and the face edit mode to correct the problem before saving. Do "
    "you wish to save now?";

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    // The length is tested first because the unsigned subtraction would wrap around for a text
    // shorter than the ending.
    return text.size() >= end.size() &&
           equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

// Writes the document under `name` in the format the name selects; the status text only after
// the file is in place, the error box instead when it is not.
bool writeDocument(mapEntity& document, const std::string& name, uint32_t writeFlags,
                   const saveServices& services) {
    fileLayer& files = services.files ? *services.files : posixFileLayer();
    const mapFormat format = formatForFileName(name);
    std::string error;
    // The write flags reach only the game format's writer; the extended one takes none.
    const bool written =
        format == mapFormat::game
            ? writeMapFile(document, name, services.settings, writeFlags, error, files)
            : writeXmpFile(document, name, services.settings, error, files);
    if (!written) {
        // The map stays marked as changed: the copy in memory is the one that holds the user's
        // work.
        prompts().messageBox("Error",
                             error + "\n\nThe map was not saved; the file on disk is unchanged.",
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    document.clearModified();
    if (services.showStatus)
        services.showStatus(format == mapFormat::game ? SAVED_MAP_STATUS : SAVED_EXTENDED_STATUS);
    return true;
}

} // namespace

void addRecentFile(std::span<std::string> entries, const std::string& path) {
    if (entries.empty())
        return;
    // With a, b, c, d listed, the path c gives k = 2 and the result c, a, b, d; an unlisted e
    // keeps k = 3 and gives e, a, b, c.
    std::size_t k = entries.size() - 1; // not listed: the last entry is dropped
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == path) {
            k = i;
            break;
        }
    // Works from k towards the front, so that each entry is moved on before its own slot is
    // overwritten.
    for (std::size_t i = k; i > 0; --i)
        entries[i] = std::move(entries[i - 1]);
    entries[0] = path;
}

bool confirmSaveChecks(mapEntity& document) {
    linkedList<errorDef> errors;
    checkEntity(document, errors, document.getWads(), NORMAL_CHECK_TOLERANCE);
    // Errors of other kinds are passed over without a question, and the first of these two kinds
    // settles the answer for the whole map.
    for (const errorDef* e : errors) {
        const char* question = e->kind == errorKind::nonConvex       ? NON_CONVEX_QUESTION
                               : e->kind == errorKind::pointOffPlane ? OFF_PLANE_QUESTION
                                                                     : nullptr;
        if (question)
            return prompts().messageBox("Confirm", question, promptButtons::yesNo,
                                        promptIcon::question) == promptAnswer::yes;
    }
    return true;
}

mapFormat formatForFileName(std::string_view name) {
    return endsWithIgnoringCase(name, ".map") ? mapFormat::game : mapFormat::extended;
}

std::string withDefaultExtension(std::string name) {
    const std::size_t slash = name.find_last_of("/\\");
    // A dot before the file name belongs to a folder: in "maps.v2/start" the name starts at 8 and
    // the dot is at 4, so the extension counts as 0 and ".xmp" is added.
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    const std::size_t extension = (dot == std::string::npos || dot < start) ? 0 : name.size() - dot;
    if (extension < 2)
        name += ".xmp";
    return name;
}

saveOutcome saveMapAs(mapEntity& document, uint32_t writeFlags, const fileNameChooser& chooseName,
                      const saveServices& services) {
    // Asked before the name, so a user who declines never sees the chooser.
    if (!confirmSaveChecks(document))
        return saveOutcome::declined;
    // A missing chooser or an empty name counts as a cancel.
    std::optional<std::string> chosen = chooseName ? chooseName() : std::nullopt;
    if (!chosen || chosen->empty())
        return saveOutcome::cancelled;
    const std::string name = withDefaultExtension(std::move(*chosen));
    if (!writeDocument(document, name, writeFlags, services))
        return saveOutcome::failed;
    document.setFileName(name);
    addRecentFile(services.recentFiles, name);
    return saveOutcome::saved;
}

saveOutcome saveMapAs(mapEntity& document, uint32_t writeFlags, const std::string& name,
                      const saveServices& services) {
    // The lambda may refer to the name without copying it, as it is called before this function
    // returns.
    return saveMapAs(
        document, writeFlags, [&]() -> std::optional<std::string> { return name; }, services);
}

saveOutcome saveMap(mapEntity& document, uint32_t writeFlags, const fileNameChooser& chooseName,
                    const saveServices& services) {
    // Leaves before the check below, since saveMapAs runs its own and the user would otherwise be
    // asked twice.
    if (document.getFileName() == NEW_DOCUMENT_NAME)
        return saveMapAs(document, writeFlags, chooseName, services);
    if (!confirmSaveChecks(document))
        return saveOutcome::declined;
    return writeDocument(document, document.getFileName(), writeFlags, services)
               ? saveOutcome::saved
               : saveOutcome::failed;
}
