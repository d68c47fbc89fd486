// Stage 4's fleet leaves its enemies the room they need: a long flat deck with open sky above it for the tower
// whose blocks fall and stack on it, long stretches of open sky for the large craft and the winged machine, and
// decks whose railings do not stop the player's shots or the falling blocks 8 pixels early.
// The script starts the heroine in the open, stands its deck guns on decks and floats the battleship where the
// option can drag it back past its sinking line; the winged machine, not the stand-in boss, ends the stage. A
// change of the map or of the script that takes that room away fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "stage/scroll.hpp"
#include "stage/stage_commands.hpp"
#include "support/test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kTop = 32, kBottom = 512;  // the world rows the screen shows at the stage's scroll height
constexpr int kTile = 32;

std::string source(const std::string& name) {
    return testing_support::readText(std::string(VELNOR_SOURCE_DIR) + "/data/stage4/" + name);
}

float f32(const Bytes& b, std::size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

std::int16_t s16(const Bytes& b, std::size_t at) {
    std::int16_t v = 0;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

class Stage4World : public testing::Test {
protected:
    void SetUp() override {
        testing_support::ScratchDir scratch;
        const std::string terrain = source("terrain.txt");
        ASSERT_TRUE(map.assign(testing_support::runDataTool(VELNOR_STAGEC, "map", source("layers.map")),
                               testing_support::runDataTool(VELNOR_STAGEC, "hpi", terrain),
                               testing_support::runDataTool(VELNOR_STAGEC, "hdt", terrain)));
        script = testing_support::runDataTool(VELNOR_STAGEC, "events", source("events.evt"));
        ASSERT_FALSE(script.empty()) << "the script did not compile";
    }

public:  // the rooms' tests below read the map through these
    bool solid(int x, int y) const { return map.terrainAt(static_cast<float>(x), static_cast<float>(y)); }
    // The first solid row below y at x, or kBottom when the column is open down to the screen's bottom.
    int floorBelow(int x, int y) const {
        for (int v = y; v < kBottom; ++v)
            if (solid(x, v)) return v;
        return kBottom;
    }
    bool columnOpen(int x) const {
        for (int y = kTop; y < kBottom; y += 4)
            if (solid(x, y)) return false;
        return true;
    }
    // The longest run of map columns (sampled every 8 pixels) for which `ok` holds.
    template <class F>
    int longestRun(F ok) const {
        int best = 0, run = 0;
        for (int x = 0; x < static_cast<int>(map.widthPixels); x += 8) {
            run = ok(x) ? run + 8 : 0;
            best = std::max(best, run);
        }
        return best;
    }
    // The first record of a command, or nullptr.
    const std::uint8_t* firstRecord(std::string_view name) const {
        const stage::StageCommandRow* row = stage::findStageCommand(name);
        if (!row) return nullptr;
        for (std::size_t pos = 0; pos + 2 <= script.size();) {
            const auto length = static_cast<std::size_t>(static_cast<std::int8_t>(script[pos + 1]));
            if (length < 2 || pos + length > script.size()) return nullptr;
            if (script[pos] == static_cast<std::uint8_t>(row->command)) return script.data() + pos;
            pos += length;
        }
        return nullptr;
    }

    struct Placed {
        int type, x, y;
    };
    // Every enemy the script places with the given command ("enemy at": world pixels; "enemy screen").
    std::vector<Placed> placed(std::string_view name) const {
        std::vector<Placed> out;
        const stage::StageCommandRow* row = stage::findStageCommand(name);
        if (!row) return out;
        for (std::size_t pos = 0; pos + 2 <= script.size();) {
            const auto length = static_cast<std::size_t>(static_cast<std::int8_t>(script[pos + 1]));
            if (length < 2 || pos + length > script.size()) break;
            if (script[pos] == static_cast<std::uint8_t>(row->command)) {
                const Bytes r(script.begin() + static_cast<long>(pos), script.begin() + static_cast<long>(pos + length));
                out.push_back({s16(r, row->operands[stage::kEnemyType].at), s16(r, row->operands[stage::kEnemyX].at),
                               s16(r, row->operands[stage::kEnemyY].at)});
            }
            pos += length;
        }
        return out;
    }

    stage::gmScroll map;
    Bytes script;
};

TEST_F(Stage4World, TheFleetLeavesRoomForTheStagesEnemies) {
    EXPECT_GE(map.widthPixels, 512.0f * kTile) << "the fleet is shorter than four minutes of scroll";
    struct Room {
        const char* what;
        int atLeast;  // pixels
        bool (*fits)(const Stage4World&, int x);
    };
    const Room rooms[] = {
        // The tower's five blocks of 64 land where (x + 28, y + 32) meets a deck, not above screen y 384
        // (world 416), and stack up from there: a flat deck below world y 416 with 320 pixels of sky over it.
        {"a flat deck for the tower", 640,
         [](const Stage4World& w, int x) {
             const int deck = w.floorBelow(x, kTop);
             return deck >= 416 && deck < kBottom && deck == w.floorBelow(x + 56, kTop) && deck - kTop >= 320;
         }},
        // The large craft and the winged machine cross open sky (the battleship floats over the sloop, where the
        // option can drag it back past its sinking line).
        {"open sky from top to bottom", 1280, [](const Stage4World& w, int x) { return w.columnOpen(x); }},
    };
    for (const Room& r : rooms) EXPECT_GE(longestRun([&](int x) { return r.fits(*this, x); }), r.atLeast) << r.what;
}

TEST_F(Stage4World, DecksAreFreeAlongTheirRailings) {
    // Wherever a deck's surface lies (solid with open sky 16 pixels above), the 8 pixels above it are open: the
    // railing is drawn there but stops nothing, so a deck's solid line lies 8 pixels into its tile.
    int decks = 0;
    for (int x = 4; x < static_cast<int>(map.widthPixels); x += 32) {
        for (int y = kTop + 16; y < kBottom; ++y) {
            if (!solid(x, y) || solid(x, y - 1) || solid(x, y - 16)) continue;
            ++decks;
            EXPECT_EQ(y % kTile, 8) << "a deck surface at " << x << ", " << y << " is not 8 pixels into its tile";
            break;
        }
    }
    EXPECT_GT(decks, 100) << "the fleet has hardly any decks";
}

TEST_F(Stage4World, TheHeroineStartsInTheOpen) {
    const std::uint8_t* playerAt = firstRecord("playerat");
    ASSERT_NE(playerAt, nullptr);
    const Bytes p(playerAt, playerAt + 10);
    const float px = f32(p, 2), py = f32(p, 6);
    for (int dy = -24; dy <= 24; dy += 8)
        for (int dx = -32; dx <= 32; dx += 8)
            EXPECT_FALSE(solid(static_cast<int>(px) + dx, static_cast<int>(py) + dy)) << dx << ", " << dy;
}

TEST_F(Stage4World, DeckGunsStandOnDecksAndTheBattleshipCanBeDraggedPastItsSinkingLine) {
    const std::vector<Placed> inWorld = placed("enemy at"), onScreen = placed("enemy screen");
    auto count = [](const std::vector<Placed>& v, int type) {
        return std::count_if(v.begin(), v.end(), [&](const Placed& e) { return e.type == type; });
    };
    // The stage shows each of them more than once; a script that lost them would pass the checks below.
    for (int type : {76, 77}) EXPECT_GE(count(inWorld, type), 3) << "type " << type;
    EXPECT_EQ(count(inWorld, 85), 1) << "one battleship";
    for (const Placed& e : inWorld) {
        SCOPED_TRACE("type " + std::to_string(e.type) + " at " + std::to_string(e.x) + ", " + std::to_string(e.y));
        switch (e.type) {
            case 76:    // its base plate ends 17 pixels below its position, on the deck's solid line
            case 77: {  // its ring of 16 rests on the deck
                const int foot = e.type == 76 ? 17 : 16;
                for (int dx : {-12, 0, 12}) {
                    for (int y = e.y - 12; y < e.y + foot; ++y)
                        EXPECT_FALSE(solid(e.x + dx, y)) << "buried at " << dx << ", " << y;
                    EXPECT_TRUE(solid(e.x + dx, e.y + foot) || solid(e.x + dx, e.y + foot + 1))
                        << "no deck under it at " << dx;
                }
                break;
            }
            case 85:
                // The option drags it at most a tenth of a pixel a frame, and the script waits 2200 frames.
                EXPECT_GT(e.x, 3625) << "it would sink at once";
                EXPECT_LE(e.x, 3625 + 200) << "it cannot be dragged back past world x 3625 in time";
                break;
            default:
                break;
        }
    }
    EXPECT_EQ(count(onScreen, 15), 0) << "the stand-in boss is still in the script";
    EXPECT_EQ(count(onScreen, 69), 1) << "the winged machine comes once";
}

}  // namespace
