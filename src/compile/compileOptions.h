#pragma once
// What a compile runs with: the compile flags and their bits, the vis level, the thread count,
// the four extra-parameter texts, the programs of the three tools and where the game lives. The
// compile options dialog edits the flag word, level, threads and texts of the options record;
// a compile takes a copy, so changing the options later does not change a running compile.

#include <cstdint>
#include <string>
#include <string_view>

// The bits of `compileFlags`.
namespace compileFlag {
constexpr uint16_t runQbsp = 0x0001;
constexpr uint16_t noFill = 0x0002;       // "-nofill" to qbsp
constexpr uint16_t onlyEntities = 0x0004; // "-onlyents" to qbsp
constexpr uint16_t qbspVerbose = 0x0008;  // "-verbose" to qbsp
constexpr uint16_t runLight = 0x0010;
constexpr uint16_t extraSampling = 0x0020; // "-extra" to light
constexpr uint16_t runVis = 0x0040;
constexpr uint16_t visFast = 0x0080;    // "-fast" to vis
constexpr uint16_t visVerbose = 0x0100; // "-v" to vis
constexpr uint16_t runGame = 0x0200;
// The editor releases its 3D scenes and decoded textures while the compile runs.
constexpr uint16_t memoryConservation = 0x0400;
// Given to the map writer (it leaves hidden content out) and recorded in the log.
constexpr uint16_t saveOnlyVisible = 0x0800;
constexpr uint16_t autoClose = 0x1000; // the overview closes after the last stage
// Once "-nowait" for a qbsp that waited for a key at its end. Today's tools take an unknown
// option for a request for their help and do nothing, so the bit is kept and passes nothing.
constexpr uint16_t qbspNoWait = 0x2000;

// The dialog's "Standard": run qbsp, light and vis with "-fast", start the game.
constexpr uint16_t standard = 721;
} // namespace compileFlag

constexpr uint8_t STANDARD_VIS_LEVEL = 4;
constexpr uint8_t STANDARD_COMPILE_THREADS = 0; // none passed

// Where the tools' programs are kept in the settings store (beside the options' values): a full
// path, or a name looked up on PATH.
inline constexpr std::string_view QBSP_PROGRAM_VALUE = "QBSP program";
inline constexpr std::string_view LIGHT_PROGRAM_VALUE = "LIGHT program";
inline constexpr std::string_view VIS_PROGRAM_VALUE = "VIS program";

struct compileSettings {
    uint16_t flags = compileFlag::standard;
    uint8_t visLevel = STANDARD_VIS_LEVEL;
    uint8_t threads = STANDARD_COMPILE_THREADS;
    std::string qbspParams;
    std::string lightParams;
    std::string visParams;
    std::string quakeParams;
    std::string qbspProgram = "qbsp";
    std::string lightProgram = "light";
    std::string visProgram = "vis";
    std::string quakeDirectory; // as the options hold it ("~" for the home folder allowed)
    std::string quakeExecutable;

    bool has(uint16_t flag) const { return (flags & flag) != 0; }
};
