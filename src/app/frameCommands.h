#pragma once
// The main frame's command ids, its accelerator table, toolbar tooltips, the tips and the window
// geometry rules of the frame, its tray and the map windows. Plain data and arithmetic, so the
// window layer only turns them into widgets and the rules are tested without a display.

#include "views/windowArrangement.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace cmd {
// File
inline constexpr uint16_t fileNew = 24331;
inline constexpr uint16_t fileOpen = 24332;
inline constexpr uint16_t fileSave = 24333;
inline constexpr uint16_t fileSaveAs = 24334;
inline constexpr uint16_t fileExit = 24338;
inline constexpr uint16_t insertGroup = 51717;
inline constexpr uint16_t closeMap = 51701;
inline constexpr uint16_t saveGroup = 51752;
inline constexpr uint16_t exportQuake = 51789;
inline constexpr uint16_t options = 51687;
inline constexpr uint16_t recentFile0 = 51740; // to 51745
// Edit
inline constexpr uint16_t undo = 51697;
inline constexpr uint16_t redo = 51688;
inline constexpr uint16_t insert = 51703;
inline constexpr uint16_t cut = 51689;
inline constexpr uint16_t copy = 51690;
inline constexpr uint16_t paste = 51691;
inline constexpr uint16_t clear = 51716;
inline constexpr uint16_t selectNone = 51692;
inline constexpr uint16_t duplicate = 51758;
inline constexpr uint16_t multiDupe = 51759;
// Modes: the tool commands (tools/toolSet.h), and the toolbar's primitive popup
inline constexpr uint16_t primitivePopup = 51786;
// Operate
inline constexpr uint16_t matrix = 51705;
inline constexpr uint16_t scaleFlip = 51698;
inline constexpr uint16_t flipX = 51793;
inline constexpr uint16_t flipY = 51794;
inline constexpr uint16_t flipZ = 51795;
inline constexpr uint16_t csgSubtract = 51984;
inline constexpr uint16_t csgIntersect = 51788;
inline constexpr uint16_t hollow = 51725;
inline constexpr uint16_t group = 202;
inline constexpr uint16_t ungroup = 203;
inline constexpr uint16_t properties = 51721;
inline constexpr uint16_t findEntity = 51685;
// Tools
inline constexpr uint16_t setQc = 51713;
inline constexpr uint16_t purgeFiles = 51710;
inline constexpr uint16_t openFiles = 51683;
inline constexpr uint16_t checkMap = 51708;
// Tools
inline constexpr uint16_t textureBrowser = 51694;
inline constexpr uint16_t wadManager = 51712;
// View
inline constexpr uint16_t zoomIn = 51774;
inline constexpr uint16_t zoomOut = 51775;
inline constexpr uint16_t zoomTo = 51776;
inline constexpr uint16_t gridToggle = 51763;
inline constexpr uint16_t snapToggle = 51761;
inline constexpr uint16_t gridAndSnapToggle = 148;
inline constexpr uint16_t gridSmaller = 51762;
inline constexpr uint16_t gridLarger = 51764;
inline constexpr uint16_t modeNormal = 51882;
inline constexpr uint16_t modeMipMap = 51883;
inline constexpr uint16_t modeHeights = 51884;
inline constexpr uint16_t modeLayerColour = 51731;
inline constexpr uint16_t drawNames = 51727;
inline constexpr uint16_t drawLightRadius = 51730;
inline constexpr uint16_t drawTemplates = 51772;
inline constexpr uint16_t centreOnSelection = 51709;
inline constexpr uint16_t centreAndZoom = 51766;
inline constexpr uint16_t zoomToFit = 51748;
// Tools
inline constexpr uint16_t densityAnalysis = 51729;
inline constexpr uint16_t memoryAnalysis = 51765;
inline constexpr uint16_t getInfo = 51699;
inline constexpr uint16_t pakNew = 51720;
inline constexpr uint16_t pakTool = 120;
// Compile
inline constexpr uint16_t compile = 51706;
// Window
inline constexpr uint16_t tile = 18873;
inline constexpr uint16_t cascade = 18874;
inline constexpr uint16_t quarters = 51769;
inline constexpr uint16_t xyLarge = 51770;
inline constexpr uint16_t large3D = 51768;
inline constexpr uint16_t refreshAll = 51734;
inline constexpr uint16_t showToolbar = 51719;
inline constexpr uint16_t newTopView = 51686;
inline constexpr uint16_t newSideView = 51695;
inline constexpr uint16_t newFrontView = 51693;
inline constexpr uint16_t about = 51700;
inline constexpr uint16_t keyList = 51757;
// Organising a map: layers, the entity tree, properties, groups, templates, hidden entities
inline constexpr uint16_t groupPopup = 51985;
inline constexpr uint16_t hideSelection = 51751;
inline constexpr uint16_t showHidden = 51714;
inline constexpr uint16_t setLeading = 51767;
inline constexpr uint16_t insertTemplate = 51771;
inline constexpr uint16_t embed = 51787;
inline constexpr uint16_t insertLayer = 51696;
inline constexpr uint16_t entityTree = 51682;
inline constexpr uint16_t layersList = 51707;
inline constexpr uint16_t editWorldspawn = 51684;
inline constexpr uint16_t templateEdit = 51798;
inline constexpr uint16_t templateProperties = 51799;
// Toolbar and tray
inline constexpr uint16_t mapModePopup = 51755;
inline constexpr uint16_t newWindowPopup = 51777;
// The 3D camera
inline constexpr uint16_t newGLCamera = 51718;
inline constexpr uint16_t newD3DCamera = 51711;
inline constexpr uint16_t fullScreenCamera = 51747;
inline constexpr uint16_t cameraToStart = 51749;
inline constexpr uint16_t renderPointEntities = 51724;
inline constexpr uint16_t cameraDetailPopup = 52685;
inline constexpr uint16_t faceEdit = 52686;
inline constexpr uint16_t touchUp = 51722;
// L and I: select all vertices (or faces) and invert the selection of them.
inline constexpr uint16_t selectAllMarks = 51732;
inline constexpr uint16_t invertMarks = 51733;
inline constexpr uint16_t applyCurrentTexture = 53686;
inline constexpr uint16_t update3D = 100;
inline constexpr uint16_t findTexture = 51753;
inline constexpr uint16_t replaceTexture = 51754;
// Lighting
inline constexpr uint16_t d3dHeadLamp = 51750;
inline constexpr uint16_t d3dLightingPreview = 51760;
inline constexpr uint16_t quakeLightingOn = 51726;
inline constexpr uint16_t quakeLightingOff = 51728;
inline constexpr uint16_t limitX = 51790;
inline constexpr uint16_t limitY = 51791;
inline constexpr uint16_t limitZ = 51792;
inline constexpr uint16_t layersButton = 402;
inline constexpr uint16_t layerCombo = 403;
inline constexpr uint16_t toolCombo = 404;
inline constexpr uint16_t sidesEdit = 401;
inline constexpr uint16_t templateList = 405;
inline constexpr uint16_t backToMap = 406;
// Map window frame
inline constexpr uint16_t controls = 400;
inline constexpr uint16_t captionLabel = 402;
} // namespace cmd

