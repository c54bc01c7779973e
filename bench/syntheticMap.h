#pragma once
// Synthetic maps for the benchmarks: large, valid .map text of any size, the same bytes for the
// same seed on every machine, so that figures taken on different days compare.
//
// The map is what a big hand-made level looks like to the reader: mostly axis-aligned cuboids,
// some convex brushes of up to 12 faces with slanted planes (bevelled and corner-cut cuboids,
// wedges, n-sided columns), spread over +-8000 units; about one point entity per 20 brushes
// (lights, monsters, one info_player_start) and a few func_door entities holding brushes of their
// own. Every brush is convex and every one of its planes bounds a face, so building it keeps all
// the faces written.

#include <string>

// The text of a map with `brushes` brushes in all (world and door brushes), made from `seed`.
std::string syntheticMap(int brushes, unsigned seed);
