#pragma once
// The summary of a compiled level's header (the game's BSP format): its version and, for each of
// the 15 lumps, the number of records its length holds. Only the header is read; offsets and
// lengths are checked against the file's size first, so a damaged file is refused, not trusted.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int BSP_VERSION = 29;
constexpr int BSP_LUMPS = 15;
// The version and 15 (offset, length) pairs of 32-bit integers.
constexpr std::size_t BSP_HEADER_SIZE = 4 + BSP_LUMPS * 8;

struct bspLump {
    int32_t offset = 0;
    int32_t length = 0;
};

struct bspHeader {
    int32_t version = 0;
    std::array<bspLump, BSP_LUMPS> lumps{};
};

// A lump as the summary shows it: its name and the size of one of its records.
struct bspLumpKind {
    const char* shownAs;
    uint32_t recordSize;
};
// In the file's lump order: entities, planes, textures, vertices, visibility, nodes, texture info,
// faces, lighting, clip nodes, leaves, face lists, edges, edge lists, models.
extern const std::array<bspLumpKind, BSP_LUMPS> bspLumpKinds;
// The order the summary lists the lumps in (indices into the header's lumps).
extern const std::array<int, BSP_LUMPS> bspSummaryOrder;

// Checks the header (the first bytes of a file of `fileSize` bytes): long enough, every lump's
// length not negative and the lump inside the file. Any version is accepted.
bool parseBspHeader(std::string_view bytes, uint64_t fileSize, bspHeader& out,
                    std::string& problem);

// "BSP Version: %i", then "%5i %s, (%5i bytes)" for each lump in summary order.
std::vector<std::string> bspSummaryLines(const bspHeader& header);

// The summary of the file at `path`: "Could not open bsp file for read" when it cannot be
// opened, a single line saying why when its header is damaged.
std::vector<std::string> readBspSummary(const std::string& path);
// True when readBspSummary's lines are a summary rather than a refusal.
bool isBspSummary(const std::vector<std::string>& lines);
