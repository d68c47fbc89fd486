// velnor-stagec: compiles stage maps, terrain tables, tile animation, event scripts, message scripts and demo
// recordings.
//
//   velnor-stagec map|hpi|hdt|tileanim|events|message|demo SOURCE OUTPUT
//   velnor-stagec unmap LAYERDATA [ORIGINAL.map] OUTPUT.map   (layer data, such as an editor file, back to text)
#include <cstdio>
#include <string>

#include "datakit/output.hpp"
#include "stagec/maps.hpp"
#include "stagec/scripts.hpp"
#include "stagec/unmap.hpp"

int main(int argc, char** argv) {
    using Compiler = std::vector<unsigned char> (*)(const std::string&);
    struct Kind {
        const char* name;
        Compiler compile;
    };
    static constexpr Kind kKinds[] = {
        {"map", stagec::compileMap},         {"hpi", stagec::compileHpi},         {"hdt", stagec::compileHdt},
        {"tileanim", stagec::compileTileAnim}, {"events", stagec::compileEvents}, {"message", stagec::compileMessage},
        {"demo", stagec::compileDemo},
    };
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "unmap") {
        stagec::unmapLayers(argv[2], argc == 5 ? argv[3] : "", argv[argc - 1]);
        return 0;
    }
    if (argc == 4) {
        for (const auto& k : kKinds) {
            if (std::string(argv[1]) == k.name) {
                datakit::writeOutput(argv[3], k.compile(argv[2]));
                return 0;
            }
        }
    }
    std::fprintf(stderr,
                 "usage: velnor-stagec map|hpi|hdt|tileanim|events|message|demo SOURCE OUTPUT\n"
                 "       velnor-stagec unmap LAYERDATA [ORIGINAL.map] OUTPUT.map\n");
    return 2;
}
