// velnor-datacheck: the build checks of the data. Every entry the manifest lists must have been built and must
// decode as its kind; every entry that the game's set tables, stage tables and voice tables name must be in the
// manifest with the right kind; acts may only use cells their set holds; looping music must be long enough for
// its loop position and must join at the seam without a click.
//
//   velnor-datacheck MANIFEST BUILT_FOLDER
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datakit/manifest.hpp"
#include "datakit/picture.hpp"
#include "datakit/sound_file.hpp"
#include "datakit/text.hpp"
#include "stagec/container.hpp"

namespace {

using Bytes = std::vector<unsigned char>;

struct GraphicsSet {
    int chr, act, tileAnim;
    std::vector<int> textures;
};

// The game's graphics set table: character data, act data, tile animation (-1 none), texture entries by slot.
const std::vector<GraphicsSet> kGraphicsSets = {
    {3, 1, -1, {2}},
    {5, 4, 79, {2, 87, 88, 0, 0, 89, 90, 91, 92, 0, 140, 141, 142, 143, 0, 157, 156, 162, 163, 164, 165}},
    {7, 6, 80, {2, 87, 88, 0, 0, 93, 0, 0, 0, 0, 144, 145, 0, 0, 0, 158, 156, 166, 167, 168, 169}},
    {9, 8, 81, {2, 87, 88, 0, 0, 94, 95, 96, 97, 0, 146, 147, 148, 149, 0, 159, 156, 162, 163, 170, 171}},
    {11, 10, 82, {2, 87, 88, 0, 0, 98, 99, 344, 345, 346, 150, 151, 142, 143, 0, 160, 156, 172, 173, 174, 175}},
    {13, 12, 83, {2, 87, 88, 0, 0, 100, 101, 0, 102, 154, 152, 153, 142, 143, 155, 161, 156, 172, 176, 177, 178}},
    {3, 1, -1, {2, 89, 90, 91, 92, 93, 140, 140, 140, 94, 95, 96, 97, 98, 99, 140, 140, 100, 101, 140, 102}},
    {15, 14, -1, {2, 87, 0, 0, 0, 103, 0, 0, 0, 0, 104, 105}},
    {17, 16, -1, {2, 87, 0, 0, 0, 0, 0, 0, 0, 0, 106}},
    {19, 18, -1, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 107}},
    {21, 20, -1, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 110, 111, 112, 113}},
    {23, 22, -1, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 116, 117, 118, 119}},
    {25, 24, -1, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 122, 123}},
    {27, 26, -1, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 126}},
    {29, 28, -1, {2, 87, 0, 0, 0, 127, 128}},
    {31, 30, -1, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 131, 132, 133}},
    {33, 32, -1, {2, 87, 0, 0, 0, 136, 137, 138, 139, 0, 134, 0, 135}},
    {35, 34, -1, {2, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 0, 0, 0, 179, 156}},
    {37, 36, -1, {2, 191, 192, 193, 194, 195, 196, 197, 198, 199}},
    {39, 38, -1, {2, 87, 88, 0, 0, 120, 121, 0, 0, 0, 84, 85, 142, 0, 0, 86, 156}},
    {41, 40, -1, {2, 200, 201, 204, 205, 206, 207, 208, 209, 210, 202, 203}},
};

struct Track {
    int entry, loopMs;  // loopMs < 0: played once
};
// Entries of the music tracks and their loop positions (ms), with the play-once tracks marked -1.
const std::vector<Track> kTracks = {{331, -1}, {331, -1}, {329, 2400}, {321, 1500}, {322, 1500}, {323, 1667},
                                    {322, 1500}, {324, 1667}, {322, 1500}, {325, 1200}, {322, 1500}, {326, 7500},
                                    {322, 1500}, {327, 8333}, {332, 1667}, {330, 1667}, {328, 1579}};

const std::vector<int> kSoundEffects = {217, 290, 211, 214, 215, 213, 218, 212, 216, 219, 220, 221, 222, 223, 224,
                                        225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 289, 288, 237, 297,
                                        293, 291, 292, 294, 295, 296, 241, 298, 236, 242, 243, 244, 245, 248, 249,
                                        250, 251, 252, 253, 257, 258, 259, 262, 261, 267, 268, 269, 270, 271, 272,
                                        277, 278, 279, 280, 238, 239, 240};
