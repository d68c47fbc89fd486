// Stage event scripts, message scripts and demo recordings from text sources.
//
// Event source: one record per line, optionally led by "frame N:" (the records run in frame N of the stage;
// a frame number below the previous one is an error). Records:
//   scrollspeed VX VY | scrollto X Y | scrollby X Y | playerat X Y | playerby X Y
//   enemy TYPE at X Y [drop D] [param B...]        (world position)
//   enemy TYPE screen X Y [drop D] [param B...]    (relative to the screen)
//   enemy TYPE plain X Y [param B...]              (world position, short record without drop bonus)
//     param takes raw bytes (-128..255) or, for the types with a field table (enemy_fields.cpp), named fields:
//     param variant=1 speed=-4.5  (each value at its field's offset, little-endian, the bytes between zero;
//     an unknown field, a repeated one, or a type without a table fails at its line)
//   talk N | fadeout FRAMES | stopmusic | music N | layers MASK | halt | setframe N | calm | nop
//   LABEL: / jump LABEL
//
// Message source: one item per line:
//   text STRING (quoted; bytes are glyph codes) | newline | wait | picture N | delay N | voice N | left N |
//   right N | leftin | rightin | leftout | rightout | boxact N | end
//
// Demo source: the stage record's fields and the input:
//   seed N | life N | gauge N | slot N | magic A B C | carried N | flags N
//   hold FRAMES BUTTONS     (BUTTONS: a number or letters u d l r s o for up, down, left, right, shot, option)
#pragma once

#include <string>
#include <vector>

namespace stagec {

std::vector<unsigned char> compileEvents(const std::string& path);
std::vector<unsigned char> compileMessage(const std::string& path);
std::vector<unsigned char> compileDemo(const std::string& path);

}  // namespace stagec
