// The 122 enemy types and createEnemy. Types whose behaviour is not written yet have an empty init: such an
// enemy stands where it was put, takes hits and dies.
#include "enemy/enemy_create.hpp"

#include <array>
#include <vector>

#include "core/log.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_update.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// The type table, one row per type in type order.
constexpr EnemyTypeRow kTypeRows[] = {
    {.type = 0, .deathKind = 0, .priority = 0x0000, .z = 0, .drainRate = 0},
    {.type = 1, .life = 10000, .score = 1000, .act = 1064, .init = initBeacon},
    {.type = 2, .life = 1000, .score = 2000, .act = 1042, .init = initSpinner},
    {.type = 3, .life = 479, .score = 2000, .act = 1049, .init = initLeaper},
    {.type = 4,
     .life = 20000,
     .score = 300000,
     .deathKind = 2,
     .attr = eaStriker | eaTarget | eaBoss | eaBigBlast,
     .act = 1036,
     .init = initSerpent},
    {.type = 5, .life = 40000, .deathKind = 2, .attr = eaStriker | eaTarget | eaChild, .priority = 0x2001, .act = 1037},
    {.type = 6, .life = 400, .score = 1000, .act = 1053, .init = initChaser},
    {.type = 7, .life = 12000, .score = 80000, .z = 0.501f, .shotOffsetY = -12, .init = initAirship},
    {.type = 8, .life = 3000, .score = 4000, .z = 0.5f, .act = 1057, .init = initGunboat},
    {.type = 9, .life = 191, .score = 1000, .act = 1042, .init = initDragonfly},
    {.type = 10, .life = 95, .score = 600, .init = initGroundTurret},
    {.type = 11, .life = kLifeMax, .score = 3000, .attr = eaStriker | eaTarget | eaInvincible, .init = initSpout},
    {.type = 12, .life = 1000, .score = 5000, .init = initBrakingFlyer},
    {.type = 13, .life = 1200, .score = 4000, .act = 1052, .init = initWaveFlyer},
    {.type = 14, .life = 400, .score = 2000, .act = 1053, .init = initHopper},
    {.type = 15,
     .life = 24000,
     .score = 500000,
     .deathKind = 3,
     .attr = eaStriker | eaTarget | eaBoss | eaBigBlast,
     .act = 1036},
    {.type = 16, .act = 1038},
    {.type = 17, .attr = 0, .act = 1037},
    {.type = 18, .life = 4000, .score = 5000, .z = 0.5f, .act = 1064, .shotOffsetY = -40, .init = initGroundGun},
    {.type = 19, .life = 400, .score = 1000, .z = 0.5f, .act = 1066, .shotOffsetY = -12, .init = initHillTurret},
    {.type = 20, .life = 400, .score = 800, .z = 0.5f, .act = 1069, .init = initHeron},
    {.type = 21, .life = 239, .score = 500, .z = 0.35099998f, .act = 1070, .init = initDrifter},
    {.type = 22, .life = 6000, .score = 5000, .act = 1073, .init = initCarrier},
    {.type = 23, .life = 300, .score = 3000, .act = 1074, .init = initLotusPod},
    {.type = 24, .life = 2000, .score = 3000, .z = 0.501f, .act = 1068, .init = initCruiser},
    {.type = 25, .life = 400, .score = 800, .z = 0.5f, .act = 1069, .init = initCruiserHeron},
    {.type = 26,
     .life = 54000,
     .score = 1000000,
     .deathKind = 5,
     .attr = eaStriker | eaTarget | eaBoss | eaBigBlast,
     .act = 1037,
     .init = initFortress},
    {.type = 27, .life = 40000, .deathKind = 4, .attr = eaStriker | eaTarget | eaChild | eaChildScores, .act = 1041},
    {.type = 28,
     .life = 40000,
     .deathKind = 4,
     .attr = eaStriker | eaTarget | eaChild | eaChildScores,
     .z = 0.319f,
     .act = 1038,
     .shotOffsetX = -10},
    {.type = 29,
     .life = 40000,
     .deathKind = 4,
     .attr = eaStriker | eaTarget | eaChild | eaChildScores,
     .z = 0.318f,
     .act = 1042},
    {.type = 30,
     .life = 40000,
     .deathKind = 4,
     .attr = eaStriker | eaTarget | eaChild | eaChildScores,
     .z = 0.501f,
     .act = 1043},
    {.type = 31, .life = 40000, .deathKind = 4, .attr = eaStriker, .z = 0.317f, .act = 1060},
    {.type = 32,
     .life = 10000,
     .score = 1500000,
     .deathKind = 5,
     .attr = eaStriker | eaTarget | eaBoss | eaBigBlast,
     .act = 1036,
     .shotOffsetX = -84,
     .shotOffsetY = -43,
     .init = initCore},
    {.type = 33,
     .life = kLifeMax,
     .attr = eaStriker | eaTarget | eaChild | eaInvincible | eaChildScores,
     .drainRate = fixed16(4)},
    {.type = 34, .life = 2000, .score = 3000, .act = 1053, .init = initStraightRunner},
    {.type = 35, .life = 200, .score = 3000, .act = 1054, .init = initFormationMember},
    {.type = 36, .deathKind = 0, .drainRate = 0, .init = initFormationGenerator},
    {.type = 37, .life = 200, .score = 300, .act = 1058, .init = initScriptedMover},
    {.type = 38, .life = 1300, .score = 5000, .act = 1049, .init = initCircler},
    {.type = 39,
     .life = 2000,
     .score = 4000,
     .act = 1055,
     .shotOffsetX = -40,
     .shotOffsetY = -10,
     .init = initDescender},
    {.type = 40, .life = 4000, .score = 4000, .act = 1057, .shotOffsetX = -40, .shotOffsetY = -10, .init = initDropper},
    {.type = 41, .life = 200, .score = 2000, .act = 1059, .init = initMine},
    {.type = 42, .life = 200, .score = 2000, .act = 1036, .init = initMineAmber},
    {.type = 43, .life = 200, .score = 2000, .act = 1037, .init = initFigureEight},
    {.type = 44, .life = 200, .score = 3000, .act = 1038, .shotOffsetX = 32, .shotOffsetY = -32, .init = initFaller},
    {.type = 45, .deathKind = 0, .drainRate = 0, .init = initFallerGenerator},
    {.type = 46, .life = 2000, .score = 20000, .z = 0.317f, .init = initLaserTurret},
    {.type = 47, .z = 0.317f, .init = initLaserWaves},
    {.type = 48, .life = 150, .score = 700, .init = initWallCrawler},
    {.type = 49, .deathKind = 0, .drainRate = 0, .init = initCrawlerGenerator},
    {.type = 50, .life = 2000, .score = 1000, .attr = eaStriker | eaTarget | eaInvincible, .init = initInvincibleGun},
    {.type = 51, .life = 1200, .score = 4000, .z = 0.319f, .init = initStationaryGun},
    {.type = 52,
     .life = 7000,
     .score = 50000,
     .attr = eaStriker | eaTarget | eaBigBlast,
     .act = 1070,
     .init = initSquadUnit},
    {.type = 53, .deathKind = 0, .drainRate = 0, .init = initSquad},
    {.type = 54, .attr = eaStriker | eaTarget | eaInvincible, .act = 1089, .init = initCrossShooter},
    {.type = 55, .attr = eaStriker | eaTarget | eaInvincible, .act = 1081, .init = initCrossPair},
    {.type = 56, .attr = eaStriker | eaTarget | eaInvincible, .act = 1081, .init = initCrossPartner},
    {.type = 57,
     .life = 40000,
     .score = 2000000,
     .deathKind = 7,
     .attr = 0,
     .z = 0.5f,
     .act = 1091,
     .shotOffsetX = -16,
     .init = initLastBoss},  // Stage 5 boss
    {.type = 58,
     .life = 80000,
     .score = 200000,
     .attr = eaBreaksMagic | eaStriker | eaTarget | eaInvincible | eaClingAlt | eaNoShade,
     .priority = 0x2020,
     .z = 0.319f,
     .act = 1094},
    {.type = 59, .life = 10000, .priority = 0x2050, .z = 0.501f, .act = 1096, .drainRate = fixed16(4)},
    {.type = 60, .life = 10000, .priority = 0x2050, .z = 0.501f, .act = 1098, .drainRate = fixed16(4)},
    {.type = 61, .life = 10000, .priority = 0x2050, .z = 0.501f, .act = 1100, .drainRate = fixed16(4)},
    {.type = 62, .life = 100, .score = 2000, .priority = 0x2050, .z = 0.501f, .act = 1102, .init = initDebris},
    {.type = 63, .life = 47, .score = 800, .act = 1059, .init = initSkyRunner},
    {.type = 64, .life = 240, .score = 2000, .act = 1058, .init = initGunshipRunner},
    {.type = 65, .life = 7000, .score = 5000, .act = 1042, .init = initHeavySpinner},
    {.type = 66, .life = 1000, .score = 3000, .act = 1046, .shotOffsetX = -40, .init = initFanRunner},
    {.type = 67, .life = 1000, .score = 3000, .act = 1047, .shotOffsetX = -40, .init = initSweepRunner},
    {.type = 68, .life = 1000, .score = 3000, .act = 1048, .shotOffsetX = -40, .init = initShapeRunner},
    // Stage 4 boss: the winged machine, its wing roots and wing joints.
    {.type = 69,
     .life = 34000,
     .score = 500000,
     .deathKind = 3,
     .attr = eaStriker | eaTarget | eaBoss | eaBigBlast,
     .act = 1036,
     .init = initWingedMachine},
    {.type = 70, .life = 10000, .act = 1038},
    {.type = 71, .attr = 0, .act = 1037},
    {.type = 72, .life = 200, .score = 1000, .act = 1078, .init = initColumnMember},
    {.type = 73, .life = 200, .score = 1000, .act = 1077, .init = initColumnLeader},
    {.type = 74, .life = 150, .score = 2000, .act = 1080, .init = initDiver},
    {.type = 75, .life = 3000, .score = 3000, .init = initChargingGunship},
    {.type = 76, .life = 200, .score = 300, .z = 0.472f, .act = 1089, .init = initDeckGun},
    // Stage 4 (second sheet): the quarter gun, the gunship, the skimmer, the large craft, the tower, the battleship.
    {.type = 77, .life = 200, .score = 300, .z = 0.452f, .act = 1090, .init = initQuarterGun},
    {.type = 78,
     .life = 2200,
     .score = 3000,
     .act = 1091,
     .shotOffsetX = -20,
     .shotOffsetY = 10,
     .init = initWeavingGunship},
    {.type = 79, .life = 150, .score = 300, .act = 1082, .init = initSkimmer},
    {.type = 80, .life = 7000, .score = 50000, .z = 0.472f, .actSlot = 1, .act = 1093, .init = initSpinningGunCraft},
    {.type = 81, .life = 8000, .score = 50000, .z = 0.472f, .actSlot = 1, .act = 1093, .init = initPairGunCraft},
    {.type = 82, .life = 6000, .score = 50000, .z = 0.472f, .actSlot = 1, .act = 1093, .init = initSplitterCraft},
    {.type = 83, .deathKind = 0, .drainRate = 0, .init = initTower},
    {.type = 84,
     .life = 5000,
     .score = 5000,
     .priority = 0x2010,
     .shotOffsetX = -20,
     .shotOffsetY = -10,
     .init = initTowerBlock},
    {.type = 85,
     .life = 5000,
     .score = 30000,
     .attr = eaStriker | eaTarget | eaInvincible,
     .act = 1063,
     .shotOffsetX = -20,
     .shotOffsetY = -10,
     .drainRate = fixed16(0.25),
     .init = initBattleship},
    {.type = 86,
     .life = 5000,
     .score = 2500,
     .attr = eaStriker | eaTarget | eaInvincible,
     .priority = 0x2010,
     .act = 1061,
     .shotOffsetX = -20,
     .shotOffsetY = -10,
     .drainRate = fixed16(0.25),
     .init = initSwingTurret},
    {.type = 87,
     .life = 5000,
     .score = 2500,
     .attr = eaStriker | eaTarget | eaInvincible,
     .priority = 0x2010,
     .act = 1062,
     .shotOffsetX = -26,
     .drainRate = fixed16(0.25),
     .init = initBattleshipGun},
    {.type = 88, .life = 1000, .score = 10000, .act = 1062, .init = initWeaver},
    {.type = 89, .life = 200, .score = 2000, .act = 1060, .init = initFlatFigureEight},
    {.type = 90, .life = 64, .score = 2000, .act = 1061, .init = initDartingWeaver},
    // Stage 5 (first sheet): the sentinel; the swarm's dart, lancer and stinger, and its controller.
    {.type = 91, .life = 240, .score = 4000, .act = 1063, .shotOffsetX = -20, .init = initSentinel},
    {.type = 92, .life = 60, .score = 2000, .act = 1066, .drainRate = fixed16(2), .init = initSwarmDart},
    {.type = 93, .life = 60, .score = 3000, .act = 1065, .drainRate = fixed16(2), .init = initSwarmLancer},
    {.type = 94, .life = 1000, .score = 4000, .act = 1064, .drainRate = fixed16(4), .init = initSwarmStinger},
    {.type = 95, .deathKind = 0, .drainRate = 0, .init = initSwarmController},
    {.type = 96, .life = 1300, .score = 5000, .act = 1050, .init = initCirclerTeal},
    {.type = 97, .life = 1300, .score = 5000, .act = 1051, .init = initCirclerRose},
    {.type = 98, .life = 1300, .score = 5000, .act = 1052, .init = initCirclerGold},
    {.type = 99, .life = 400, .score = 2000, .act = 1054, .shotOffsetY = -36, .init = initGroundRunner},
    {.type = 100,
     .life = 5000,
     .score = 30000,
     .deathKind = 8,
     .attr = eaStriker | eaTarget | eaInvincible,
     .act = 1063,
     .shotOffsetX = -20,
     .shotOffsetY = -10,
     .init = initLedgeCrawler},  // Stage 5 (first sheet): the ledge crawler and its rocks.
    {.type = 101, .life = 127, .score = 1000, .init = initLedgeRock},
    {.type = 102, .life = 127, .score = 3000, .z = 0.501f, .act = 1097, .shotOffsetY = -30, .init = initRoadRunner},
    {.type = 103, .z = 0, .init = initRoadSpawner},
    {.type = 104, .life = 127, .score = 3000, .act = 1100, .init = initBomber},
    {.type = 105, .life = 1400, .score = 2000, .act = 1091, .init = initSwimmer},
    // Stage 5 (first sheet): the emplacement, the watcher, the walkers and their gate.
    {.type = 106,
     .life = 2000,
     .score = 10000,
     .z = 0.452f,
     .shotOffsetX = -100,
     .shotOffsetY = -16,
     .init = initEmplacement},
    {.type = 107, .life = 100, .score = 2000, .act = 1107, .init = initWatcher},
    {.type = 108, .life = 400, .score = 3000, .z = 0.452f, .init = initWalker},
    {.type = 109, .life = 400, .score = 3000, .z = 0.452f, .init = initGateWalker},
    {.type = 110, .deathKind = 0, .drainRate = 0, .init = initWalkerGate},
    {.type = 111, .life = 100, .score = 4000, .act = 1107, .init = initObsidianTurret},
    {.type = 112,
     .life = 5000,
     .score = 30000,
     .deathKind = 9,
     .attr = eaStriker | eaTarget | eaInvincible,
     .act = 1063,
     .shotOffsetX = -20,
     .shotOffsetY = -10,
     .init = initHeavyCrawler},
    {.type = 113, .life = 5000, .attr = eaStriker | eaTarget | eaInvincible, .act = 1066, .init = initCrawlerDrone},
    {.type = 114, .life = 10000, .z = 0, .init = initTurretRing},
    {.type = 115, .life = 10000, .score = 10000, .init = initRingTurret},
    {.type = 116, .attr = eaStriker | eaTarget | eaInvincible, .act = 1063, .init = initWardenGun},
    {.type = 117, .life = 1000, .score = 5000, .init = initHerald},
    {.type = 118,
     .life = 320,
     .score = 4000,
     .z = 0.452f,
     .act = 1113,
     .shotOffsetX = 10,
     .shotOffsetY = -10,
     .init = initCycleGun},
    {.type = 119, .life = 100, .score = 2000, .act = 1107, .init = initDiagonalRunner},
    {.type = 120, .deathKind = 0, .drainRate = 0, .init = initRunnerGate},
    {.type = 121, .life = 2000, .score = 5000, .z = 0.452f, .drainRate = fixed16(2)},
};
// gmEnemyData::row uses the type number as an index into this table after checking it against
// kEnemyTypeCount only, so the table needs exactly that many rows. With one row too few, the
// highest type would read past the end; raising the count without adding a row stops the build
// here.
static_assert(std::size(kTypeRows) == kEnemyTypeCount);

