// The Lighting menu: the Quake lighting preview switched on (after its options dialog) and off,
// and the retained camera's head lamp and light-entity preview. Every command acts on the active
// map's camera through the camera interface, so any kind of camera answers them.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/commandTable.h"
#include "app/ui/frameDialogs.h"
#include "app/ui/lightingOptionsDialog.h"
#include "app/ui/mainFrame.h"
#include "camera/lightFaces.h"
#include "camera/lightingStore.h"
#include "camera/pos3D.h"
#include "platform/userPrompts.h"

#include <string>

namespace {

// The light bits of the retained camera.
constexpr uint8_t HEAD_LAMP = 4;
constexpr uint8_t ENTITY_LIGHTS = 8;
constexpr uint8_t HEAD_LAMP_WITH_DIM_AMBIENT = 6;
constexpr uint8_t ENTITY_LIGHTS_WITHOUT_AMBIENT = 0x18;

// Runs `f` on the camera with its drawing context current, so the textures and buffers it frees
// or makes on a rebuild belong to that context. Only the camera's own calls run so: the options
// dialog and the progress window in between may repaint the camera, which leaves no context
// current afterwards.
void inCameraContext(mapEntity& map, pos3D& camera, const std::function<void(pos3D&)>& f) {
    if (cameraView* view = cameraSurfaceOf(&map))
        view->withContext([&] { f(camera); });
    else
        f(camera);
}

commandTable::handler withCamera(mainFrame& frame,
                                 std::function<void(mapEntity& map, pos3D& camera)> f) {
    return withMap(frame, [f = std::move(f)](mapEntity& map, bool) {
        if (map.camera)
            f(map, *map.camera);
    });
}

void quakeLightingOn(mainFrame& frame, mapEntity& map, pos3D& camera) {
    editorSession& session = frame.getSession();
    if (collectLights(map, 0).empty()) {
        prompts().messageBox("Cannot continue",
                             "This map has no light entities: nothing to light it with!",
                             promptButtons::ok, promptIcon::warning);
        return;
    }
    uint32_t& flags = session.getOptions().quakeLightingFlags;
    if (lightingOptionsDialog::ask(flags, map, &frame) < 0)
        return;
    lightingStore& store = session.lightingOf(map);
    inCameraContext(map, camera, [](pos3D& cam) { cam.setLightFlags(0); });
    store.clear();
    lightingSummary summary;
    {
        loadWindow loading(frame.mapToGlobal(QPoint(70, 100)));
        frame.dialogs().add(&loading);
        summary = lightFaces(map, flags, store, &loading);
    }
    inCameraContext(map, camera, [](pos3D& cam) {
        cam.rebuildScene();
        cam.invalidateCamera();
    });
    // A face whose texture axes lie in its plane has no lightmap; it is told once, after the
    // whole map was lit, instead of stopping the preview at every such face.
    if (summary.perpendicular > 0)
        prompts().messageBox("Cindral says",
                             std::to_string(summary.perpendicular) +
                                 " faces stay unlit: texture axis perpendicular to face.",
                             promptButtons::ok, promptIcon::information);
}

} // namespace

void addLightingCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::quakeLightingOn, withCamera(frame, [&frame](mapEntity& map, pos3D& camera) {
                  quakeLightingOn(frame, map, camera);
              }));
    table.add(cmd::quakeLightingOff, withCamera(frame, [&frame](mapEntity& map, pos3D& camera) {
                  inCameraContext(map, camera, [&](pos3D& cam) {
                      cam.setLightFlags(0);
                      frame.getSession().lightingOf(map).clear();
                      cam.rebuildScene();
                      cam.invalidateCamera();
                  });
              }));
    table.add(cmd::d3dHeadLamp, withCamera(frame, [](mapEntity& map, pos3D& camera) {
                  inCameraContext(map, camera, [](pos3D& cam) {
                      cam.setLightFlags(
                          (cam.getLightFlags() & HEAD_LAMP) ? 0 : HEAD_LAMP_WITH_DIM_AMBIENT);
                      cam.invalidateCamera();
                  });
              }));
    table.add(cmd::d3dLightingPreview, withCamera(frame, [&frame](mapEntity& map, pos3D& camera) {
                  inCameraContext(map, camera, [&](pos3D& cam) {
                      frame.getSession().lightingOf(map).clear();
                      cam.setLightFlags((cam.getLightFlags() & ENTITY_LIGHTS)
                                            ? 0
                                            : ENTITY_LIGHTS_WITHOUT_AMBIENT);
                      cam.rebuildScene();
                      cam.invalidateCamera();
                  });
              }));
}
