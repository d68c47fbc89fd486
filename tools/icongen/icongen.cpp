// velnor-icongen: writes the game's icon (the star the window shows) as a PNG of a given size, for the icon
// theme folders an installed game puts its icon in.
//   velnor-icongen SIZE OUT.png
#include <cstdio>
#include <cstdlib>

#include "kit/icon.hpp"
#include "kit/window.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velnor-icongen SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "velnor-icongen: the size must lie between 16 and 1024\n");
        return 2;
    }
    const kit::IconImage icon = kit::drawIcon(size);
    if (!kit::writePng(argv[2], icon.pixels, icon.size, icon.size)) {
        std::fprintf(stderr, "velnor-icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
