/*
 * Reads a level's fixed-size header, checks each lump's range against the file size and turns lump
 * lengths into record counts. In readBspSummary, binaryFile supplies the bytes, parseBspHeader
 * checks them and bspSummaryLines formats the result. A refusal travels as a single line in the
 * same kind of vector, and isBspSummary tells the two apart by the first line's prefix.
 */
#include "archives/bspSummary.h"

#include "archives/binaryFile.h"
#include "platform/userPrompts.h"

// Indexed by lump number, and each lump's length is divided by its recordSize, so that must not be
// zero. A size of 1 makes the count equal the byte length.
const std::array<bspLumpKind, BSP_LUMPS> bspLumpKinds = {{
    {"entity data bytes", 1},
    {"planes", 20},
    {"texture data bytes", 1},
    {"vertices", 12},
    {"vis data bytes", 1},
    {"nodes", 24},
    {"texinfo", 40},
    {"faces", 20},
    {"light data bytes", 1},
    {"clipnodes", 8},
    {"leafs", 28},
    {"surfaces", 2},
    {"edges", 4},
    {"surfedges", 4},
    {"models", 64},
}};

// Holds each lump index once; the lumps counted in bytes (2, 4, 8, 0) come last.
const std::array<int, BSP_LUMPS> bspSummaryOrder = {14, 3,  1,  10, 5, 6, 9, 7,
                                                    11, 13, 12, 2,  4, 8, 0};

namespace {
constexpr const char* CANNOT_OPEN = "Could not open bsp file for read";
}

// After a refusal `out` may be partly filled, so use it only when this returns true.
bool parseBspHeader(std::string_view bytes, uint64_t fileSize, bspHeader& out,
                    std::string& problem) {
    // readBspSummary passes empty bytes for a short file, so this test must come before any field
    // is read.
    if (bytes.size() < BSP_HEADER_SIZE || fileSize < BSP_HEADER_SIZE) {
        problem = formatText("Not a bsp file: %llu bytes, shorter than the %zu-byte header",
                             static_cast<unsigned long long>(fileSize), BSP_HEADER_SIZE);
        return false;
    }
    out.version = readLittleSigned32(bytes, 0);
    for (int i = 0; i < BSP_LUMPS; ++i) {
        bspLump& lump = out.lumps[static_cast<std::size_t>(i)];
        // Each pair takes 8 bytes after the 4-byte version: lump 3 has its offset at byte 28 and
        // its length at byte 32.
        lump.offset = readLittleSigned32(bytes, 4 + 8 * static_cast<std::size_t>(i));
        lump.length = readLittleSigned32(bytes, 8 + 8 * static_cast<std::size_t>(i));
        // Negative values are refused before the casts would turn them into huge ones, and the
        // 64-bit sum cannot overflow. A lump that ends exactly at the file's end passes.
        if (lump.offset < 0 || lump.length < 0 ||
            uint64_t(lump.offset) + uint64_t(lump.length) > fileSize) {
            problem = formatText("Damaged bsp file: the %s lump (offset %d, length %d) lies "
                                 "outside the file",
                                 bspLumpKinds[static_cast<std::size_t>(i)].shownAs, lump.offset,
                                 lump.length);
            return false;
        }
    }
    return true;
}

std::vector<std::string> bspSummaryLines(const bspHeader& header) {
    std::vector<std::string> lines;
    lines.push_back(formatText("BSP Version: %i", header.version));
    for (const int index : bspSummaryOrder) {
        const bspLumpKind& kind = bspLumpKinds[static_cast<std::size_t>(index)];
        const bspLump& lump = header.lumps[static_cast<std::size_t>(index)];
        // Counts whole records only: 250 bytes of planes give 250 / 20 = 12, while the line still
        // shows 250 bytes.
        const uint32_t count = static_cast<uint32_t>(lump.length) / kind.recordSize;
        lines.push_back(
            formatText("%5i %s, (%5i bytes)", static_cast<int>(count), kind.shownAs, lump.length));
    }
    return lines;
}

std::vector<std::string> readBspSummary(const std::string& path) {
    binaryFile file;
    if (!file.open(path))
        return {CANNOT_OPEN};
    std::string bytes;
    // A file shorter than the header is not read, so parseBspHeader can report its size as the
    // reason.
    if (file.size() >= BSP_HEADER_SIZE && !file.readAt(0, BSP_HEADER_SIZE, bytes))
        return {CANNOT_OPEN};
    bspHeader header;
    std::string problem;
    if (!parseBspHeader(bytes, file.size(), header, problem))
        return {problem};
    return bspSummaryLines(header);
}

bool isBspSummary(const std::vector<std::string>& lines) {
    return !lines.empty() && lines[0].rfind("BSP Version: ", 0) == 0;
}