// Compares each row's position with the type number written in it. The size check above can't
// notice two swapped rows: with types 96 and 97 exchanged the count still fits, but at i = 96 this
// finds type 97 and returns false.
constexpr bool rowsInOrder() {
    for (std::int32_t i = 0; i < kEnemyTypeCount; ++i)
        if (kTypeRows[i].type != i) return false;
    return true;
}
// Evaluated while compiling, so a misplaced row stops the build instead of giving an enemy another
// type's life, score and init. New types therefore go at the end, or need every later row
// renumbered.
static_assert(rowsInOrder());

// The registry behind routineId and routineAt, handed out by reference so that routineId can
// append to it. Entries are added at the back and never removed or reordered, which keeps an id
// valid for the rest of the run.
std::vector<EnemyRoutine>& routineTable() {
    // A local static is built on the first call, so the registry is ready even if another file
    // asks for an id while its own globals are still being set up.
    static std::vector<EnemyRoutine> table;
    return table;
}

}  // namespace

// Turns a routine into a small number that can be kept in an enemy's work in place of a pointer;
// routineAt turns it back. Ids start at 1 and follow the order in which routines are first seen:
// the first gets 1, the next new one 2, and asking for the first again gives 1. The numbers can
// differ between runs, so they mean nothing outside the running program.
std::uint32_t routineId(EnemyRoutine routine) {
    // 0 is kept for "no routine", which is why real ids start at 1. A type with an empty init gets
    // 0 as its think this way.
    if (!routine) return 0;
    std::vector<EnemyRoutine>& table = routineTable();
    // Looking for the routine before adding it keeps one entry per routine. Without this search
    // every enemy made would append its init again, and the table would grow for as long as the
    // game runs.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == routine) return static_cast<std::uint32_t>(i + 1);
    table.push_back(routine);
    // The size is read after the push, so it equals the new entry's index plus one: the third
    // routine sits at index 2 and gets id 3, the same number the search above will give for it
    // later.
    return static_cast<std::uint32_t>(table.size());
}

