// The enemy tables and what fills the record from outside: a gun row loads the emitter fields it names and no
// other byte of the record; the stage compiler's named parameter fields land where the behaviours' param
// structs read them; every type and shot kind finds its own row; and every enemy type a stage script names has
// a behaviour.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "play/event_sequencer.hpp"
#include "play/play_fixture.hpp"
#include "stage/stage_commands.hpp"
#include "support/test_support.hpp"
#include "world/enemy_params.hpp"
#include "world/enemy_work.hpp"

namespace {

using enemy::gmEnemyWork;

// ---- loadGun ----

constexpr std::uint8_t kFill = 0xA5;

// A half-open byte range, offset up to offset + size, counted from the start of the record.
struct FieldBytes {
    std::size_t offset, size;
};

// The record's bytes as an array, to see which of them a call changed.
std::array<std::uint8_t, sizeof(gmEnemyWork)> bytesOf(const gmEnemyWork& e) {
    std::array<std::uint8_t, sizeof(gmEnemyWork)> out{};
    // Copying the raw bytes takes in the padding between members too, so a stray write there shows
    // as well as one into a field.
    std::memcpy(out.data(), &e, sizeof e);
    return out;
}

// Where a field of e lies in the record.
template <typename T>
FieldBytes fieldOf(const gmEnemyWork& e, T gmEnemyWork::*member) {
    // The offset is the distance between two addresses in the same object. It works from a pointer
    // to member, so callers can pass the field itself and its size comes from T.
    const auto* base = reinterpret_cast<const std::uint8_t*>(&e);
    const auto* at = reinterpret_cast<const std::uint8_t*>(&(e.*member));
    return {static_cast<std::size_t>(at - base), sizeof(T)};
}

// Checks loadGun in two directions for each gun: the named fields must hold the gun's values, and
// all bytes outside those fields must be as they were before the call.
TEST(LoadGun, SetsTheEmitterFieldsItNamesAndNoOtherByteOfTheRecord) {
    struct Case {
        const char* what;
        enemy::Gun gun;
    };
    // The two guns differ in whether they set an angle, which picks the branch further down.
    // Fields left out of the second take Gun's defaults, and the checks compare with c.gun itself,
    // so those defaults are not repeated here.
    const Case cases[] = {
        {"a gun with its own angle",
         {.kind = 7,
          .count = 5,
          .flags = enemy::sfFan | enemy::sfBursts,
          .spread = 0.25f,
          .interval = enemy::randomInterval(10, 20),
          .firstTimer = 33,
          .chance = 64,
          .angle = 1.5f,
          .burstPeriod = 40,
          .burstPause = 12}},
        {"an aimed gun, which keeps the angle it has",
         {.kind = 3, .count = 2, .flags = enemy::sfAimAlways, .spread = 8, .interval = 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gmEnemyWork e;
        // The fill is not zero, so a field that loadGun should clear but skips still holds 0xA5
        // bytes and fails its check for 0. It also gives the untouched bytes a known value.
        std::memset(&e, kFill, sizeof e);
        const auto before = bytesOf(e);
        enemy::loadGun(&e, c.gun);

        EXPECT_EQ(e.shotKind, c.gun.kind);
        EXPECT_EQ(e.shotCount, c.gun.count);
        EXPECT_EQ(e.shotFlags, c.gun.flags);
        EXPECT_EQ(e.shotSpread, c.gun.spread);
        EXPECT_EQ(e.shotInterval, c.gun.interval);
        EXPECT_EQ(e.shotTimer, c.gun.firstTimer);
        EXPECT_EQ(e.shotChance, c.gun.chance);
        // Gun's rows here name no angle offset, yet the record's must come out as 0. With the fill
        // in place beforehand, that proves loadGun writes it.
        EXPECT_EQ(e.shotAngleOffset, 0.0f);
        EXPECT_EQ(e.burstPeriod, c.gun.burstPeriod);
        EXPECT_EQ(e.burstPause, c.gun.burstPause);
        EXPECT_EQ(e.burstTimer, 0);  // the first burst starts at the next volley

        // These fields may change whatever the gun. The list goes with the checks above: if
        // loadGun starts to set another field, it needs an entry here, or the byte comparison
        // below reports it.
        std::vector<FieldBytes> written = {
            fieldOf(e, &gmEnemyWork::shotKind),     fieldOf(e, &gmEnemyWork::shotCount),
            fieldOf(e, &gmEnemyWork::shotFlags),    fieldOf(e, &gmEnemyWork::shotSpread),
            fieldOf(e, &gmEnemyWork::shotInterval), fieldOf(e, &gmEnemyWork::shotTimer),
            fieldOf(e, &gmEnemyWork::shotChance),   fieldOf(e, &gmEnemyWork::shotAngleOffset),
            fieldOf(e, &gmEnemyWork::burstPeriod),  fieldOf(e, &gmEnemyWork::burstPause),
            fieldOf(e, &gmEnemyWork::burstTimer),
        };
        // Only a gun that carries an angle may touch shotAngle. For the aimed gun the field stays
        // out of the list, so its bytes must still be the fill.
        if (c.gun.angle) {
            EXPECT_EQ(e.shotAngle, *c.gun.angle);
            written.push_back(fieldOf(e, &gmEnemyWork::shotAngle));
        }
        // The ranges are spread into single byte indexes, so a field at offset 8 of size 4 allows
        // 8, 9, 10 and 11. Padding beside a field is not allowed to change.
        std::set<std::size_t> mayChange;
        for (const FieldBytes& f : written)
            for (std::size_t i = 0; i < f.size; ++i) mayChange.insert(f.offset + i);
        const auto after = bytesOf(e);
        for (std::size_t i = 0; i < after.size(); ++i)
            if (!mayChange.count(i)) {
                EXPECT_EQ(after[i], before[i]) << "byte " << i << " of the record changed";
            }
    }
}

// ---- named stage parameters ----

class NamedStageParams : public ::testing::Test {
protected:
    // The fixture's members are already built when this runs. The play mode lives in a global, so
    // it is set here rather than taken as an earlier test left it.
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        play::gmPlayState.playMode = play::kPlayNormal;
    }
    // The event script is not part of the fixture and would outlast it, so an empty one replaces
    // it. GoogleTest runs this even after a failed ASSERT.
    void TearDown() override { stage::setEventScript({}); }

    // Compiles one enemy line with the real stage compiler, runs it, and returns the record of the enemy made.
    gmEnemyWork* spawn(const std::string& line) {
        const play_fixture::Bytes script = testing_support::runDataTool(VELNOR_STAGEC, "events", line + "\n");
        if (script.empty()) return nullptr;
        // The cases share one tree, so the enemies of earlier lines may still be in it. The line
        // must add exactly one child, which is then the last in the list; any other change in the
        // count gives null.
        const std::size_t before = tree.main->children.size();
        stage::setEventScript(script);
        stage::runEventScript(nullptr);
        if (tree.main->children.size() != before + 1) return nullptr;
        // The record belongs to a task held by the tree, so the pointer is borrowed and good only
        // while that task exists. No frame is run in between, so the parameters are read before
        // the enemy has had an update from the tree.
        return enemy::enemyOf(play::objOf(tree.main->children.back().get()));
    }

    // Members are destroyed in reverse order, so the tree goes before the scratch directory.
    testing_support::ScratchDir scratch;
    play_fixture::PlayTree tree;
};

TEST_F(NamedStageParams, EachFieldLandsWhereTheBehaviourReadsIt) {
    struct Case {
        const char* line;
        // A lambda without captures converts to this plain function pointer. Each one picks the
        // parameter struct for its own enemy type, as the record itself does not tell paramsAs
        // which layout to use.
        void (*check)(gmEnemyWork* e);
    };
    const Case cases[] = {
        {"enemy 10 at 300 200 param variant=1",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::GroundTurretParams>(e).variant, 1); }},
        {"enemy 12 at 300 200 param speed=-4.5 variant=2",
         [](gmEnemyWork* e) {
             const auto& p = enemy::paramsAs<enemy::BrakingFlyerParams>(e);
             EXPECT_EQ(p.variant, 2);
             EXPECT_EQ(p.speed, -4.5f);
         }},
        {"enemy 103 at 300 200 param n=20",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::RoadSpawnerParams>(e).n, 20); }},
        {"enemy 11 at 300 200 param variant=3",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::SpoutParams>(e).variant, 3); }},
        {"enemy 20 at 300 200 param speed=0.55",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::DiverParams>(e).speed, 0.55f); }},
        {"enemy 23 at 300 200 param frames=75 heading=-0.25 speed=2.5",
         [](gmEnemyWork* e) {
             // The script's name for a field need not be the struct's: frames lands in
             // flightFrames here, and in creepFrames for type 90.
             const auto& p = enemy::paramsAs<enemy::LotusPodParams>(e);
             EXPECT_EQ(p.speed, 2.5f);
             EXPECT_EQ(p.heading, -0.25f);
             EXPECT_EQ(p.flightFrames, 75);
         }},
        {"enemy 34 screen 700 200 param vx=-3 vy=0.5 angle=0.9",
         [](gmEnemyWork* e) {
             const auto& p = enemy::paramsAs<enemy::StraightRunnerParams>(e);
             EXPECT_EQ(p.vx, -3.0f);
             EXPECT_EQ(p.vy, 0.5f);
             // 0.9 has no exact binary form, so the exact comparison asks that the stage compiler
             // round the text to the same float as the literal 0.9f.
             EXPECT_EQ(p.angle, 0.9f);
         }},
        {"enemy 37 screen 700 200 param vx=-3 vy=1.5 accel1=0.05 accel2=-0.01 leg1=60 leg2=120 leg3=40 leg4=300",
         [](gmEnemyWork* e) {
             // All eight values differ, so two fields swapped or shifted by one cannot pass
             // unnoticed.
             const auto& p = enemy::paramsAs<enemy::ScriptedMoverParams>(e);
             EXPECT_EQ(p.vx, -3.0f);
             EXPECT_EQ(p.vy, 1.5f);
             EXPECT_EQ(p.accel1, 0.05f);
             EXPECT_EQ(p.accel2, -0.01f);
             EXPECT_EQ(p.leg1, 60);
             EXPECT_EQ(p.leg2, 120);
             EXPECT_EQ(p.leg3, 40);
             EXPECT_EQ(p.leg4, 300);
         }},
        {"enemy 97 screen 320 240 param phase=1.5",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::CirclerParams>(e).phase, 1.5f); }},
        // Stage 3: the descender's and dropper's height, the weavers' direction and the darting weaver's creep.
        {"enemy 39 screen 500 -40 param height=180",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::DescenderParams>(e).height, 180.0f); }},
        {"enemy 40 screen 450 -40 param height=260.5",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::DropperParams>(e).height, 260.5f); }},
        {"enemy 88 screen -40 200 param right=1",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::WeaverParams>(e).right, 1); }},
        {"enemy 90 screen 700 200 param frames=45 right=1",
         [](gmEnemyWork* e) {
             const auto& p = enemy::paramsAs<enemy::DartingWeaverParams>(e);
             EXPECT_EQ(p.creepFrames, 45);
             EXPECT_EQ(p.right, 1);
         }},
        // Stage 4 (first sheet): the sky runner's and gunship runner's flights, the heavy spinner's way round and
        // the column leader's surge.
        {"enemy 63 screen 700 100 param vx=-4 vy=1.5 ax1=0.01 ay1=-0.02 ax2=-0.05 ay2=0.03 frames=90",
         [](gmEnemyWork* e) {
             const auto& p = enemy::paramsAs<enemy::SkyRunnerParams>(e);
             EXPECT_EQ(p.vx, -4.0f);
             EXPECT_EQ(p.vy, 1.5f);
             EXPECT_EQ(p.ax1, 0.01f);
             EXPECT_EQ(p.ay1, -0.02f);
             EXPECT_EQ(p.ax2, -0.05f);
             EXPECT_EQ(p.ay2, 0.03f);
             EXPECT_EQ(p.frames, 90);
         }},
        {"enemy 64 screen 700 300 param vx=-3 vy=-0.5 frames=40",
         [](gmEnemyWork* e) {
             const auto& p = enemy::paramsAs<enemy::GunshipRunnerParams>(e);
             EXPECT_EQ(p.vx, -3.0f);
             EXPECT_EQ(p.vy, -0.5f);
             EXPECT_EQ(p.frames, 40);
         }},
        {"enemy 65 screen 700 240 param variant=1",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::HeavySpinnerParams>(e).variant, 1); }},
        {"enemy 73 screen 500 -300 param surge=1.25",
         [](gmEnemyWork* e) { EXPECT_EQ(enemy::paramsAs<enemy::ColumnLeaderParams>(e).surge, 1.25f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gmEnemyWork* e = spawn(c.line);
        // The check reads through the pointer, so a null must stop the test here. The cases after
        // it are then not run, and the trace names the line that failed.
        ASSERT_NE(e, nullptr) << "the line did not compile or made no enemy";
        c.check(e);
    }
}

// ---- the tables ----

TEST(EnemyTables, EveryTypeAndShotKindFindsItsOwnRow) {
    for (std::int32_t type = 0; type < enemy::kEnemyTypeCount; ++type) {
        const enemy::EnemyTypeRow* r = enemy::gmEnemyData{}.row(type);
        ASSERT_NE(r, nullptr) << type;
        // A row that is merely present is not enough: a table with a row missing or out of order
        // would hand back another type's data, and this comparison shows it.
        EXPECT_EQ(r->type, type);
    }
    for (std::int32_t kind = 0; kind < enemy::kShotKindCount; ++kind) {
        const enemy::ShotKindRow* r = enemy::gmEneShotData{}.row(kind);
        ASSERT_NE(r, nullptr) << kind;
        EXPECT_EQ(r->kind, kind);
    }
    // The valid indexes run from 0 to the count minus 1, so the values just outside at both ends
    // must give null rather than a neighbouring row.
    EXPECT_EQ(enemy::gmEnemyData{}.row(-1), nullptr);
    EXPECT_EQ(enemy::gmEnemyData{}.row(enemy::kEnemyTypeCount), nullptr);
    EXPECT_EQ(enemy::gmEneShotData{}.row(-1), nullptr);
    EXPECT_EQ(enemy::gmEneShotData{}.row(enemy::kShotKindCount), nullptr);
}

// The enemy types named by a compiled stage script, in script order.
std::vector<std::int32_t> enemyTypesOf(const play_fixture::Bytes& script) {
    std::vector<std::int32_t> types;
    std::size_t pos = 0;
    // A record starts with a command byte and a length byte, and both must lie inside the script
    // before they are read. An empty script gives an empty list.
    while (pos + 2 <= script.size()) {
        const auto length = static_cast<std::int8_t>(script[pos + 1]);
        // The length counts the whole record, these two bytes included. A 0 would keep the walk at
        // the same place for ever, and a negative one would become a huge step once cast to
        // size_t. ADD_FAILURE does not leave the function, hence the break.
        if (length < 2) {
            ADD_FAILURE() << "a record of length " << int{length} << " at " << pos;
            break;
        }
        for (const stage::StageCommandRow& row : stage::kStageCommands) {
            // Both sides are compared as unsigned bytes, so a command value above 127 still
            // matches.
            if (!row.enemyParams || static_cast<std::uint8_t>(row.command) != script[pos]) continue;
            std::int16_t type = 0;
            // The operand's place is counted from the start of its record and may be unaligned for
            // a 16-bit read, so the bytes are copied out.
            std::memcpy(&type, script.data() + pos + row.operands[stage::kEnemyType].at, sizeof type);
            types.push_back(type);
        }
        pos += static_cast<std::size_t>(length);
    }
    return types;
}

TEST(EnemyTables, EveryTypeAStageScriptNamesHasABehaviour) {
    // These stand still by design: they take hits and die (the later stages' stand-in boss is type 15).
    const std::set<std::int32_t> standStill = {0, 15, 16, 17};
    testing_support::ScratchDir scratch;
    for (int stage = 1; stage <= 5; ++stage) {
        const std::string path = std::string(VELNOR_SOURCE_DIR) + "/data/stage" + std::to_string(stage) + "/events.evt";
        SCOPED_TRACE(path);
        const play_fixture::Bytes script =
            testing_support::runDataTool(VELNOR_STAGEC, "events", testing_support::readText(path));
        ASSERT_FALSE(script.empty()) << "the script did not compile";
        const std::vector<std::int32_t> types = enemyTypesOf(script);
        // Without this, a script that yields no types would pass, as the loop below would have
        // nothing to check.
        EXPECT_FALSE(types.empty()) << "the script places no enemy";
        for (std::int32_t type : types) {
            // EXPECT lets the loop go on, so one run reports all the missing types of a stage. A
            // type placed several times is reported each time.
            EXPECT_TRUE(enemy::typeHasBehaviour(type) || standStill.count(type))
                << "type " << type << " is placed but has no behaviour";
        }
    }
}

}  // namespace
