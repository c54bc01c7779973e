// cindral-tool render: one 2D view of a map drawn into a PNG with the editor's drawing code.

#include "tool/toolCommon.h"

#include "camera/lightFaces.h"
#include "camera/lightingStore.h"
#include "camera/ui/cameraImage.h"
#include "views/ui/renderImage.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace {

const char* const USAGE =
    "usage: cindral-tool render MAP --view top|side|front [--size WxH] [--mode N] --out FILE.png\n"
    "       cindral-tool render MAP --view camera [--renderer retained|gl] [--light "
    "quake[=N]|lamp|entities]\n"
    "           [--mode 0-5] [--at X,Y,Z,YAW] [--size WxH] "
    "--out FILE.png\n"
    "       [--black-back] [--names] [--light-radius] [--links] [--templates] [--qc FILE] "
    "[--wad FILE]\n";

// The whole text must be a number, so "" and "12x" fail. A minus sign is accepted, which is why
// the callers test the range themselves.
bool parseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "1600x1000"; both sides from 1 to 16384, which keeps the image a size Qt can hold.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    // "1600x1000" splits at index 4 into 1600 and 1000. In "800x" the second part is empty and
    // fails. width and height are written before the range is tested, so after a false return they
    // may hold refused values and must not be used.
    return parseInt(std::string_view(text).substr(0, x), width) &&
           parseInt(std::string_view(text).substr(x + 1), height) && width >= 1 && height >= 1 &&
           width <= 16384 && height <= 16384;
}

// "X,Y,Z,YAW": four finite numbers.
bool parsePose(const std::string& text, std::array<float, 4>& pose) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three values end at a comma and the fourth takes all the rest. With
        // "1,2,3,4,5" the last part is "4,5", where strtof stops at the comma and the pose is
        // refused. With too few commas, find returns npos.
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos)
            return false;
        const std::string part = text.substr(at, end - at);
        char* stop = nullptr;
        pose[i] = std::strtof(part.c_str(), &stop);
        // The test for an empty part is needed because strtof on "" stops at the closing zero,
        // which would look like success with the value 0. isfinite refuses "inf", "nan" and
        // numbers too large for a float.
        if (part.empty() || *stop != '\0' || !std::isfinite(pose[i]))
            return false;
        at = end + 1;
    }
    return true;
}

// The 3D camera's picture: "3D camera to start" or the pose given, drawn by the retained camera
// (or the OpenGL one).
int renderCamera(const parsedArgs& a, const std::string& outPath, std::ostream& out,
                 std::ostream& err) {
    cameraImageRequest request;
    if (const auto size = a.value("--size");
        size && !parseSize(*size, request.width, request.height)) {
        err << "cindral-tool render: --size must be WIDTHxHEIGHT (1 to 16384 each)\n";
        return 2;
    }
    if (const auto mode = a.value("--mode")) {
        int m = 0;
        if (!parseInt(*mode, m) || m < 0 || m > 5) {
            err << "cindral-tool render: --mode must be 0 (Wireframe), 1 (Solid), 2 (Textured), "
                   "3 (1x1Mipmap), 4 (Textured Wireframe) or 5 (Uncorrected Textured)\n";
            return 2;
        }
        request.renderMode = static_cast<uint8_t>(m);
    }
    // Has to come before --light is read: lamp and entities are accepted or refused by
    // request.retained, which is set here.
    if (const auto renderer = a.value("--renderer")) {
        if (*renderer != "retained" && *renderer != "gl") {
            err << "cindral-tool render: --renderer must be retained or gl\n";
            return 2;
        }
        request.retained = *renderer == "retained";
    }
    // --light quake[=N]: the Quake lighting preview with flags N ("Quake Lighting Flags", 3 when
    // not given) before the picture is taken, for either camera; lamp and entities are the
    // retained camera's own lights.
    std::optional<uint32_t> lightFlags;
    if (const auto light = a.value("--light")) {
        // rfind with position 0 tests for a prefix. Plain "quake" has 5 characters and keeps 3;
        // "quake=11" gives 11 from index 6 on. "quakes" fails for want of the equals sign, and
        // "quake=" because nothing is left to parse.
        if (light->rfind("quake", 0) == 0) {
            int flags = 3;
            if (light->size() > 5 &&
                ((*light)[5] != '=' || !parseInt(light->substr(6), flags) || flags < 0)) {
                err << "cindral-tool render: --light quake takes its flags as quake=N\n";
                return 2;
            }
            lightFlags = static_cast<uint32_t>(flags);
        } else if (!request.retained || (*light != "lamp" && *light != "entities")) {
            err << "cindral-tool render: --light must be quake[=N], or lamp or entities with the "
                   "retained renderer\n";
            return 2;
        } else {
            // The head lamp with the dimmed ambient light, or the light entities alone.
            request.lightBits = *light == "lamp" ? 6 : 0x18;
        }
    }
    if (const auto at = a.value("--at")) {
        std::array<float, 4> pose{};
        if (!parsePose(*at, pose)) {
            err << "cindral-tool render: --at must be X,Y,Z,YAW\n";
            return 2;
        }
        request.pose = pose;
    }
    // Lights are entities whose class says so: the editor's default class list unless --qc.
    const parsedArgs withClasses = a.value("--light") ? withEditorClasses(a) : a;
    collectingPrompts prompts(false);
    applicationResources resources;
    const auto document = openForTool(a.positional[0], withClasses, resources);
    prompts.print(err);
    if (!document)
        return 1;
    // Declared outside the if so that the store lives until the picture is drawn, because
    // litImages comes from it. Moving it into the block would destroy it before renderCameraToPng
    // runs.
    std::optional<lightingStore> lighting;
    // lightFlags is set by quake alone. For lamp and entities no lighting run is made here and
    // lightBits in the request does the work. The lookup is taken after lightFaces has been given
    // the store.
    if (lightFlags) {
        lighting.emplace(*document);
        const lightingSummary s = lightFaces(*document, *lightFlags, *lighting, nullptr);
        out << "lit faces: " << s.lit << " of " << s.faces << " (" << s.lights << " lights)\n";
        request.litImages = lighting->lookup();
    }
    std::string error;
    if (!renderCameraToPng(*document, request, outPath, error)) {
        err << "cindral-tool render: " << error << "\n";
        return 1;
    }
    out << outPath << ": " << request.width << "x" << request.height << "\n";
    return 0;
}

} // namespace