// The inverse of routineId. With three routines registered, ids 1 to 3 give entries 0 to 2, while
// 0 and 4 both give null, so a caller has to test the result before calling it.
EnemyRoutine routineAt(std::uint32_t id) {
    const std::vector<EnemyRoutine>& table = routineTable();
    // Zero must be caught before the subtraction below: the id is unsigned, so 0 - 1 would wrap
    // round to 4294967295 and index far outside the table.
    if (id == 0 || id > table.size()) return nullptr;
    return table[id - 1];
}

// Gives the row of a type, or null for a negative number or one from kEnemyTypeCount up. The
// pointer leads into the constant table itself, so it stays valid for the whole run and nobody has
// to free it. Type 0 is in range and returns its row, not null.
const EnemyTypeRow* gmEnemyData::row(std::int32_t type) const {
    if (type < 0 || type >= kEnemyTypeCount) return nullptr;
    return &kTypeRows[type];
}

// False covers two cases: a number with no row, such as -1, and a row without an init, such as
// type 15. It looks only at the type's own row, so types 70 and 71 answer false although
// initWingedMachine is declared for type 69 and its wings.
bool typeHasBehaviour(std::int32_t type) {
    const EnemyTypeRow* r = gmEnemyData{}.row(type);
    return r && r->init;
}

