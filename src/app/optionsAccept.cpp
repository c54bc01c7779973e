/*
 * Makes the accepted options live, then drives the dependent parts of the editor from the
 * validated values rather than from the raw working copy.
 */
#include "app/optionsAccept.h"

#include "app/editorSession.h"
#include "app/textureSetup.h"

namespace {
template <class... args> void run(const std::function<void(args...)>& step, args... a) {
    // Calling an empty std::function throws std::bad_function_call, so a step left unset is
    // skipped and the later ones still run.
    if (step)
        step(a...);
}
} // namespace

bool acceptOptions(const options& working, editorSession& session, const optionsApplySteps& steps) {
    options& live = session.getOptions();
    options::copy(working, live);
    live.validate();
    const bool saved = live.save(session.getStore());

    run(steps.joystick);
    session.getResources().setTextureSettings(textureSettingsFrom(live));
    for (const auto& document : session.documents()) {
        document->getUndo().trim(live.undoLevels);
        run<mapEntity&>(steps.cameraSettings, *document);
    }
    applyPalette(session.getResources().getSearchPath(), live);
    run(steps.paletteRebuilt);
    for (const auto& document : session.documents())
        run<mapEntity&>(steps.cameraDisplay, *document);
    run(steps.layout);
    return saved;
}
