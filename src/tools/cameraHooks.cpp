/*
 * Connects the 3D camera with the tool set in both directions. The camera asks for a selector,
 * passes on the entity picked and reports the end of touch-up, and the current tool follows;
 * switchTouchUp and vertexCommand carry the user's commands to the camera and to the current
 * vertex tool.
 */
#include "tools/cameraHooks.h"

#include "document/mapEntity.h"
#include "platform/userPrompts.h"
#include "textures/wadFile.h"
#include "tools/toolSet.h"

void toolCameraHost::useSelector(pos3D&, bool brushSelector) {
    tool& wanted = tools.at(brushSelector ? toolIndex::brushSelector : toolIndex::entitySelector);
    if (tools.current() != &wanted)
        tools.setTool(&wanted);
}

void toolCameraHost::select(pos3D& camera, entity* e, bool add) {
    if (tool* current = tools.current())
        current->select(camera, e, add);
}

void toolCameraHost::touchUpEnded(pos3D&) {
    // A tool switch that ended the mode chooses the tool itself.
    if (tools.switching())
        return;
    tool& touchUp = tools.at(toolIndex::vertexSelector);
    // Changes the tool only if the vertex selector is still current, so a tool chosen in the
    // meantime stays.
    if (tools.current() == &touchUp)
        tools.setTool(&tools.at(toolIndex::brushSelector));
}

texture* toolCameraHost::currentTexture(mapEntity& map) {
    // A map without a main archive gives null, which callers must expect.
    const wadFile* archive = mainArchive(map.getWads());
    return archive ? archive->currentTexture() : nullptr;
}

bool switchTouchUp(toolSet& tools, mapEntity* map) {
    if (!map || !map->camera) {
        prompts().messageBox("Cannot continue", "You must have a 3D camera open", promptButtons::ok,
                             promptIcon::stop);
        return false;
    }
    if (map->camera->editMode == editModes::touchUp) {
        tools.host().onCamera(*map, [](pos3D& camera) { camera.endTouchUp(); });
        return true;
    }
    // The touch-up tool first: choosing it ends face edit on every camera.
    tools.setTool(&tools.at(toolIndex::vertexSelector));
    tools.host().onCamera(*map, [](pos3D& camera) { camera.startTouchUp(); });
    return true;
}

bool vertexCommand(toolSet& tools, uint16_t id, pos& view) {
    tool* current = tools.current();
    if (!current || !view.map || !current->worksOnVertices())
        return false;
    // Any id other than MARK_ALL_COMMAND inverts the marks, so callers must filter out unrelated
    // commands first.
    if (id == MARK_ALL_COMMAND)
        current->selectAllVertices(view);
    else
        current->invertVertices(view);
    return true;
}
