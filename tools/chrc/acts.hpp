// Act sources: a small assembly language for the animation scripts of a graphics set.
//
//   cells FILE               the cell source whose cell numbers the acts may use (checked)
//   count N                  the act table holds N acts (numbers 0..N-1)
//   default LABEL            every act number not given by 'act' runs LABEL (otherwise they end at once)
//   act N LABEL              act number N starts at LABEL
//   include FILE             reads another act source (labels are shared)
//   name N NAME              names act N for the code (velnor-idgen); without it an act is named after its
//                            label when no other act number starts there
//   LABEL:                   names the next instruction
// Instructions, one per line:
//   cell N | offset X Y | offsetv X Y | scale X Y | scalev X Y | angle A | anglev A | alpha A | alphav D
//   circles X Y R | boxes X Y W H | bodycircle X Y R | bodybox X Y W H | flags V | setflags V | clearflags V
//   wait N | stop | end | loop LABEL | spawn ACT-or-LABEL | se N | blend B
#pragma once

#include <string>
#include <vector>

namespace chrc {

// Compiles an act source; the result is the act data entry. Stops with file:line on any error.
std::vector<unsigned char> compileActs(const std::string& path);

}  // namespace chrc
