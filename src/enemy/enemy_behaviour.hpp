// The shared parts of enemy behaviours: motion routines, the on-screen helpers, aiming with jitter, sprite
// turning, and the init routines of the types whose behaviour is built. Each behaviour lives in a file named
// after the type numbers it implements (behaviour_NNN_…cpp, boss_NNN_…cpp), so `ls src/enemy | grep 021` finds
// type 21.
#pragma once

#include <cstdint>

#include "world/enemy_work.hpp"

namespace enemy {

// Motion routines (stored in move). Carried: the scroll velocity is added unless scrollFixed is 1.
void moveStay(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void moveX(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void moveY(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void moveXY(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void movePolar(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
// x, y = the parent's position + (moveA, moveB); never carried. Stays put when the parent is no object.
void moveAttach(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

// think routines: wait until inside the margins held in the param block (ScreenAreaParams), then erase once
// outside them again.
void waitOnScreen(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void eraseOffScreen(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
// Writes the two margins the on-screen helpers read into the first four bytes of param.
void setScreenMargins(gmEnemyWork* e, std::int16_t mx, std::int16_t my);

// For behaviours that keep their own think: true when the enemy is outside the area (margins mx, my) after it
// has been inside it once; entered records that it has.
bool leftScreenArea(const play::gmObjTaskWork* o, float mx, float my, std::uint8_t& entered);

// The option drags a held enemy toward the heroine: its x speed (moveA) becomes rate times the distance from the
// option to her, at most max either way, renewed only while that distance exceeds slack (so it keeps its speed
// once close); an enemy that is not held stands (moveA 0).
void dragByTheOption(gmEnemyWork* e, float rate, float max, float slack);

// shotAngle = wrap(angle toward the player from the muzzle + a jitter drawn from [-w, w)).
void aimWithJitter(play::gmObjTaskWork* o, gmEnemyWork* e, float w);
void turnSprite(play::gmObjTaskWork* o, float d);
void turnSpriteBack(play::gmObjTaskWork* o, float d);

// Stores routine as think and runs it at once.
void goThink(EnemyRoutine routine, task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

// Init routines of the built behaviours.
void initBeacon(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 1
void initChaser(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 6
void initAirship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 7
void initGunboat(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 8
void initDragonfly(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 9
void initSpout(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 11
void initHeron(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 20
void initCarrier(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 22
void initLotusPod(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 23
void initCruiser(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 24
void initCruiserHeron(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 25
void initSpinner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 2
void initLeaper(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 3
void initHopper(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 14
void initGroundTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 10
void initWaveFlyer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 13
void initHillTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 19
void initSerpent(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 4 and its segments
void initFortress(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 26 and its parts
void initCore(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);          // type 32 and its satellites
void initBrakingFlyer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 12
void initGroundGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 18
void initDrifter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 21
void initGroundRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 99
void initRoadRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 102
void initRoadSpawner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);   // type 103
void initBomber(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 104
// Stage 2: straight runner, formation member and generator, scripted mover, circler (four colours), swimmer.
void initStraightRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 34
void initFormationMember(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 35
void initFormationGenerator(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 36
void initScriptedMover(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 37
void initCircler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);             // type 38
void initCirclerTeal(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 96
void initCirclerRose(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 97
void initCirclerGold(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 98
void initSwimmer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);             // type 105
// Stage 3, inside the rock: descender, dropper, mines, figure-of-eight drifters, faller and generator, weavers.
void initDescender(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 39
void initDropper(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);          // type 40
void initMine(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);             // type 41
void initMineAmber(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 42
void initFigureEight(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 43
void initFaller(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);           // type 44
void initFallerGenerator(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 45
void initWeaver(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);           // type 88
void initFlatFigureEight(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 89
void initDartingWeaver(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 90

// Stage 3: laser turrets and their waves, wall crawler and its generator, rock guns, squad, cross-shooters.
void initLaserTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 46
void initLaserWaves(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 47
void initWallCrawler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 48
void initCrawlerGenerator(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 49
void initInvincibleGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 50
void initStationaryGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 51
void initSquadUnit(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 52
void initSquad(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);             // type 53
void initCrossShooter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 54
void initCrossPair(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 55
void initCrossPartner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 56

// Stage 4 boss.
void initWingedMachine(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 69 and its wings
// Stage 5 boss.
void initLastBoss(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 57, barrier, minions

// Stage 4 (first sheet), the sky fleet: debris, runners, heavy spinner, brake-and-fire runners, the column, the
// diver, the charging gunship and the deck gun.
void initDebris(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);           // type 62
void initSkyRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 63
void initGunshipRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 64
void initHeavySpinner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 65
void initFanRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 66
void initSweepRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 67
void initShapeRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 68
void initColumnMember(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 72
void initColumnLeader(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 73
void initDiver(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);            // type 74
void initChargingGunship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 75
void initDeckGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);          // type 76
// Stage 4 (second sheet): the quarter gun, the weaving gunship, the skimmer, the large craft, the tower and its
// blocks, the battleship and its turrets.
void initQuarterGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 77
void initWeavingGunship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 78
void initSkimmer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);           // type 79
void initSpinningGunCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 80
void initPairGunCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 81
void initSplitterCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 82
void initTower(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);             // type 83
void initTowerBlock(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 84
void initBattleship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 85
void initSwingTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 86
void initBattleshipGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 87

// Stage 5 (first sheet): the sentinel, the swarm's fliers and its controller, the ledge crawler and its rocks,
// the emplacement, the watcher, the walkers and their gate.
void initSentinel(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);         // type 91
void initSwarmDart(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 92
void initSwarmLancer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 93
void initSwarmStinger(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 94
void initSwarmController(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 95
void initLedgeCrawler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);     // type 100
void initLedgeRock(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 101
void initEmplacement(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 106
void initWatcher(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);          // type 107
void initWalker(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);           // type 108
void initGateWalker(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 109
void initWalkerGate(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 110
// Stage 5 (second sheet), the queen's domain: the obsidian turret, the warden gun, the herald, the cycle gun, the
// diagonal runner and its gate, the turret ring and its turrets, the heavy crawler and its drones.
void initObsidianTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 111
void initWardenGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);       // type 116
void initHerald(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);          // type 117
void initCycleGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);        // type 118
void initDiagonalRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);  // type 119
void initRunnerGate(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 120
void initTurretRing(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 114
void initRingTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);      // type 115
void initHeavyCrawler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 112
void initCrawlerDrone(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);    // type 113

}  // namespace enemy