const std::vector<int> kVoices = {289, 298, 299, 246, 300, 247, 302, 254, 303, 255, 304, 256, 305, 263,
                                  306, 265, 308, 266, 309, 310, 273, 311, 312, 274, 275, 276, 313, 281,
                                  282, 283, 314, 301, 315, 316, 287, 284, 285, 317, 318, 319, 320};

// Every act each built stage starts must have a script of its own that shows drawn cells and never the
// placeholder mark (cell 1). Every stage starts these: the heroine, her shots, option, magic and items, the
// pause panel, the conversation box and the heroine's portrait, and the shared enemy shots, sparkles and blasts.
const std::vector<int> kEveryStageActs = {
    256, 257, 258, 259, 260, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280,
    281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 301, 303, 305, 307, 308, 309,
    310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 321, 322, 323, 324, 358, 359, 360, 361, 1095, 1200,
    325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 340, 342, 343, 344, 345, 346, 347,
    348, 349, 351, 352, 353, 354, 355};

std::vector<int> withEveryStageActs(std::initializer_list<int> own) {
    std::vector<int> acts = kEveryStageActs;
    acts.insert(acts.end(), own);
    return acts;
}

// Stage 1: the serpent and the stage-1 enemies with their splashes.
const std::vector<int> kStage1Acts = withEveryStageActs({
    1036, 1037, 1038, 1039, 1040, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053,
    1054, 1064, 1066, 1070, 1097, 1098, 1100});
// Stage 2: the fortress, the lake's craft with the leaper, its splashes, the drifter and the wave flyer, and the
// fliers, circlers and swimmer.
const std::vector<int> kStage2Acts = withEveryStageActs({
    1039, 1040, 1180, 1181, 1182, 1183, 1184, 1185, 1186, 1187,
    1042, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1064, 1067, 1068, 1069, 1070, 1071, 1072, 1073,
    1074, 1075, 1076, 1077, 1078, 1079,
    1120, 1121, 1122, 1123, 1124, 1125, 1126, 1127});
// Stage 3: the laser turrets with their charge, beams, fades and strikes, the wall crawler, the rock guns, the
// squad and the cross-shooters (the second sheet).
const std::vector<int> kStage3Acts = withEveryStageActs({
    1060, 1061, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153, 1154, 1155,
    1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167});
// The entries of the stages that are built: set, script, demo, map, terrain, tile animation, tile banks, sheets
// and the stage and boss tracks.
const std::vector<std::pair<int, std::vector<int>>> kBuiltStageEntries = {
    {1, {4, 5, 42, 54, 64, 69, 74, 79, 89, 90, 91, 140, 141, 142, 143, 321, 322}},
    {2, {43, 55, 65, 70, 75, 80, 93, 340, 341, 342, 343, 322, 323}},
    {3, {44, 56, 66, 71, 76, 81, 94, 95, 96, 97, 146, 147, 149, 322, 324}},
    {4, {45, 57, 67, 72, 77, 82, 98, 99, 344, 345, 150, 151, 346, 322, 325}},
    // Stage 5's world: the flagship's map, terrain and tile animation, the night sky, the hull and the far fleet.
    {5, {68, 73, 78, 83, 100, 101, 102}},
    {5, {322, 326, 327, 328}},  // stage 5's theme, last boss and eclipse
    // Stage 5's script and demo, and its enemy and boss sheets.
    {5, {46, 58, 152, 153, 154}},
};
struct StageActs {
    int stage;  // 1..5
    int actEntry;
    const std::vector<int>& acts;
};
// Stage 3: the craft and creatures inside the rock of sheet stage3_enemies (descender, dropper, mines,
// figure-of-eight drifters, faller, weavers).
const std::vector<int> kStage3EnemyActs = {1036, 1037, 1038, 1039, 1055, 1056, 1057, 1059, 1062, 1240, 1241};
// Stage 3: the core with satellites, its heart's glow and the twelve satellites of sheet stage3_core.
const std::vector<int> kStage3CoreActs = {1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 1230, 1231,
                                          1232, 1233};
