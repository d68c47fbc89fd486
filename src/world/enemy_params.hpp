// The layouts of the 32-byte param block of the enemy record, one struct per behaviour. Stage events write
// their parameter bytes straight into the block, and the stage compiler takes its named fields' offsets from
// these structs, so this header holds plain structs only (no game or platform headers).
#pragma once

#include <cstddef>
#include <cstdint>

namespace enemy {

inline constexpr std::size_t kParamBytes = 32;

// The screen area of the shared on-screen helpers (waitOnScreen, eraseOffScreen): margins in pixels, negative
// ones widen the area. Behaviours that use the helpers keep the rest of their state after these four bytes.
struct ScreenAreaParams {
    std::int16_t marginX;
    std::int16_t marginY;
};
static_assert(sizeof(ScreenAreaParams) == 4 && offsetof(ScreenAreaParams, marginY) == 2);

// The death sequences keep their blast countdown in the first word and their phase in the last byte; the
// behaviour has stopped by then.
struct DeathParams {
    std::int32_t blastCountdown;
    std::uint8_t behaviourBytes[27];
    std::uint8_t phase;
};
static_assert(sizeof(DeathParams) == kParamBytes && offsetof(DeathParams, phase) == 31);

// Spinner (type 2) and hopper (type 14) read nothing and keep nothing here.

// Leaper (type 3).
struct LeaperParams {
    std::uint8_t unused;
    std::uint8_t round;      // 0, 1, 2; 255 before the first
    std::uint8_t hopsLeft;   // hops before it dives
    std::uint8_t jumpPhase;  // 0 rising out of the water, 1 splashed out
};
static_assert(sizeof(LeaperParams) == 4);

// Serpent head (type 4).
struct SerpentHeadParams {
    std::uint8_t pass;          // 1 on the first pass, 2 on the second
    std::uint8_t phase;         // 1 pass, 2 column without fire, 3 weave, 4 climb out
    std::uint8_t tick;          // frames since speed and turn last moved down the chain
    std::uint8_t diving;        // 0 no, 1 turning down, 2 straight down
    std::int32_t countdown;     // in the pass: to the next turn decision; in the column: the current wait
    std::int32_t selfDestruct;  // frames left on the second pass
    float chosenTurn;           // turn chosen since the last tick
    float turnRate;             // its own turn a frame
    std::uint8_t choseThisPass;
    std::uint8_t columnStep;
    std::uint8_t pad[2];
    float weaveStep;  // the weave's change of speed a frame
};
static_assert(sizeof(SerpentHeadParams) == 28 && offsetof(SerpentHeadParams, phase) == 1);

// Serpent segment (type 5): the head finds its segments by number and hands turn rates down the chain.
struct SerpentSegmentParams {
    std::uint8_t number;  // 1..7, 7 the tail
    std::uint8_t pad[15];
    float turnRate;
};
static_assert(sizeof(SerpentSegmentParams) == 20 && offsetof(SerpentSegmentParams, number) == 0);

// Ground turret (type 10): the variant is read once at start, then the screen area takes its place.
struct GroundTurretParams {
    std::uint8_t variant;  // 0 stands on the floor, 1 hangs from the ceiling
};
static_assert(offsetof(GroundTurretParams, variant) == 0);

// Braking flyer (type 12).
struct BrakingFlyerParams {
    std::uint8_t variant;  // bit 0: sweeping 3-way fans instead of aimed 5-way fans; bit 1: leaves upward
    std::uint8_t pad[3];
    float speed;  // entry x speed, pixels a frame (negative: leftward)
    float sweep;  // the sweeping fan's change of spread a frame
};
static_assert(sizeof(BrakingFlyerParams) == 12 && offsetof(BrakingFlyerParams, variant) == 0 &&
              offsetof(BrakingFlyerParams, speed) == 4);

// Wave flyer (type 13).
struct WaveFlyerParams {
    std::uint8_t unused[4];
    float phase;  // of its weave, radians
};
static_assert(sizeof(WaveFlyerParams) == 8);

// Ground runner (type 99).
struct GroundRunnerParams {
    std::uint8_t shotsLeft;   // in the current burst
    std::uint8_t burstBegun;  // set once the first burst has begun
};
static_assert(sizeof(GroundRunnerParams) == 2);

// Road-runner spawner (type 103).
struct RoadSpawnerParams {
    std::uint8_t n;  // a road runner every n + 1 frames
};
static_assert(offsetof(RoadSpawnerParams, n) == 0);

// ---- Fortress (types 26 to 31) ----

// Fortress core (type 26): its place in the phase list and the signals its parts read every frame.
struct FortressCoreParams {
    std::uint8_t listPos;  // the next entry of the phase list
    std::uint8_t phase;    // 0 sway, 1 arm strike, 2 arm cycle, 3 hatch, 4 charge, 6 self-destruct
    std::uint8_t pose[2];  // arm poses 0..8: the left (front) arm, then the right (rear) one
    std::uint8_t fire[2];  // arm fire signals, 1 raised
    std::uint8_t hatch;    // 1 while the hatch is to stand open
    std::uint8_t step;     // the step within the phase
    std::int32_t wait;     // frames left of the step
    std::uint8_t cycle;    // the arm cycle's step, 0..25
    std::int8_t sway;      // -1 swaying left, 1 right
    std::uint8_t pad[2];
    float speed;           // the charge's x speed, pixels a frame (positive: rightward)
};
static_assert(sizeof(FortressCoreParams) == 20 && offsetof(FortressCoreParams, wait) == 8 &&
              offsetof(FortressCoreParams, speed) == 16);

// Fortress turret (27), hatch (28), arms (29, 30) and ram (31): what they saw of the core's signals.
struct FortressPartParams {
    std::uint8_t side;       // arms: 0 the left (front) arm, 1 the right (rear) arm
    std::uint8_t lastFire;   // arms: the fire signal of the last frame
    std::uint8_t open;       // hatch: 1 while open
    std::uint8_t type;       // the part's own type (27..31), by which the core finds it
    std::int32_t openFrames; // hatch: frames since it opened
    std::uint8_t ringPending;  // arms: the ring of the raised signal is still to be fired
};
static_assert(sizeof(FortressPartParams) == 12 && offsetof(FortressPartParams, openFrames) == 4);

// ---- Core with satellites (types 32 and 33) ----

// Core (type 32): its place in the phase list, its drift, the satellites' turn and whether the option holds it
// or one of its satellites. It reads nothing from the stage.
struct CoreParams {
    std::uint8_t listPos;  // the next entry of the phase list
    std::uint8_t phase;    // 0 drift, 1 shootable stream, 2 pulsed stream, 3 homing ring, 4 bouncing, 6 self-destruct
    std::uint8_t held;     // 1 while the option holds the core or a satellite
    std::uint8_t pad;
    std::int32_t driftTimer;  // frames to the next change of its drift heading
    float orbit;              // the satellites' turn, radians
};
static_assert(sizeof(CoreParams) == 12 && offsetof(CoreParams, driftTimer) == 4 && offsetof(CoreParams, orbit) == 8);

// Satellite (type 33), made by the core: its number on the orbit and the phase its emitter was loaded for.
struct SatelliteParams {
    std::uint8_t number;   // 0..11, a twelfth of the turn apart
    std::uint8_t listPos;  // the core's list position its emitter was loaded for; 255 before the first
    std::uint8_t heldGun;  // 1 while it fires the held stream
};
static_assert(sizeof(SatelliteParams) == 3);

// ---- The lakeside craft (types 1, 6, 7, 8, 9, 11, 20, 22, 23, 24, 25) ----
// The beacon (type 1), the chaser (type 6), the airship (type 7), the gunboat (type 8) and the dragonfly
// (type 9) read nothing from the stage.

// Chaser (type 6).
struct ChaserParams {
    std::uint8_t entered;  // set once it has been inside its screen area; only then does leaving it erase it
};
static_assert(sizeof(ChaserParams) == 1);

// Airship (type 7).
struct AirshipParams {
    std::uint8_t round;   // gun rounds begun: 1, 2
    std::uint8_t step;    // 0..4, the 60-frame steps of a round
    std::uint8_t volley;  // volleys fired on the way out, picks the height of the next
};
static_assert(sizeof(AirshipParams) == 3);

// Gunboat (type 8).
struct GunboatParams {
    std::uint8_t fans;  // fans fired while it stands: even ones 3 shots of kind 11, odd ones 4 of kind 10
};
static_assert(sizeof(GunboatParams) == 1);

// Dragonfly (type 9).
struct DragonflyParams {
    std::uint8_t entered;  // as ChaserParams
    std::int8_t curve;     // while it curves: -1 down (its heading falls), +1 up; 0 before and after
};
static_assert(sizeof(DragonflyParams) == 2);

// Water spout (type 11): the variant is read once at start, then the screen area takes its place.
//   byte 0  variant: 0 floor, up; 1 ceiling, down; 2 floor, up and to the left; 3 ceiling, down and to the left
struct SpoutParams {
    std::uint8_t variant;
};
static_assert(offsetof(SpoutParams, variant) == 0);

// Heron diver (type 20, and type 25 once it dives): the behaviour writes its screen area at 0..3.
//   offset 4  float speed s: it dives at (-s, 3s) pixels a frame; type 25 draws s itself
struct DiverParams {
    ScreenAreaParams area;
    float speed;
};
static_assert(sizeof(DiverParams) == 8 && offsetof(DiverParams, speed) == 4);

// Carrier (type 22): the behaviour writes its screen area at 0..3.
struct CarrierParams {
    ScreenAreaParams area;
    std::int16_t dropTimer;  // countdown to the next drifter
    std::uint8_t entered;    // as ChaserParams
};
static_assert(sizeof(CarrierParams) == 8);

// Lotus pod (type 23): the behaviour writes its screen area at 0..3.
//   offset 4   float speed, pixels a frame
//   offset 8   float heading, in units of pi (1 = left, 0.5 = down, -0.5 = up)
//   offset 12  int16 frames it flies before it stops (at least 1)
struct LotusPodParams {
    ScreenAreaParams area;
    float speed;
    float heading;
    std::int16_t flightFrames;
    std::int8_t turn;  // while the option has made it turn: +1 or -1, the long way round
};
static_assert(sizeof(LotusPodParams) == 16 && offsetof(LotusPodParams, speed) == 4 &&
              offsetof(LotusPodParams, heading) == 8 && offsetof(LotusPodParams, flightFrames) == 12);

// Cruiser (type 24). Its divers (type 25) read `standing` through their link to it.
struct CruiserParams {
    std::uint8_t standing;  // 1 while it stands still
    std::uint8_t pad;
    std::int16_t moved;  // frames it has moved so far; picks its direction (right in the first 100, then by turns)
};
static_assert(sizeof(CruiserParams) == 4);

// ---- Stage-2 runners, formation, scripted movers, circlers and swimmer (types 34-38, 96-98, 105) ----

// Straight runner (type 34). It flies at the stage's velocity on the screen (carried by the scroll), its sprite
// and its needles turned to the stage's angle. Once read, the screen area of waitOnScreen takes the first four
// bytes.
struct StraightRunnerParams {
    float vx;     // pixels a frame
    float vy;
    float angle;  // in units of pi: 0 right, 0.5 down, 1 left, -0.5 up
};
static_assert(sizeof(StraightRunnerParams) == 12 && offsetof(StraightRunnerParams, vy) == 4 &&
              offsetof(StraightRunnerParams, angle) == 8);

// Formation member (type 35), made by the formation generator, never by the stage: the screen area of its dive
// (eraseOffScreen) and its entry of the generator's table. The generator is its object link.
struct FormationMemberParams {
    std::int16_t marginX;
    std::int16_t marginY;
    std::uint8_t number;  // 0..15
};
static_assert(offsetof(FormationMemberParams, number) == 4);

// Formation generator (type 36) reads nothing from the stage: it makes the sixteen members of its table in its
// first frame, and keeps their mask here. It goes from its 600th frame on, once every member has set off or
// died, and then lets a halted stage script go on.
struct FormationGeneratorParams {
    std::uint16_t mask;  // bit n: member n has set off, died, or could not be made
};
static_assert(sizeof(FormationGeneratorParams) == 2);

// Scripted mover (type 37): it flies five legs, x only, then x and y while its x speed changes by accel1 each
// frame, x only, x and y while it changes by accel2, and x only until it has left the screen. The stage gives
// the speeds, the accelerations and the frames of the first four legs (a leg of 0 frames is skipped).
struct ScriptedMoverParams {
    float vx;      // pixels a frame on the screen (it is carried by the scroll); negative: leftward
    float vy;
    float accel1;  // change of the x speed a frame in the second leg
    float accel2;  // ... in the fourth leg
    std::int16_t leg1;
    std::int16_t leg2;
    std::int16_t leg3;
    std::int16_t leg4;
    std::uint8_t leg;  // kept by the behaviour: the leg it flies, 0..4
};
static_assert(offsetof(ScriptedMoverParams, accel1) == 8 && offsetof(ScriptedMoverParams, accel2) == 12 &&
              offsetof(ScriptedMoverParams, leg1) == 16 && offsetof(ScriptedMoverParams, leg4) == 22 &&
              offsetof(ScriptedMoverParams, leg) == 24);

// Circler (types 38, 96, 97, 98): it circles the point where the stage put it (which drifts with the scroll) on
// an ellipse 1.2 times as wide as high, closing in from radius 500 to 220, holding, and widening again. The
// stage gives where on the ellipse it starts; the rest is kept by the behaviour.
struct CirclerParams {
    float phase;    // in units of pi: 0 right of the centre, 0.5 below it, 1 left, 1.5 above
    float centreX;  // world position of the centre
    float centreY;
    float radius;
    float t;            // the angle on the ellipse, radians
    std::uint8_t stage;  // 0 closing in, 1 holding, 2 widening
};
static_assert(offsetof(CirclerParams, phase) == 0 && offsetof(CirclerParams, t) == 16 &&
              offsetof(CirclerParams, stage) == 20);

// Bobbing swimmer (type 105) reads nothing from the stage; it keeps its bob here. Placed at screen x 700 it glides
// in to about x 550 and bobs 125 pixels to one side of its start line (down when placed below screen y 240, up
// otherwise), so a start line between 150 and 290 keeps it clear of the screen's edges.
struct SwimmerParams {
    float t;        // the bob's angle, radians
    float bobSign;  // +1 bobs down first (made below the screen's middle), -1 up first
};
static_assert(sizeof(SwimmerParams) == 8);

// ---- Stage 3, inside the rock: descender, dropper, mines, figure-of-eight drifters, faller and its generator,
// weavers (types 39-45, 88-90) ----
// The mines (types 41, 42), the figure-of-eight drifters (43, 89), the faller (44) and its generator (45) read
// nothing from the stage.

// Descender (type 39): the behaviour writes its screen area at 0..3 when it leaves.
//   offset 4  float height: the screen y it descends to (it flies with the screen)
struct DescenderParams {
    ScreenAreaParams area;
    float height;
};
static_assert(sizeof(DescenderParams) == 8 && offsetof(DescenderParams, height) == 4);

// Bouncing dropper (type 40): as the descender, it stops at the stage's height; the rest is kept by the behaviour.
struct DropperParams {
    ScreenAreaParams area;
    float height;        // screen y it drops to and bounces on
    std::uint8_t round;  // kept: gun rounds begun, 1 or 2
    std::uint8_t phase;  // kept: 0 dropping, 1 the fan, 2 the stream
};
static_assert(sizeof(DropperParams) == 12 && offsetof(DropperParams, height) == 4 &&
              offsetof(DropperParams, round) == 8);

// Homing mine (types 41, 42): its speed lives in moveA and its heading in moveB.
struct MineParams {
    ScreenAreaParams area;
    float turnRate;        // radians a frame
    std::uint8_t slowing;  // 1 while its speed falls
};
static_assert(sizeof(MineParams) == 12 && offsetof(MineParams, turnRate) == 4);

// Figure-of-eight drifter (types 43, 89).
struct FigureEightParams {
    float t;  // the figure's angle, radians
};
static_assert(sizeof(FigureEightParams) == 4);

// Faller (type 44), made by its generator: the behaviour writes its screen area at 0..3.
struct FallerParams {
    ScreenAreaParams area;
    std::uint8_t phase;    // 0 running inside the rock, 1 dropping, 2 climbing away
    std::uint8_t entered;  // set once it has been inside its screen area; only then does leaving it erase it
};
static_assert(offsetof(FallerParams, phase) == 4);

// Faller generator (type 45).
struct FallerGeneratorParams {
    std::int16_t timer;  // countdown to the next faller
};
static_assert(sizeof(FallerGeneratorParams) == 2);

// Weaver (type 88).
//   byte 0  right: 0 it flies left, 1 right (mirrored)
struct WeaverParams {
    std::uint8_t right;
    std::uint8_t chasing;  // kept: 1 while the option makes it fly at the heroine
    std::uint8_t pad[2];
    float t;  // kept: its weave's angle, radians
};
static_assert(sizeof(WeaverParams) == 8 && offsetof(WeaverParams, right) == 0 && offsetof(WeaverParams, t) == 4);

// Darting weaver (type 90). Once it dashes, the screen area of eraseOffScreen takes the first four bytes.
//   offset 0  int16 frames it creeps at 0.15 after its first 100 frames, before it dashes
//   byte 2    right: 0 it flies left, 1 right (mirrored)
struct DartingWeaverParams {
    std::int16_t creepFrames;
    std::uint8_t right;
    std::uint8_t phase;  // kept: 0 weaving at 1.5, 1 creeping, 2 dashing
    float t;             // kept: its weave's angle, radians
};
static_assert(sizeof(DartingWeaverParams) == 8 && offsetof(DartingWeaverParams, right) == 2 &&
              offsetof(DartingWeaverParams, t) == 4);
// ---- Stage 3, inside the rock: laser turrets and their waves, wall crawlers, rock guns, cross-shooters and the
// squad (types 46-56) ----
// The laser wave controller (type 47) and the squad leader (type 53) read nothing from the stage.

// Laser turret (type 46), made by its wave controller (type 47) or placed by the stage. When it leaves, the
// behaviour writes its screen area at 0..3.
//   byte 4  variant 0..7: where it comes from and which way it fires (0-3 enter up or down at the right or left
//           edge and fire across the screen, 4-7 enter right or left at the top or bottom and fire down or up)
//   byte 5  number 0..4: the stop line it halts on
struct LaserTurretParams {
    ScreenAreaParams area;
    std::uint8_t variant;
    std::uint8_t number;
    std::uint8_t phase;  // kept: 0 flying in, 1 waiting, 2 charging, 3 firing, 4 cooling, 5 leaving
    std::uint8_t step;   // kept: firing: 0 standing, 1 sweeping, 2 standing again
};
static_assert(sizeof(LaserTurretParams) == 8 && offsetof(LaserTurretParams, variant) == 4 &&
              offsetof(LaserTurretParams, number) == 5 && offsetof(LaserTurretParams, phase) == 6);

// Laser wave controller (type 47).
struct LaserWaveParams {
    std::uint8_t wave;    // kept: the next entry of the wave table
    std::uint8_t pad;
    std::int16_t timer;   // kept: countdown to the next wave
};
static_assert(sizeof(LaserWaveParams) == 4);

// Wall crawler (type 48), placed by the stage or made by its generator (type 49).
//   byte 0  side: which way it steps from its start point to find the rock, and so where the rock lies under
//           its feet: 0 down (it walks on a floor), 1 up (a ceiling), 2 left (a wall on its left), 3 right
//   byte 1  way: 0 it sets off toward the heroine's side (leftward on a floor or ceiling, down a wall), 1 the
//           other way
struct WallCrawlerParams {
    std::uint8_t side;
    std::uint8_t way;
    std::uint8_t entered;  // kept: set once it has been on screen
    std::uint8_t turning;  // kept: steps of pi/40 still to turn (0 when it walks); bit 7: away from the rock
    float heading;         // kept: the way it walks, radians
    float turnStep;        // kept: +pi/40 when the rock lies clockwise of its heading, else -pi/40
};
static_assert(sizeof(WallCrawlerParams) == 12 && offsetof(WallCrawlerParams, side) == 0 &&
              offsetof(WallCrawlerParams, way) == 1);

// Crawler generator (type 49): passes its two bytes on to every crawler it makes.
//   byte 0, 1  side and way of its crawlers (as WallCrawlerParams)
//   offset 2   int16 crawlers it makes (at least one), a crawler every 20 frames, the first at once
struct CrawlerGeneratorParams {
    std::uint8_t side;
    std::uint8_t way;
    std::int16_t count;
    std::int16_t made;   // kept
    std::int16_t timer;  // kept
};
static_assert(sizeof(CrawlerGeneratorParams) == 8 && offsetof(CrawlerGeneratorParams, count) == 2);

// Invincible gun (type 50).
//   byte 0  variant: bit 0 clear fires right, set fires left; bit 1 set: it also makes a twin facing the other
//           way at its place, so the pair fires both ways
struct InvincibleGunParams {
    std::uint8_t variant;
};
static_assert(offsetof(InvincibleGunParams, variant) == 0);

// Stationary gun (type 51).
//   byte 0  variant 0..3: its spray's quarter, starting at 0 right, -0.5 pi up, 1 pi left, 0.5 pi down
struct StationaryGunParams {
    std::uint8_t variant;
    std::uint8_t reached;  // kept: set once its screen x has reached 0 (it stood at or right of the left edge)
    std::int16_t cycle;    // kept: frames into its 200-frame cycle
};
static_assert(sizeof(StationaryGunParams) == 4 && offsetof(StationaryGunParams, variant) == 0);

// Squad unit (type 52), made by the squad leader (type 53) under its own task.
struct SquadUnitParams {
    std::uint8_t number;    // kept: its place among the living units, renumbered by the leader
    std::uint8_t unlinked;  // kept: set in the frame it died
    std::uint8_t wound;     // kept: 0 whole, 1 cracked (life below 1200), 2 broken (below 500)
    std::uint8_t count;     // kept: the number of living units its attack is chosen for
};
static_assert(sizeof(SquadUnitParams) == 4);

// Squad leader (type 53).
struct SquadLeaderParams {
    std::uint8_t end;    // kept: 0 fighting, 1 timed out (the warning ends with its last sound), 2 no unit left
    std::uint8_t count;  // kept: living units when it last counted
    std::uint8_t warned; // kept: set once the warning has started
    std::uint8_t pad;
    float phase;         // kept: the formation's turn, radians
};
static_assert(sizeof(SquadLeaderParams) == 8 && offsetof(SquadLeaderParams, end) == 0);

// Cross-shooter on a horizontal loop (type 54).
//   offset 0  float speed: its x speed on the screen, pixels a frame (negative: leftward)
struct CrossShooterParams {
    float speed;
};
static_assert(sizeof(CrossShooterParams) == 4 && offsetof(CrossShooterParams, speed) == 0);

// Cross-shooter pair (types 55, 56): the type 55 makes its type-56 partner 512 pixels to its right; each holds
// the other through its object link.
struct CrossPairParams {
    std::uint8_t partnered;  // kept: 1 the left one (type 55), 2 the right one (type 56); 0 no pair
};
static_assert(sizeof(CrossPairParams) == 1);

// ---- Stage 4 boss: the winged machine (types 69, 70, 71) ----

// Winged machine (type 69): where it is in its fight, its weave, its wings' beat and its flight in the final
// mode; the wing roots and joints read the mode and the beat every frame. It reads nothing from the stage.
struct WingedMachineParams {
    std::uint8_t step;      // 0 falling in, 1 flying to its mode point, 2 in a mode, 3 the final mode
    std::uint8_t modeNo;    // modes begun so far; the first six are 0, 1, 2, 0, 1, 2, then the final mode
    std::uint8_t mode;      // 0 fans and weave, 1 heavy bolts, 2 bouncing fans, 3 final
    std::uint8_t entryFrames;  // frames since it came in (counted to its arrival sound)
    std::int32_t timer;     // frames left in the mode
    float weave;            // the weave's t
    float beat;             // the wings' beat, radians
    float beatAmp;          // how far the wings sweep either way, radians
    float speed;            // in the final mode
    float heading;          // in the final mode, radians
};
static_assert(sizeof(WingedMachineParams) == 28 && offsetof(WingedMachineParams, timer) == 4);

// Wing root (type 70) and wing joint (type 71), made by the machine: which wing and which joint of it, and the
// gun a root has loaded.
struct WingPartParams {
    std::uint8_t wing;   // 0 the far wing (raised, behind the body), 1 the near wing (lowered, in front)
    std::uint8_t joint;  // 0..9 along the wing, for a joint
    std::uint8_t gun;    // a root's loaded gun: 0 none, 1 left stream, 2 aimed, 3 sweeping pairs, 4 final
    std::uint8_t pad;
};
static_assert(sizeof(WingPartParams) == 4);
// ---- Stage 5 boss: the last boss (types 57, 58, 59, 60, 61, 121) ----

// Last boss (type 57): its place in its script, its barrier's strength and its time limit. The stage gives the
// time limit (frames of its second form's attack before it blows itself up; 0 takes kLastBossDefaultLimit).
struct LastBossParams {
    std::int16_t timeLimit;     // stage: frames
    std::uint8_t row;           // script row: 0 the barrier form, 1 the second form
    std::uint8_t pos;           // the next byte of the row
    std::int32_t barrier;       // barrier strength, 80000 at the start; below 0 once broken
    std::int32_t timer;         // the time limit counting down in phases 7 and 8
    std::uint8_t phase;         // 0 wait, 1..10
    std::uint8_t form;          // 1 once the second form began (the barrier erases itself)
    std::uint8_t spawned;       // minions made in this phase
    std::uint8_t gap;           // phase 7: frames to the next volley's interval
    std::int32_t phaseFrame;    // frames into the phase
    std::int32_t phaseLength;   // frames of a wait
};
static_assert(sizeof(LastBossParams) == 24 && offsetof(LastBossParams, barrier) == 4);

// The last boss's minions (types 59, 60, 61) and gunners (type 121), made by the core: their number in the wave
// (a gunner's gun is its number modulo 5), their state and flight.
struct LastBossMinionParams {
    std::uint8_t n;
    std::uint8_t step;
    std::uint8_t pad[2];
    std::int32_t frames;  // frames in the state (or since it was made)
    float heading;        // radians
    float speed;
    float turn;           // type 59's turn rate; type 121's distance left
};
static_assert(sizeof(LastBossMinionParams) == 20);

// ---- Stage 4 (first sheet), the sky fleet: debris, runners, heavy spinner, brake-and-fire runners, the column,
// the diver, the charging gunship and the deck gun (types 62-68, 72-76) ----
// The brake-and-fire runners (types 66-68), the diver (74), the charging gunship (75) and the deck gun (76) read
// nothing from the stage; nor do the debris (62) and the column member (72), which other enemies make.

// Debris (type 62), thrown by an enemy that sets itself as the debris's object link before its first update: the
// debris then dies with that enemy.
struct DebrisParams {
    std::uint8_t tethered;  // kept: 1 when it was thrown by an enemy it dies with
};
static_assert(sizeof(DebrisParams) == 1);

// Sky runner (type 63): it flies at the stage's velocity on the screen (carried by the scroll), changing it by
// the first acceleration each frame while it fires, and by the second after that.
//   offset 0, 4    float vx, vy: pixels a frame (negative vx: leftward)
//   offset 8, 12   float ax1, ay1: the change of its velocity a frame while it fires
//   offset 16, 20  float ax2, ay2: ... after that
//   offset 24      int16 frames it fires
struct SkyRunnerParams {
    float vx, vy;
    float ax1, ay1;
    float ax2, ay2;
    std::int16_t frames;
    std::uint8_t entered;  // kept: set once it has been inside its screen area
    std::uint8_t phase;    // kept: 0 firing, 1 spent
};
static_assert(sizeof(SkyRunnerParams) == 28 && offsetof(SkyRunnerParams, ax1) == 8 &&
              offsetof(SkyRunnerParams, ax2) == 16 && offsetof(SkyRunnerParams, frames) == 24);

// Gunship runner (type 64): it runs in at the stage's velocity on the screen for the stage's frames, slows to a
// stop over 30 frames, fires and drifts away up and to the left.
//   offset 0, 4  float vx, vy: pixels a frame
//   offset 8     int16 frames it runs in before it slows
struct GunshipRunnerParams {
    float vx, vy;
    std::int16_t frames;
    std::uint8_t entered;  // kept: as SkyRunnerParams
    std::uint8_t phase;    // kept: 0 running in, 1 slowing, 2 firing, 3 drifting away
    float stepX, stepY;    // kept: slowing: its speed lost a frame; drifting: its acceleration
};
static_assert(sizeof(GunshipRunnerParams) == 20 && offsetof(GunshipRunnerParams, frames) == 8 &&
              offsetof(GunshipRunnerParams, stepX) == 12);

// Heavy spinner (type 65). When it leaves, the behaviour writes its screen area at 0..3.
//   byte 0  variant: 0 it circles clockwise on the screen, otherwise the other way
struct HeavySpinnerParams {
    std::uint8_t variant;
    std::uint8_t phase;  // kept: 0 entering, 1 braking, 2 circling, 3 closing
    std::uint8_t pad[2];
    float t;  // kept: its angle on the ellipse, radians
};
static_assert(sizeof(HeavySpinnerParams) == 8 && offsetof(HeavySpinnerParams, variant) == 0 &&
              offsetof(HeavySpinnerParams, t) == 4);

// Brake-and-fire runner (types 66, 67, 68).
struct BrakeRunnerParams {
    std::uint8_t phase;  // kept: 0 braking, 1 coasting, 2 firing, 3 leaving
    std::uint8_t step;   // kept: types 67, 68: the volley step of the gun's cycle
};
static_assert(sizeof(BrakeRunnerParams) == 2);

// Column member (type 72), made by its leader (type 73), which is its object link.
struct ColumnMemberParams {
    float height;          // below its leader, pixels
    std::uint8_t number;   // 0..4, top to bottom
    std::uint8_t phase;    // kept: 0 in the column, 1 waiting after the leader died, 2 falling
    std::uint8_t counted;  // kept: 1 once its death has been taken off the leader's count
};
static_assert(sizeof(ColumnMemberParams) == 8 && offsetof(ColumnMemberParams, number) == 4);

// Column leader (type 73).
//   offset 0  float surge: the top of its x speed in each 120-frame surge, pixels a frame (positive: rightward)
struct ColumnLeaderParams {
    float surge;
    std::uint8_t members;  // kept: its members still alive
};
static_assert(sizeof(ColumnLeaderParams) == 8 && offsetof(ColumnLeaderParams, surge) == 0 &&
              offsetof(ColumnLeaderParams, members) == 4);

// Diver (type 74).
struct FleetDiverParams {
    std::uint8_t entered;  // kept: set once it has been inside its screen area
    std::uint8_t phase;    // kept: 0 rising or sinking, 1 stopped, 2 leaving left
};
static_assert(sizeof(FleetDiverParams) == 2);

// Charging gunship (type 75).
struct ChargingGunshipParams {
    std::uint8_t level;  // kept: charge acts shown, 0..4
    std::uint8_t phase;  // kept: 0 entering, 1 charging, 2 main gun, 3 leaving
    std::uint8_t pad[2];
    float jitter;  // kept: the main gun's random angle offset lies within +-jitter
};
static_assert(sizeof(ChargingGunshipParams) == 8 && offsetof(ChargingGunshipParams, jitter) == 4);
// ---- Stage 4 (second sheet): the quarter-turning gun, the weaving gunship, the skimmer, the large craft, the
// tower and its blocks, the battleship and its turrets (types 77-87) ----
// Only the splitter craft (type 82) reads a byte from the stage; the others keep their state here.

// Quarter-turning gun (type 77).
struct QuarterGunParams {
    std::uint8_t quarter;  // kept: 0..3, the quarter its gun points to (0 right, 1 down, 2 left, 3 up)
};
static_assert(sizeof(QuarterGunParams) == 1);

// Weaving gunship (type 78).
struct WeavingGunshipParams {
    std::uint8_t phase;  // kept: 0 entering, 1 hovering, 2 leaving
    std::uint8_t pad[3];
    float weave;      // kept: its weave's phase t, radians
    float weaveStep;  // kept: +0.04 when it came in on the upper half of the screen, else -0.04
    float jitter;     // kept: the half-width of its shots' random jitter
};
static_assert(sizeof(WeavingGunshipParams) == 16);

// Large craft (types 80, 81, 82) running the step list enter, stop, attack, stop, leave.
//   byte 0  up (type 82 only): 1 tilts its splitter shots upward, 0 downward
struct LargeCraftParams {
    std::uint8_t up;
    std::uint8_t step;      // kept: 0 enter, 1 stop, 2 attack, 3 stop, 4 leave
    std::uint8_t released;  // kept: set once it has let the stage script go on
    std::uint8_t pad;
    std::int16_t attackAge;  // kept: frames since its attack step began
};
static_assert(sizeof(LargeCraftParams) == 6 && offsetof(LargeCraftParams, up) == 0);

// Tower controller (type 83): its blocks (type 84) are its children.
struct TowerParams {
    std::uint8_t mask;   // kept: bit i set while block i stands
    std::uint8_t count;  // kept: blocks still standing
    std::uint8_t ended;  // kept: set once it has let the stage script go on
};
static_assert(sizeof(TowerParams) == 3);

// Tower block (type 84), made by the controller.
struct TowerBlockParams {
    std::uint8_t number;   // 0 (bottom) .. 4 (top)
    std::uint8_t resting;  // kept: set while it stands on the terrain or on a block
};
static_assert(sizeof(TowerBlockParams) == 2);

// Battleship (type 85); its turrets (types 86 and 87) are its children and keep nothing here.
struct BattleshipParams {
    std::uint8_t sinking;   // kept: 0 afloat, 1 waiting to sink, 2 sinking, 3 sunk (dying)
    std::uint8_t released;  // kept: set once it has let the stage script go on
    std::int16_t pad;
    std::int32_t age;  // kept: frames since it was made
};
static_assert(sizeof(BattleshipParams) == 8);

// ---- Stage 5 (first sheet), the queen's domain: the sentinel (type 91), the swarm (types 92-95), the ledge
// crawler and its rocks (types 100, 101), the emplacement, the watcher and the walkers (types 106-110) ----
// The swarm reads nothing from the stage: the controller (95) is placed bare and makes its fliers itself.

inline constexpr int kSwarmKinds = 3;  // darts, lancers, stingers

// Swarm controller (type 95). Its fliers are linked to it and tell it when they are gone.
struct SwarmControllerParams {
    std::int32_t timer;                // kept: frames of the swarm left
    std::uint8_t live[kSwarmKinds];    // kept: darts, lancers and stingers in play
};
static_assert(sizeof(SwarmControllerParams) == 8);

// Swarm flier (types 92, 93, 94), made by the controller, which sets its timer.
struct SwarmFlierParams {
    std::int32_t timer;     // frames of the swarm left; at 0 it leaves
    float homeX;            // kept: the screen x it buzzes about
    float targetX;          // kept: the screen x it steers for now
    float targetDy;         // kept: how far below the heroine it steers for now
    std::uint8_t kind;      // kept: 0 dart, 1 lancer, 2 stinger
    std::uint8_t entered;   // kept: set once it has been on screen
    std::uint8_t reported;  // kept: set once it has told its controller it is gone
};
static_assert(sizeof(SwarmFlierParams) == 20);

// Sentinel (type 91): it glides in left at 2 for `frames` frames, halts, fires one bolt and glides on.
//   offset 4  int16 frames it glides in for (negative: none)
struct SentinelParams {
    ScreenAreaParams area;  // kept: written by its init
    std::int16_t frames;
    std::int16_t pad;
    std::int32_t halted;  // kept: its frame count when it halted
    std::uint8_t phase;   // kept: 0 gliding in, 1 halted, 2 gliding on
};
static_assert(sizeof(SentinelParams) == 16 && offsetof(SentinelParams, frames) == 4);

// Ledge crawler (type 100): reads nothing from the stage; it must be placed standing on a ledge, the rock 48
// right of and 57 below its position.
struct LedgeCrawlerParams {
    std::int32_t age;        // kept: frames since it was made
    std::int32_t step;       // kept: frames into its firing schedule (restarted when the option lets go)
    std::int16_t rockTimer;  // kept: countdown to the next rock
    std::uint8_t released;   // kept: set once it has let the stage script go on
};
static_assert(sizeof(LedgeCrawlerParams) == 12);

// Emplacement (type 106).
//   byte 0  variant: bit 0 set, it faces the other way (mirrored, its muzzle on the other side)
struct EmplacementParams {
    std::uint8_t variant;
    std::uint8_t phase;  // kept: 0 closed, 1 opening, 2 open
};
static_assert(sizeof(EmplacementParams) == 2 && offsetof(EmplacementParams, variant) == 0);

// Watcher (type 107).
//   offset 0  float rate: the change of its x speed toward the heroine a frame while it sinks
struct WatcherParams {
    float rate;
    std::int32_t age;      // kept: frames it has sunk
    std::int8_t toward;    // kept: -1 the heroine was left of it when it last turned, 1 right
    std::uint8_t entered;  // kept: set once it has been on screen
};
static_assert(sizeof(WatcherParams) == 12 && offsetof(WatcherParams, rate) == 0);

// Walker (types 108, 109): it paces between two world x marks.
//   offset 12, 16  float left, right: the marks (either order)
struct WalkerParams {
    std::uint8_t reported;  // kept: set once a gate's walker has told its gate it is gone
    std::uint8_t pad[11];
    float left, right;
};
static_assert(offsetof(WalkerParams, left) == 12 && offsetof(WalkerParams, right) == 16);

// Walker gate (type 110): its walkers (type 109) pace between its own marks.
//   offset 12, 16  float left, right: the marks its walkers get
struct WalkerGateParams {
    std::int16_t timer;  // kept: countdown to the next walker
    std::uint8_t live;   // kept: its walkers still about
    std::uint8_t pad[9];
    float left, right;
};
static_assert(offsetof(WalkerGateParams, left) == 12 && offsetof(WalkerGateParams, right) == 16);
// Stage 5 (second sheet): the obsidian turret, the warden gun, the herald and the cycle gun.
// Obsidian turret (type 111).
//   byte 0  variant: 1 mirrors it left-right (read once; the screen margins take its bytes afterwards)
struct ObsidianTurretParams {
    std::uint8_t variant;
};
static_assert(offsetof(ObsidianTurretParams, variant) == 0);

// Warden gun (type 116).
//   byte 0  variant: 0 fires down, 1 fires up
struct WardenGunParams {
    std::uint8_t variant;
    std::uint8_t pad[3];
    float startX;  // kept: where it was placed; it never moves right of it
};
static_assert(sizeof(WardenGunParams) == 8 && offsetof(WardenGunParams, variant) == 0);

// Herald (type 117).
//   byte 0  variant: 0 sways while it fires, else it shadows the heroine sideways
struct HeraldParams {
    std::uint8_t variant;
    std::uint8_t phase;      // kept: 0 sinking in, 1 firing, 2 sinking out
    std::int16_t turnTimer;  // kept: frames until it picks its sideways direction again
    float t;                 // kept: its sway's phase
};
static_assert(sizeof(HeraldParams) == 8 && offsetof(HeraldParams, variant) == 0);

// Cycle gun (type 118).
struct CycleGunParams {
    std::int16_t cycle;  // kept: frames into its 61-frame cycle
};
static_assert(sizeof(CycleGunParams) == 2);

// Turret-ring controller (type 114); its six turrets (type 115) are linked to it.
struct TurretRingParams {
    std::int16_t age;   // kept: frames since it was made
    std::uint8_t mode;  // kept: 0 aims at the heroine, 1 right of her, 2 left, 3 above, 4 below
    std::uint8_t pad;
    std::int16_t modeTimer;  // kept: frames until it picks its mode again
    std::int16_t pad2;
    float aimX, aimY;  // kept: the point its fan turrets fire at, on the screen
};
static_assert(sizeof(TurretRingParams) == 16);

// Ring turret (type 115), made by the controller.
struct RingTurretParams {
    std::uint8_t place;      // 0, 1: heavy turrets at the sides; 2..4: fan turrets
    std::uint8_t phase;      // kept: 0 flying to its post, 1 standing, 2 vanishing after its controller
    std::int16_t turnTimer;  // kept: frames until a heavy turret picks its slide again
    float toX, toY;          // its post on the screen
    float phi, phiStep;      // kept: a fan turret's spread swing and its step
};
static_assert(sizeof(RingTurretParams) == 20);

// Heavy crawler (type 112); its drones (type 113) are its children.
struct HeavyCrawlerParams {
    std::uint8_t guns;    // kept: 0 waking, 1 silent, 2 fans, 3 streams
    std::uint8_t held;    // kept: set once the option has held it
    std::uint8_t drones;  // kept: drones released so far (seven at most)
    std::uint8_t pad;
    std::int16_t gunTimer;    // kept: frames left in its guns' phase
    std::int16_t droneTimer;  // kept: frames until its next drone
};
static_assert(sizeof(HeavyCrawlerParams) == 8);

// Crawler drone (type 113).
struct DroneParams {
    std::uint8_t phase;  // kept: 0 circling, 1 speeding up, 2 dashing, 3 slowing
};
static_assert(sizeof(DroneParams) == 1);

}  // namespace enemy