int runRender(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs a = parseArgs(
        args,
        {"--view", "--size", "--mode", "--out", "--qc", "--wad", "--at", "--renderer", "--light"},
        {"--black-back", "--names", "--light-radius", "--links", "--templates"});
    const auto view = a.value("--view");
    const auto outPath = a.value("--out");
    // --view and --out are required. Both are dereferenced below without another test, so this
    // check has to stay ahead of them.
    if (!a.error.empty() || a.positional.size() != 1 || !view || !outPath) {
        if (!a.error.empty())
            err << a.error << "\n";
        err << USAGE;
        return 2;
    }
    // The camera has its own request type and its own meaning for --mode, 0 to 5 there against 0
    // to 3 below. It therefore branches off before size and mode are read.
    if (*view == "camera")
        return renderCamera(a, *outPath, out, err);
    renderRequest request;
    // The two numbers pick the map axes that span the picture, with 0, 1 and 2 for x, y and z. The
    // top view uses x and y, side uses y and z, front uses x and z.
    if (*view == "top") {
        request.axisU = 0;
        request.axisV = 1;
    } else if (*view == "side") {
        request.axisU = 1;
        request.axisV = 2;
    } else if (*view == "front") {
        request.axisU = 0;
        request.axisV = 2;
    } else {
        err << "cindral-tool render: --view must be top, side, front or camera\n";
        return 2;
    }
    if (const auto size = a.value("--size");
        size && !parseSize(*size, request.width, request.height)) {
        err << "cindral-tool render: --size must be WIDTHxHEIGHT (1 to 16384 each)\n";
        return 2;
    }
    if (const auto mode = a.value("--mode")) {
        int m = 0;
        // The range test comes before the cast to uint8_t, which would otherwise turn 256 into 0
        // and let it pass as a valid mode.
        if (!parseInt(*mode, m) || m < 0 || m > 3) {
            err << "cindral-tool render: --mode must be 0 (Normal), 1 (1x1MipMap), 2 (Heights) or "
                   "3 "
                   "(Layer colour)\n";
            return 2;
        }
        request.mapMode = static_cast<uint8_t>(m);
    }
    // These five switches are read for the flat views only; renderCamera does not look at them. In
    // turn --at, --renderer and --light pass the parser here but have no effect outside the camera
    // view.
    request.settings.blackBack = a.has("--black-back");
    request.settings.entityNames = a.has("--names");
    request.settings.lightRadius = a.has("--light-radius");
    request.settings.forceLinks = a.has("--links");
    request.settings.templates = a.has("--templates");

    // All options have been checked by now, so wrong usage returns 2 without loading a map. From
    // here on a failure, in opening or in drawing, returns 1.
    collectingPrompts prompts(false);
    applicationResources resources;
    const auto document = openForTool(a.positional[0], a, resources);
    prompts.print(err);
    if (!document)
        return 1;
    std::string error;
    if (!renderViewToPng(*document, request, *outPath, error)) {
        err << "cindral-tool render: " << error << "\n";
        return 1;
    }
    out << *outPath << ": " << request.width << "x" << request.height << "\n";
    return 0;
}
