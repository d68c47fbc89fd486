// Cell sources: the readable text form of the character data (numbered rectangles of the set's textures).
//
//   texture SLOT WIDTH HEIGHT                      pixel size of a texture slot (needed before its cells)
//   cell N SLOT X Y W H [AX AY]                    one cell; the anchor defaults to the middle
//   grid N SLOT X Y W H COLUMNS COUNT [AX AY]      COUNT cells numbered from N, COLUMNS to a row, left to right
//   count N                                        the data holds at least N cells (the rest draw nothing)
//   include FILE                                   reads another cell source (relative to this one)
//   name N NAME                                    names cell N of this file for the code (velnor-idgen)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "datakit/diag.hpp"

namespace chrc {

struct Cell {
    float w = 0, h = 0, ax = 0, ay = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int slot = 0;
};

struct CellSet {
    std::map<int, Cell> cells;
    std::map<int, std::pair<int, int>> textures;
    int count = 0;
    int size() const { return std::max(count, cells.empty() ? 1 : cells.rbegin()->first + 1); }
};

void readCells(const std::string& path, CellSet& set);
std::vector<unsigned char> encodeCells(const CellSet& set);

}  // namespace chrc
