// The fixed tables of the graphics, music and sound-effect sets. Kept apart from the loaders so that the
// host tools that name the effects read the very table the game loads.
#include <initializer_list>

#include "render/media_sets.hpp"

namespace render {

// Graphics sets, one row per set: character data, act data, tile animation, the number of texture slots and
// the texture entries, slot 0 first.
// clang-format off
const std::array<GraphicsSetRow, kGraphicsSetCount> graphicsSets{{
    // 0 BOOT, TITLE DEMO, TUTORIAL, Sound Test
    { 3,  1, kNoEntry,  1, {2}},
    // 1 GAME MAIN stage 1
    { 5,  4,       79, 21, {2, 87, 88, 0, 0, 89, 90, 91, 92, 0, 140, 141, 142, 143, 0, 157, 156, 162, 163, 164, 165}},
    // 2 GAME MAIN stage 2
    { 7,  6,       80, 21, {2, 87, 88, 0, 0, 93, 340, 341, 342, 343, 144, 145, 142, 143, 350, 158, 156, 166, 167, 168, 169}},
    // 3 GAME MAIN stage 3
    { 9,  8,       81, 21, {2, 87, 88, 0, 0, 94, 95, 96, 97, 149, 146, 147, 142, 143, 148, 159, 156, 162, 163, 170, 171}},
    // 4 GAME MAIN stage 4
    {11, 10,       82, 21, {2, 87, 88, 0, 0, 98, 99, 344, 345, 346, 150, 151, 142, 143, 0, 160, 156, 172, 173, 174, 175}},
    // 5 GAME MAIN stage 5
    {13, 12,       83, 21, {2, 87, 88, 0, 0, 100, 101, 0, 102, 154, 152, 153, 142, 143, 155, 161, 156, 172, 176, 177, 178}},
    // 6 BG EDIT: stage s's four tile banks in slots 4s + 1 .. 4s + 4, as each stage's own set has them
    { 3,  1, kNoEntry, 21, {2, 89, 90, 91, 92, 93, 340, 341, 342, 94, 95, 96, 97, 98, 99, 344, 345, 100, 101, 140,
                            102}},
    // 7 STAGE START
    {15, 14, kNoEntry, 21, {2, 87, 0, 0, 0, 103, 0, 0, 0, 0, 104, 105, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 8 LOGO
    {17, 16, kNoEntry, 21, {2, 87, 0, 0, 0, 0, 0, 0, 0, 0, 106, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 9 PRACTICE
    {19, 18, kNoEntry, 21, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 107, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 10 REPLAY MENU
    {21, 20, kNoEntry, 21, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 110, 111, 112, 113, 0, 0, 0, 0, 0, 0, 0}},
    // 11 Config
    {23, 22, kNoEntry, 21, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 116, 117, 118, 119, 0, 0, 0, 0, 0, 0, 0}},
    // 12 GAME OVER
    {25, 24, kNoEntry, 21, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 122, 123, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 13 NAME ENTRY
    {27, 26, kNoEntry, 21, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 126, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 14 RESULT DISP
    {29, 28, kNoEntry, 21, {2, 87, 0, 0, 0, 127, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 15 REPLAY SAVE
    {31, 30, kNoEntry, 21, {2, 87, 0, 0, 0, 120, 121, 0, 0, 0, 131, 132, 133, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 16 MENU
    {33, 32, kNoEntry, 21, {2, 87, 0, 0, 0, 136, 137, 138, 139, 0, 134, 0, 135, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 17 ENDING
    {35, 34, kNoEntry, 21, {2, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 0, 0, 0, 179, 156, 0, 0, 0, 0}},
    // 18 STAFF ROLL
    {37, 36, kNoEntry, 21, {2, 191, 192, 193, 194, 195, 196, 197, 198, 199, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 19 PLAYER SELECT
    {39, 38, kNoEntry, 21, {2, 87, 88, 0, 0, 120, 121, 0, 0, 0, 84, 85, 142, 108, 0, 86, 156, 0, 0, 0, 0}},
    // 20 CREDIT
    {41, 40, kNoEntry, 21, {2, 200, 201, 204, 205, 206, 207, 208, 209, 210, 202, 203, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};
// clang-format on
static_assert(graphicsSets.size() == 21);

const std::array<MusicTrackRow, kMusicTrackCount> musicTracks{{
    {PlayType::once, 0, 331},
    {PlayType::once, -1, 331},
    {PlayType::loop, 2400, 329},
    {PlayType::loop, 1500, 321},
    {PlayType::loop, 1500, 322},
    {PlayType::loop, 1667, 323},
    {PlayType::loop, 1500, 322},
    {PlayType::loop, 1667, 324},
    {PlayType::loop, 1500, 322},
    {PlayType::loop, 1200, 325},
    {PlayType::loop, 1500, 322},
    {PlayType::loop, 7500, 326},
    {PlayType::loop, 1500, 322},
    {PlayType::loop, 8333, 327},
    {PlayType::loop, 1667, 332},
    {PlayType::loop, 1667, 330},
    {PlayType::loop, 1579, 328},
}};
static_assert(musicTracks.size() == 17);

const std::array<std::vector<std::int32_t>, kMusicSetCount> musicSets{{
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},  // sound test
    {1, 14},                                                  // menu, player select, bg edit
    {3, 4},                                                   // config; stage 1
    {5, 6},                                                   // stage 2
    {7, 8},                                                   // stage 3
    {9, 10},                                                  // stage 4
    {11, 12, 13, 16},                                         // stage 5
    {2, 15},                                                  // ending, credit
}};
static_assert(musicSets.size() == 8);

namespace {

// The 50 effects every set begins with (indices 38..48 are empty places).
constexpr std::array<std::int32_t, 50> kCommonSe{
    217,      217,      290,      211,      214,      215,      213,      218,      212,      216,
    219,      220,      221,      222,      223,      224,      225,      226,      227,      228,
    229,      230,      231,      232,      233,      234,      235,      289,      288,      237,
    297,      293,      291,      292,      294,      295,      296,      241,      kEmptySe, kEmptySe,
    kEmptySe, kEmptySe, kEmptySe, kEmptySe, kEmptySe, kEmptySe, kEmptySe, kEmptySe, kEmptySe, 298};

std::vector<std::int32_t> seSet(std::initializer_list<std::int32_t> stageEffects) {
    std::vector<std::int32_t> set(kCommonSe.begin(), kCommonSe.end());
    set.insert(set.end(), stageEffects);
    return set;
}

}  // namespace

const std::array<std::vector<std::int32_t>, kSeSetCount> seSets{{
    seSet({}),
    seSet({236, 242, 243, 244, 245}),
    seSet({248, 249, 250, 251, 252, 253}),
    seSet({257, 258, 259, 262, 261}),
    seSet({267, 268, 269, 270, 271, 272}),
    seSet({277, 278, 279, 280, 238, 239, 240}),
}};
static_assert(seSets.size() == 6);

}  // namespace render