// Stage 4 boss: the winged machine's body (and its raging), its two wing roots and the twenty wing joints of
// sheet stage4_machine.
const std::vector<int> kStage4MachineActs = {1400, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411,
                                             1412, 1413, 1414, 1415, 1416, 1417, 1418, 1419, 1420, 1421, 1422, 1423};
// Stage 4: the sky fleet's fighters, gunships, runners and the column of sheet stage4_enemies.
const std::vector<int> kStage4EnemyActs = {1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309,
                                           1310, 1311, 1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319};
// Stage 4 (second sheet): the quarter gun, the gunship, the skimmer, the large craft's hulls and guns, the tower's
// blocks, the battleship and its turrets of sheet stage4_enemies2.
const std::vector<int> kStage4Enemy2Acts = {1340, 1341, 1342, 1343, 1344, 1345, 1346, 1347, 1348,
                                            1349, 1350, 1351, 1352, 1353, 1354, 1355, 1356};
// Stage 5 (first sheet): the swarm's dart, lancer and stinger, the sentinel, the ledge crawler and its rocks, the
// emplacement, the watcher and the walkers of sheet stage5_enemies.
const std::vector<int> kStage5EnemyActs = {1450, 1451, 1452, 1453, 1454, 1455, 1456, 1457,
                                           1458, 1459, 1460, 1461, 1462, 1463, 1464};
// Stage 5 (second sheet): the obsidian turret, the warden gun, the heralds, the cycle gun and the diagonal runner
// of sheet stage5_enemies2.
const std::vector<int> kStage5Enemy2Acts = {1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509};
// Stage 5: the last boss, its barrier and shimmer, minions, gunners and crystal of sheet stage5_boss, and its spent
// form (1103).
const std::vector<int> kStage5BossActs = {1550, 1551, 1552, 1553, 1554, 1555, 1556, 1557, 1558, 1103};
// Stage 5's script: what every stage starts, and the queen's portraits in her conversation.
const std::vector<int> kStage5Acts = withEveryStageActs({1201, 1202});
const StageActs kStageActs[] = {
    {1, 4, kStage1Acts},      {2, 6, kStage2Acts},         {3, 8, kStage3Acts},      {3, 8, kStage3EnemyActs},
    {3, 8, kStage3CoreActs}, {4, 10, kStage4MachineActs}, {4, 10, kStage4EnemyActs}, {4, 10, kStage4Enemy2Acts},
    {5, 12, kStage5EnemyActs}, {5, 12, kStage5Enemy2Acts}, {5, 12, kStage5BossActs}, {5, 12, kStage5Acts}};
// Cells the game draws without an act: the boss life frame and fill (420..720) and the bar cells (721..976).
constexpr int kGaugeFirstCell = 420, kGaugeLastCell = 976;

constexpr int kMinCells = 1024;  // cells up to 976 (the gauge bars) are drawn directly
constexpr std::uint32_t kMinActs = 1280;  // act numbers run past 1100

int errors = 0;