// Makes one enemy from its table row and returns its task. Null comes back for an unknown type, a
// null parent, a full enemy count or a task that could not be made, so callers must test the
// result; only the unknown type is logged. Each of these exits comes before enemyCount is raised.
// No position is set here, and the type's init is stored but not called.
task::sysTask* gmEnemyCreator::createEnemy(std::int32_t type, task::sysTask* parent) {
    const EnemyTypeRow* r = gmEnemyData{}.row(type);
    if (!r) {
        app::appLog("enemy: no type %d; nothing is made", static_cast<int>(type));
        return nullptr;
    }
    if (!parent) return nullptr;
    // Types whose row sets eaBoss (4, 15, 26, 32 and 69) stay outside the enemy count. Type 57 is
    // a stage boss too, but its attr is 0, so it is counted and can be refused like an ordinary
    // enemy.
    const bool counted = !(r->attr & eaBoss);
    // The test comes before the increment, so a counted enemy is still made at kEnemyCap - 1 and
    // refused at kEnemyCap. An uncounted boss is made however full the screen is.
    if (counted && play::gmPlayState.enemyCount >= kEnemyCap) return nullptr;
    task::sysTask* t = play::createObjTask(parent, static_cast<std::uint32_t>(r->priority), task::kGroupPlay,
                                           enemyUpdate, play::objDraw, "ENEMY");
    if (!t) return nullptr;
    // Raised only once the task exists; counting earlier would use up a place for good whenever
    // creation failed. The sum is computed as int, hence the cast back to the 16-bit counter.
    if (counted) play::gmPlayState.enemyCount = static_cast<std::int16_t>(play::gmPlayState.enemyCount + 1);
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = play::hkEnemy;
    // The work has to be given its enemy size before enemyOf is asked for it, because every e->
    // write below lands in that block.
    play::workResize(o, kEnemyWorkBytes);
    gmEnemyWork* e = enemyOf(o);
    e->state = 0;
    // The type's init goes in as the first think routine, so the behaviour starts when think is
    // first run and not inside this call. The caller can still adjust the new enemy before then.
    // An init may later replace think with another routine, as goThink does.
    e->think = routineId(r->init);
    // 0 is the id of no routine, so a new enemy has neither a motion nor an attack until its
    // behaviour stores one.
    e->move = 0;
    e->attack = 0;
    // With 1 here the carried motion routines leave out the scroll velocity. A behaviour that
    // wants its enemy to move along with the scrolling has to change this itself.
    e->scrollFixed = 1;
    // The row's life is written twice: here as the full amount and below as o->life, the current
    // amount. A type 69 boss starts with 34000 in both. A behaviour that changes one at the start
    // must change the other, or the enemy begins partly drained.
    e->maxLife = r->life;
    e->scoreValue = r->score;
    e->bonusValue = 0;
    e->reserved = 1.0f;
    e->drainRate = r->drainRate;
    e->deathKind = r->deathKind;
    e->shotOffsetX = r->shotOffsetX;
    e->shotOffsetY = r->shotOffsetY;
    e->shotAngleOffset = 0;
    // Or-ed in, so flags the object already carries from its creation survive; a plain assignment
    // would drop them. For type 57, whose attr is 0, this changes nothing.
    o->attr |= r->attr;
    // An act of 0 in the row means none is chosen here, and the behaviour has to set its own. Type
    // 80 has slot 1 and act 1093, so it calls setAct(o, 1, 1093).
    if (r->act != 0) play::setAct(o, r->actSlot, r->act);
    o->z = r->z;
    o->life = r->life;
    return t;
}

// A shorthand for callers that have no gmEnemyCreator at hand: it makes a temporary one for the
// call, and the same null results come back.
task::sysTask* createEnemy(std::int32_t type, task::sysTask* parent) {
    return gmEnemyCreator{}.createEnemy(type, parent);
}

}  // namespace enemy
