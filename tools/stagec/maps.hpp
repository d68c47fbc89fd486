// Stage layer data, terrain tables and tile animation from text sources.
//
// Map source:
//   legend C CODE            character C in rows stands for tile code CODE ('.' is always the empty tile 0)
//   basis N                  index of the layer whose tiles are the terrain (must be a free map)
//   layer fix|free           starts a layer; then its settings and rows:
//     opacity A | depth D | parallax FX FY | return RX RY
//     row TEXT               one row of tiles; a fix layer has 32 rows of 32, a free layer rows of equal width
//   (free layers may be written in chunks: 'chunk' starts the next 32 columns of the same rows, for short lines)
//
// Terrain source:
//   pattern N MASK           pattern N is the 16-bit solid mask (bit row*4+column of the 8x8 cells)
//   tile CODE PATTERN        a tile code's terrain pattern
//
// Tile animation source:
//   clock LIMIT              adds a clock (up to four); its frame steps every LIMIT+1 frames
//   animate CODE CLOCK MASK  tile CODE's column advances by (frame of CLOCK) & MASK
#pragma once

#include <string>
#include <vector>

namespace stagec {

std::vector<unsigned char> compileMap(const std::string& path);
std::vector<unsigned char> compileHpi(const std::string& path);
std::vector<unsigned char> compileHdt(const std::string& path);
std::vector<unsigned char> compileTileAnim(const std::string& path);

}  // namespace stagec
