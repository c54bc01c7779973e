#include "tools/cameraHooks.h"

#include "document/mapEntity.h"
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
    // The touch-up tool comes with its own work; until then the vertex selector stands in.
    tool& touchUp = tools.at(toolIndex::vertexSelector);
    if (tools.current() == &touchUp)
        tools.setTool(&tools.at(toolIndex::brushSelector));
}

texture* toolCameraHost::currentTexture(mapEntity& map) {
    const wadFile* archive = mainArchive(map.getWads());
    return archive ? archive->currentTexture() : nullptr;
}