// Modifier bits of an accelerator.
namespace keyMod {
inline constexpr uint8_t shift = 1;
inline constexpr uint8_t control = 2;
inline constexpr uint8_t alt = 4;
} // namespace keyMod

// One entry of accelerator table 1000: a virtual key with exactly these modifiers, or (for a
// character entry) the typed character itself.
struct accelerator {
    uint16_t key;
    uint8_t modifiers;
    uint16_t command;
    bool character = false;
};

// The table in its order; the first entry that matches wins (Ctrl+Z is Undo).
std::span<const accelerator> acceleratorTable();

// The command of a key press, 0 when no entry matches. `character` is the typed text's single
// character (0 when none), `modifiers` the keyMod bits held.
uint16_t findAccelerator(uint16_t virtualKey, uint8_t modifiers, char character);

// Whether an accelerator is a plain key (no Control or Alt), which must not fire while the user
// types into a text field.
bool isPlainKey(uint8_t modifiers);

// The tooltip of a toolbar button.
std::string_view toolTipText(uint16_t command);

// The start-up tips, in order.
std::span<const std::string_view> tipsTable();

// The tool captions in the order of the tool table (and of the tray's tool selector).
std::span<const std::string_view> toolCaptions();

// The three 2D views a map opens with: top at (0, 0), side at (W/2, 0), front at (0, H/2), each
// W/2 x H/2.
windowRect initialViewRect(int index, int w, int h);

// The frame's layout: client W x H, toolbar height T (0 when hidden), tray width R.
struct frameLayout {
    windowRect mdiClient;
    windowRect layersButton;
    windowRect layerCombo;
    windowRect toolCombo;
    windowRect sidesLabel;
    windowRect sidesEdit;
    windowRect textureList;
    windowRect modifiedMarker;
    windowRect templateList;
};
frameLayout layoutFrame(int w, int h, int toolbarHeight, int traySize, bool largeness,
                        bool toolHasBitmap);
// The tray width after dragging its border to x in a client of width w.
int trayWidthForDrag(int w, int x);
// Whether a press at (x, y) starts a tray border drag.
bool isTrayBorder(int w, int h, int traySize, int x, int y);

// The current texture's picture in the frame's bottom-right corner, at (w - 40, h - 20): 40 wide
// and trunc(20 x height / width) high when the texture is wider than high, otherwise
// trunc(40 x width / height) wide and 20 high.
windowRect currentTexturePicture(int w, int h, int textureWidth, int textureHeight);
// Whether a click at (x, y) of the frame's own surface is on that corner, which opens the
// texture browser.
bool isCurrentTextureCorner(int w, int h, int x, int y);

// A 2D view window's layout: client w x h, bar shown or not.
struct viewFrameLayout {
    windowRect drawing;
    windowRect controlsButton;
    windowRect coordLabel;
    windowRect statusLabel;
    windowRect captionLabel;
    windowRect gridSmaller;
    windowRect gridLarger;
};
viewFrameLayout layoutViewFrame(int w, int h, bool largeness, bool controlsShown);