void report(int entry, const std::string& message) {
    std::fprintf(stderr, "data.bin entry %d: %s\n", entry, message.c_str());
    ++errors;
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
int le16s(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }

// Walks every act script; returns false (after reporting) on a malformed one. Collects the cells shown.
void checkActs(int entry, const Bytes& b, int cellCount) {
    if (b.size() < 32 || std::memcmp(b.data(), "VLNRACT", 8) != 0) return report(entry, "not act data");
    std::uint32_t count = le32(b, 12);
    if (32 + 4ull * count > b.size()) return report(entry, "act table runs past the data");
    for (std::uint32_t a = 0; a < count; ++a) {
        std::size_t pc = le32(b, 32 + 4 * a);
        std::set<std::size_t> seen;
        bool blendWithoutAlpha = false;  // 'blend' also turns the alpha on, at whatever alpha the act holds
        bool alphaSet = false;
        for (;;) {
            if (pc + 2 > b.size()) return report(entry, "act " + std::to_string(a) + " runs past the data");
            int op = static_cast<signed char>(b[pc]);
            std::size_t len = b[pc + 1];
            if (len < 2 || pc + len > b.size()) return report(entry, "act " + std::to_string(a) + ": bad length");
            if (op < 1 || op > 23 || op == 16 || op == 17) break;
            if (!seen.insert(pc).second) break;
            if (op == 8) alphaSet = true;
            if (op == 21 && !alphaSet) blendWithoutAlpha = true;
            if (op == 1 && cellCount >= 0 && (b[pc + 2] | (b[pc + 3] << 8)) >= cellCount)
                return report(entry, "act " + std::to_string(a) + " shows a cell beyond the set's cells");
            if (op == 19 && (le16s(b, pc + 2) < 0 || le16s(b, pc + 2) >= static_cast<int>(count)))
                return report(entry, "act " + std::to_string(a) + " spawns a missing act");
            if (op == 18) {
                std::uint32_t back = le32(b, pc + 2);
                if (back > pc) return report(entry, "act " + std::to_string(a) + " loops before the data");
                pc -= back;
                continue;
            }
            pc += len;
        }
        if (blendWithoutAlpha && !alphaSet)
            report(entry, "act " + std::to_string(a) + " sets a blend but never an alpha, so it draws nothing");
    }
}

int cellCountOf(const Bytes& b);

float cellWidth(const Bytes& chr, int cell) {
    float w;
    std::memcpy(&w, chr.data() + 16 + 48 * static_cast<std::size_t>(cell), sizeof w);
    return w;
}

// The cells an act shows, following its loops; spawned acts are not followed. Assumes checkActs passed.
std::set<int> cellsShown(const Bytes& b, std::uint32_t act) {
    std::set<int> cells;
    std::size_t pc = le32(b, 32 + 4 * act);
    std::set<std::size_t> seen;
    while (pc + 2 <= b.size() && seen.insert(pc).second) {
        int op = static_cast<signed char>(b[pc]);
        std::size_t len = b[pc + 1];
        if (op < 1 || op > 23 || op == 16 || op == 17 || len < 2) break;
        if (op == 1) cells.insert(b[pc + 2] | (b[pc + 3] << 8));
        if (op == 18) {
            pc -= le32(b, pc + 2);
            continue;
        }
        pc += len;
    }
    return cells;
}

// Every act a built stage starts is drawn for real: it shows at least one cell, each cell has a picture, and
// none is the placeholder mark.
void checkStageActs(const StageActs& stage, const Bytes& act, const Bytes& chr) {
    const std::uint32_t count = le32(act, 12);
    const int cellCount = cellCountOf(chr);
    for (int a : stage.acts) {
        std::string name = "act " + std::to_string(a) + " of stage " + std::to_string(stage.stage);
        if (static_cast<std::uint32_t>(a) >= count) {
            report(stage.actEntry, name + " is missing");
            continue;
        }
        std::set<int> cells = cellsShown(act, static_cast<std::uint32_t>(a));
        cells.erase(0);
        if (cells.empty()) report(stage.actEntry, name + " shows nothing");
        for (int c : cells) {
            if (c == 1) report(stage.actEntry, name + " still shows the placeholder mark");
            else if (c >= cellCount || cellWidth(chr, c) <= 0)
                report(stage.actEntry, name + " shows cell " + std::to_string(c) + ", which has no picture");
        }
    }
}

int cellCountOf(const Bytes& b) {
    if (b.size() < 16 || std::memcmp(b.data(), "VLNRCHR", 8) != 0) return -1;
    return static_cast<int>((b.size() - 16) / 48);
}

void checkMap(int entry, const Bytes& b) {
    if (b.size() < 4) return report(entry, "map too short");
    int n = le16s(b, 0), basis = le16s(b, 2);
    if (n < 1 || 4 + 4ull * n > b.size()) return report(entry, "bad layer count");
    for (int i = 0; i < n; ++i) {
        std::size_t at = le32(b, 4 + 4 * i);
        if (at + 24 > b.size()) return report(entry, "layer record past the data");
        std::size_t w = b[at + 4] | (b[at + 5] << 8), h = b[at + 6] | (b[at + 7] << 8);
        std::size_t tiles = b[at] == 0 ? 32 * 32 : w * h;
        if (at + 24 + 2 * tiles > b.size()) return report(entry, "layer tiles past the data");
        if (i == basis && b[at] != 1) return report(entry, "basis layer is not a free map");
    }
    if (basis < 0 || basis >= n) report(entry, "basis layer out of range");
}

void checkEvents(int entry, const Bytes& b) {
    std::size_t at = 0;
    while (at < b.size()) {
        if (at + 2 > b.size()) return report(entry, "record cut short");
        int len = static_cast<signed char>(b[at + 1]);
        if (len < 2 || at + static_cast<std::size_t>(len) > b.size()) return report(entry, "bad record length");
        at += static_cast<std::size_t>(len);
    }
}

void checkMessage(int entry, const Bytes& b) {
    if (b.size() < 2 || b[b.size() - 2] != 0 || b[b.size() - 1] != 0) report(entry, "message does not end");
}

// A click is a jump at the seam far larger than the sound's own sample-to-sample curvature around it.
void checkSeam(int entry, const datakit::Pcm& pcm, int loopMs) {
    const long n = static_cast<long>(pcm.frames());
    const long loop = std::lround(loopMs * (pcm.rate / 1000.0));
    if (loop + pcm.rate / 2 > n) return report(entry, "loop position lies at or past the end");
    for (int c = 0; c < pcm.channels; ++c) {
        auto x = [&](long i) { return pcm.samples[static_cast<std::size_t>(i * pcm.channels + c)]; };
        double localMax = 0;
        for (long i = n - 2048; i < n; ++i) localMax = std::fmax(localMax, std::fabs(x(i) - 2 * x(i - 1) + x(i - 2)));
        for (long i = loop + 2; i < loop + 2048; ++i) localMax = std::fmax(localMax, std::fabs(x(i) - 2 * x(i - 1) + x(i - 2)));
        double seam = std::fabs(x(loop) - 2 * x(n - 1) + x(n - 2));
        if (seam > 2.0 * localMax + 0.01) {
            char msg[160];
            std::snprintf(msg, sizeof msg, "loop seam clicks (curvature %.4f, around it at most %.4f)", seam, localMax);
            report(entry, msg);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velnor-datacheck MANIFEST BUILT_FOLDER\n");
        return 2;
    }
    auto manifest = datakit::readManifest(argv[1]);
    std::map<int, const datakit::ManifestEntry*> byNumber;
    std::map<int, Bytes> bytes;
    for (const auto& e : manifest) {
        byNumber[e.number] = &e;
        std::string path = std::string(argv[2]) + "/" + datakit::builtPath(e);
        if (!std::filesystem::exists(path)) {
            report(e.number, "not built (" + path + ")");
            continue;
        }
        bytes[e.number] = datakit::readBytes(path);
    }
    auto need = [&](int entry, const std::set<std::string>& kinds, const std::string& what) -> const Bytes* {
        auto it = byNumber.find(entry);
        if (it == byNumber.end()) {
            report(entry, "missing (" + what + ")");
            return nullptr;
        }
        if (!kinds.count(it->second->kind)) {
            report(entry, "is " + it->second->kind + ", but " + what + " needs another kind");
            return nullptr;
        }
        auto b = bytes.find(entry);
        return b == bytes.end() ? nullptr : &b->second;
    };

    // Decode every entry by its kind.
    for (const auto& [number, b] : bytes) {
        const std::string& kind = byNumber[number]->kind;
        if (kind == "png") {
            int w, h;
            if (!datakit::decodePng(b, w, h)) report(number, "not a readable PNG");
        } else if (kind == "sfx" || kind == "voice" || kind == "music") {
            datakit::Pcm pcm;
            if (!datakit::decodeSound(b, pcm) || pcm.frames() == 0) report(number, "not a readable WAV or Ogg Vorbis");
        } else if (kind == "chr") {
            if (cellCountOf(b) < 1 || (b.size() - 16) % 48) report(number, "not character data");
        } else if (kind == "act") {
            checkActs(number, b, -1);
        } else if (kind == "map") {
            checkMap(number, b);
        } else if (kind == "hdt") {
            if (b.size() != 2048) report(number, "terrain table HDT must be 2048 bytes");
        } else if (kind == "hpi") {
            if (b.size() < 2 || b.size() % 2) report(number, "terrain table HPI must be 16-bit masks");
        } else if (kind == "tileanim") {
            if (b.size() < 4 || static_cast<signed char>(b[0]) < 0 || b.size() != 4u + b[0] + 1024u)
                report(number, "tile animation has the wrong size");
        } else if (kind == "events") {
            checkEvents(number, b);
        } else if (kind == "message") {
            checkMessage(number, b);
        } else if (kind == "demo") {
            Bytes rec;
            if (!stagec::decodeContainer(b, rec) || rec.size() < 124 || rec.size() != 124 + 28ull * le32(rec, 120))
                report(number, "not a readable recording");
        }
    }

    // Every entry the game's tables name.
    for (std::size_t s = 0; s < kGraphicsSets.size(); ++s) {
        const auto& g = kGraphicsSets[s];
        std::string what = "graphics set " + std::to_string(s);
        const Bytes* chr = need(g.chr, {"chr"}, what);
        const Bytes* act = need(g.act, {"act"}, what);
        if (chr && act) checkActs(g.act, *act, cellCountOf(*chr));
        // The game addresses cells and acts without a bounds check: every set holds the whole ranges in use.
        if (chr && cellCountOf(*chr) < kMinCells) report(g.chr, "holds fewer than " + std::to_string(kMinCells) + " cells");
        if (act && (act->size() < 16 || le32(*act, 12) < kMinActs))
            report(g.act, "holds fewer than " + std::to_string(kMinActs) + " acts");
        if (chr && s >= 1 && s <= 5 && cellCountOf(*chr) > kGaugeLastCell)
            for (int c = kGaugeFirstCell; c <= kGaugeLastCell; ++c)
                if (cellWidth(*chr, c) <= 0) {
                    report(g.chr, "gauge cell " + std::to_string(c) + " has no picture");
                    break;
                }
        for (const StageActs& stage : kStageActs)
            if (static_cast<int>(s) == stage.stage && chr && act) checkStageActs(stage, *act, *chr);
        if (g.tileAnim >= 0) need(g.tileAnim, {"tileanim"}, what);
        for (int t : g.textures)
            if (t) need(t, {"png"}, what);
    }
    for (int stage = 0; stage < 5; ++stage) {
        std::string what = "stage " + std::to_string(stage + 1);
        need(42 + stage, {"demo"}, what + " demo");
        need(47 + stage, {"message"}, what + " conversation");
        need(54 + stage, {"events"}, what + " script");
        const Bytes* map = need(64 + stage, {"map"}, what + " map");
        const Bytes* hpi = need(69 + stage, {"hpi"}, what + " terrain");
        const Bytes* hdt = need(74 + stage, {"hdt"}, what + " terrain");
        if (hpi && hdt)
            for (unsigned char p : *hdt)
                if (2u * p + 2 > hpi->size()) report(74 + stage, "names terrain pattern " + std::to_string(p) + " that HPI lacks");
        (void)map;
    }
    // The built stages stand on real data only: their script, demo, map, terrain, tile animation, tile banks,
    // sheets and tracks are no stand-ins.
    for (const auto& [stage, entries] : kBuiltStageEntries)
        for (int e : entries)
            for (const auto& m : manifest)
                if (m.number == e && m.placeholder)
                    report(e, "stage " + std::to_string(stage) + " needs it, and it is still a placeholder");
    need(52, {"message"}, "ending script");
    need(53, {"message"}, "tutorial script");
    for (int e : kSoundEffects) need(e, {"sfx", "voice"}, "sound effect sets");
    for (int e : kVoices) need(e, {"voice"}, "voice table");
    for (std::size_t t = 0; t < kTracks.size(); ++t) {
        const Bytes* b = need(kTracks[t].entry, {"music"}, "music track " + std::to_string(t));
        datakit::Pcm pcm;
        if (b && kTracks[t].loopMs >= 0 && datakit::decodeSound(*b, pcm)) checkSeam(kTracks[t].entry, pcm, kTracks[t].loopMs);
    }
    if (errors) {
        std::fprintf(stderr, "data checks: %d problem(s)\n", errors);
        return 1;
    }
    int placeholders = 0;
    for (const auto& e : manifest) placeholders += e.placeholder;
    std::printf("data checks passed: %zu entries, %d real, %d placeholders\n", manifest.size(),
                static_cast<int>(manifest.size()) - placeholders, placeholders);
    return 0;
}
