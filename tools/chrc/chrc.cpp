// velnor-chrc: compiles cell sources and act sources into the character and act data of a graphics set.
//
//   velnor-chrc cells SOURCE OUTPUT
//   velnor-chrc acts SOURCE OUTPUT
#include <cstdio>
#include <cstring>

#include "chrc/acts.hpp"
#include "chrc/cells.hpp"
#include "datakit/output.hpp"

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "cells") != 0 && std::strcmp(argv[1], "acts") != 0)) {
        std::fprintf(stderr, "usage: velnor-chrc cells|acts SOURCE OUTPUT\n");
        return 2;
    }
    if (std::strcmp(argv[1], "cells") == 0) {
        chrc::CellSet set;
        chrc::readCells(argv[2], set);
        datakit::writeOutput(argv[3], chrc::encodeCells(set));
    } else {
        datakit::writeOutput(argv[3], chrc::compileActs(argv[2]));
    }
    return 0;
}
