// The parameter layouts of the enemy types the stage scripts name by field.
#include "stagec/enemy_fields.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "../../src/world/enemy_params.hpp"
#include "datakit/text.hpp"

namespace stagec {

namespace {

// The kind of a field of the game's param structs.
template <typename T>
constexpr FieldKind kindOf() {
    // The choice is made at compile time from the member's declared type, so changing a member in
    // the param struct changes how its value is parsed and how many bytes are written, with no
    // edit to the table.
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        return FieldKind::kU8;
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return FieldKind::kI16;
    } else {
        // Depends on T, so it fires only when this branch is instantiated: a table row naming,
        // say, a 32-bit integer member stops the build instead of being written as a float.
        static_assert(std::is_same_v<T, float>, "a named field is a byte, a 16-bit number or a float");
        return FieldKind::kF32;
    }
}

// Fields of each type whose init reads its parameter block; offsets and kinds come from the game's own param
// structs (enemy_params.hpp), so the compiler writes where the behaviour reads.
constexpr EnemyField kFields[] = {
    {10, "variant", offsetof(enemy::GroundTurretParams, variant),
     kindOf<decltype(enemy::GroundTurretParams::variant)>()},
    {12, "variant", offsetof(enemy::BrakingFlyerParams, variant),
     kindOf<decltype(enemy::BrakingFlyerParams::variant)>()},
    {12, "speed", offsetof(enemy::BrakingFlyerParams, speed), kindOf<decltype(enemy::BrakingFlyerParams::speed)>()},
    {103, "n", offsetof(enemy::RoadSpawnerParams, n), kindOf<decltype(enemy::RoadSpawnerParams::n)>()},
    {11, "variant", offsetof(enemy::SpoutParams, variant), kindOf<decltype(enemy::SpoutParams::variant)>()},
    {20, "speed", offsetof(enemy::DiverParams, speed), kindOf<decltype(enemy::DiverParams::speed)>()},
    {23, "speed", offsetof(enemy::LotusPodParams, speed), kindOf<decltype(enemy::LotusPodParams::speed)>()},
    {23, "heading", offsetof(enemy::LotusPodParams, heading), kindOf<decltype(enemy::LotusPodParams::heading)>()},
    {23, "frames", offsetof(enemy::LotusPodParams, flightFrames),
     kindOf<decltype(enemy::LotusPodParams::flightFrames)>()},
    // Stage 2: straight runner, scripted mover, the circlers.
    {34, "vx", offsetof(enemy::StraightRunnerParams, vx), kindOf<decltype(enemy::StraightRunnerParams::vx)>()},
    {34, "vy", offsetof(enemy::StraightRunnerParams, vy), kindOf<decltype(enemy::StraightRunnerParams::vy)>()},
    {34, "angle", offsetof(enemy::StraightRunnerParams, angle),
     kindOf<decltype(enemy::StraightRunnerParams::angle)>()},
    {37, "vx", offsetof(enemy::ScriptedMoverParams, vx), kindOf<decltype(enemy::ScriptedMoverParams::vx)>()},
    {37, "vy", offsetof(enemy::ScriptedMoverParams, vy), kindOf<decltype(enemy::ScriptedMoverParams::vy)>()},
    {37, "accel1", offsetof(enemy::ScriptedMoverParams, accel1),
     kindOf<decltype(enemy::ScriptedMoverParams::accel1)>()},
    {37, "accel2", offsetof(enemy::ScriptedMoverParams, accel2),
     kindOf<decltype(enemy::ScriptedMoverParams::accel2)>()},
    {37, "leg1", offsetof(enemy::ScriptedMoverParams, leg1), kindOf<decltype(enemy::ScriptedMoverParams::leg1)>()},
    {37, "leg2", offsetof(enemy::ScriptedMoverParams, leg2), kindOf<decltype(enemy::ScriptedMoverParams::leg2)>()},
    {37, "leg3", offsetof(enemy::ScriptedMoverParams, leg3), kindOf<decltype(enemy::ScriptedMoverParams::leg3)>()},
    {37, "leg4", offsetof(enemy::ScriptedMoverParams, leg4), kindOf<decltype(enemy::ScriptedMoverParams::leg4)>()},
    {38, "phase", offsetof(enemy::CirclerParams, phase), kindOf<decltype(enemy::CirclerParams::phase)>()},
    {96, "phase", offsetof(enemy::CirclerParams, phase), kindOf<decltype(enemy::CirclerParams::phase)>()},
    {97, "phase", offsetof(enemy::CirclerParams, phase), kindOf<decltype(enemy::CirclerParams::phase)>()},
    {98, "phase", offsetof(enemy::CirclerParams, phase), kindOf<decltype(enemy::CirclerParams::phase)>()},
    // Stage 2: the spout, the heron diver and the lotus pod.
    // Stage 3: the descender, the bouncing dropper and the weavers.
    {39, "height", offsetof(enemy::DescenderParams, height), kindOf<decltype(enemy::DescenderParams::height)>()},
    {40, "height", offsetof(enemy::DropperParams, height), kindOf<decltype(enemy::DropperParams::height)>()},
    {88, "right", offsetof(enemy::WeaverParams, right), kindOf<decltype(enemy::WeaverParams::right)>()},
    {90, "frames", offsetof(enemy::DartingWeaverParams, creepFrames),
     kindOf<decltype(enemy::DartingWeaverParams::creepFrames)>()},
    {90, "right", offsetof(enemy::DartingWeaverParams, right), kindOf<decltype(enemy::DartingWeaverParams::right)>()},
    // Stage 3: the laser turret, the wall crawler and its generator, the rock guns and the looping cross-shooter.
    {46, "variant", offsetof(enemy::LaserTurretParams, variant),
     kindOf<decltype(enemy::LaserTurretParams::variant)>()},
    {46, "number", offsetof(enemy::LaserTurretParams, number), kindOf<decltype(enemy::LaserTurretParams::number)>()},
    {48, "side", offsetof(enemy::WallCrawlerParams, side), kindOf<decltype(enemy::WallCrawlerParams::side)>()},
    {48, "way", offsetof(enemy::WallCrawlerParams, way), kindOf<decltype(enemy::WallCrawlerParams::way)>()},
    {49, "side", offsetof(enemy::CrawlerGeneratorParams, side),
     kindOf<decltype(enemy::CrawlerGeneratorParams::side)>()},
    {49, "way", offsetof(enemy::CrawlerGeneratorParams, way), kindOf<decltype(enemy::CrawlerGeneratorParams::way)>()},
    {49, "count", offsetof(enemy::CrawlerGeneratorParams, count),
     kindOf<decltype(enemy::CrawlerGeneratorParams::count)>()},
    {50, "variant", offsetof(enemy::InvincibleGunParams, variant),
     kindOf<decltype(enemy::InvincibleGunParams::variant)>()},
    {51, "variant", offsetof(enemy::StationaryGunParams, variant),
     kindOf<decltype(enemy::StationaryGunParams::variant)>()},
    {54, "speed", offsetof(enemy::CrossShooterParams, speed), kindOf<decltype(enemy::CrossShooterParams::speed)>()},
    // Stage 4 (first sheet): the sky runner, the gunship runner, the heavy spinner and the column leader.
    {63, "vx", offsetof(enemy::SkyRunnerParams, vx), kindOf<decltype(enemy::SkyRunnerParams::vx)>()},
    {63, "vy", offsetof(enemy::SkyRunnerParams, vy), kindOf<decltype(enemy::SkyRunnerParams::vy)>()},
    {63, "ax1", offsetof(enemy::SkyRunnerParams, ax1), kindOf<decltype(enemy::SkyRunnerParams::ax1)>()},
    {63, "ay1", offsetof(enemy::SkyRunnerParams, ay1), kindOf<decltype(enemy::SkyRunnerParams::ay1)>()},
    {63, "ax2", offsetof(enemy::SkyRunnerParams, ax2), kindOf<decltype(enemy::SkyRunnerParams::ax2)>()},
    {63, "ay2", offsetof(enemy::SkyRunnerParams, ay2), kindOf<decltype(enemy::SkyRunnerParams::ay2)>()},
    {63, "frames", offsetof(enemy::SkyRunnerParams, frames), kindOf<decltype(enemy::SkyRunnerParams::frames)>()},
    {64, "vx", offsetof(enemy::GunshipRunnerParams, vx), kindOf<decltype(enemy::GunshipRunnerParams::vx)>()},
    {64, "vy", offsetof(enemy::GunshipRunnerParams, vy), kindOf<decltype(enemy::GunshipRunnerParams::vy)>()},
    {64, "frames", offsetof(enemy::GunshipRunnerParams, frames),
     kindOf<decltype(enemy::GunshipRunnerParams::frames)>()},
    {65, "variant", offsetof(enemy::HeavySpinnerParams, variant),
     kindOf<decltype(enemy::HeavySpinnerParams::variant)>()},
    {73, "surge", offsetof(enemy::ColumnLeaderParams, surge), kindOf<decltype(enemy::ColumnLeaderParams::surge)>()},
    // Stage 4 (second sheet): the splitter craft's tilt.
    {82, "up", offsetof(enemy::LargeCraftParams, up), kindOf<decltype(enemy::LargeCraftParams::up)>()},
    // Stage 5 (first sheet): the sentinel's glide, the emplacement's facing, the watcher's slide, the walkers' marks.
    {91, "frames", offsetof(enemy::SentinelParams, frames), kindOf<decltype(enemy::SentinelParams::frames)>()},
    {106, "variant", offsetof(enemy::EmplacementParams, variant),
     kindOf<decltype(enemy::EmplacementParams::variant)>()},
    {107, "rate", offsetof(enemy::WatcherParams, rate), kindOf<decltype(enemy::WatcherParams::rate)>()},
    {108, "left", offsetof(enemy::WalkerParams, left), kindOf<decltype(enemy::WalkerParams::left)>()},
    {108, "right", offsetof(enemy::WalkerParams, right), kindOf<decltype(enemy::WalkerParams::right)>()},
    {110, "left", offsetof(enemy::WalkerGateParams, left), kindOf<decltype(enemy::WalkerGateParams::left)>()},
    {110, "right", offsetof(enemy::WalkerGateParams, right), kindOf<decltype(enemy::WalkerGateParams::right)>()},
    // Stage 5 (second sheet): the obsidian turret's mirror, the warden gun's direction, the herald's way of moving.
    {111, "variant", offsetof(enemy::ObsidianTurretParams, variant),
     kindOf<decltype(enemy::ObsidianTurretParams::variant)>()},
    {116, "variant", offsetof(enemy::WardenGunParams, variant), kindOf<decltype(enemy::WardenGunParams::variant)>()},
    {117, "variant", offsetof(enemy::HeraldParams, variant), kindOf<decltype(enemy::HeraldParams::variant)>()},
    // Stage 5 boss: the last boss's time limit.
    {57, "frames", offsetof(enemy::LastBossParams, timeLimit), kindOf<decltype(enemy::LastBossParams::timeLimit)>()},
};
static_assert(std::size(kFields) == 63);

// Types whose behaviour reads nothing from the stage: they take no named fields (and need no raw bytes).
constexpr int kTypesWithoutFields[] = {1,  2,  3,  4,  6,  7,  8,  9,  13, 14,  18,
                                       19, 21, 22, 24, 25, 35, 36, 99, 102, 104, 105,
                                       // Stage 3: the mines, the figure-of-eight drifters, the faller and its generator;
                                       // the laser waves, the squad and the cross-shooter pair.
                                       41, 42, 43, 44, 45, 89, 47, 52, 53, 55, 56,
                                       // Stage 4 (first sheet): the debris, the brake-and-fire runners, the column
                                       // pod, the diver, the charging gunship and the deck gun.
                                       62, 66, 67, 68, 72, 74, 75, 76,
                                       // Stage 4 (second sheet): the quarter gun, the gunship, the skimmer, the
                                       // spinning-gun and pair-gun craft, the tower and the battleship.
                                       77, 78, 79, 80, 81, 83, 85,
                                       // Stage 5 (first sheet): the swarm's controller, the ledge crawler.
                                       95, 100,
                                       // Stage 5 (second sheet): the cycle gun, the diagonal runner and its gate,
                                       // the turret ring and the heavy crawler.
                                       118, 119, 120, 114, 112};
static_assert(std::size(kTypesWithoutFields) == 55);

// Must agree with the ranges checked in namedEnemyParams: the width decides how many low bytes of
// the raw value reach the block.
unsigned widthOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::kU8:
            return 1;
        case FieldKind::kI16:
            return 2;
        case FieldKind::kF32:
            return 4;
    }
    // Reached only by a value that is none of the three enumerators.
    return 1;
}

// Tells a type known to take no fields from one whose layout is unknown. Type 1 is in the second
// list and gives true; type 5 is in neither and gives false, so its parameters have to come as raw
// bytes.
bool hasTable(int type) {
    for (const EnemyField& f : kFields)
        if (f.type == type) return true;
    for (int t : kTypesWithoutFields)
        if (t == type) return true;
    return false;
}

// Builds the tail of the unknown-parameter message, in table order: type 12 gives "its fields:
// variant, speed", type 1 gives "it takes none".
std::string fieldList(int type) {
    std::string names;
    for (const EnemyField& f : kFields) {
        if (f.type != type) continue;
        names += names.empty() ? "" : ", ";
        names += f.name;
    }
    return names.empty() ? "it takes none" : "its fields: " + names;
}

}  // namespace

bool isNamedField(const std::string& token) {
    const auto eq = token.find('=');
    // Something must stand before the '=', so "=3" is refused. "vx=" passes, as the value is left
    // to the number parsing in namedEnemyParams.
    return eq != std::string::npos && eq > 0;
}

// Each token is split, looked up by type and name, parsed by the field's kind and copied into the
// block. The tokens may come in any order, and the result is only as long as the furthest field
// given needs; with no tokens a known type yields an empty block.
std::vector<unsigned> namedEnemyParams(const datakit::SourcePos& pos, int type,
                                       const std::vector<std::string>& fields) {
    if (!hasTable(type))
        datakit::fail(pos, "enemy type " + std::to_string(type) + " has no named parameters; give raw bytes");
    std::vector<unsigned> bytes;
    std::vector<const EnemyField*> given;
    for (const std::string& token : fields) {
        if (!isNamedField(token)) datakit::fail(pos, "expected name=value, got '" + token + "'");
        // The split is at the first '=', so a second one ends up in the value.
        const auto eq = token.find('=');
        const std::string name = token.substr(0, eq);
        const std::string value = token.substr(eq + 1);
        const EnemyField* field = nullptr;
        // Names are unique within a type, so at most one row matches. The pointer refers to the
        // static table and stays valid for the repeat check.
        for (const EnemyField& f : kFields)
            if (f.type == type && name == f.name) field = &f;
        if (!field)
            datakit::fail(pos, "enemy type " + std::to_string(type) + " has no parameter '" + name + "' (" +
                                   fieldList(type) + ")");
        // Comparing addresses is enough, since each field has one row and the lookup returns that
        // very row.
        for (const EnemyField* g : given)
            if (g == field) datakit::fail(pos, "parameter '" + name + "' is given twice");
        given.push_back(field);
        std::uint32_t raw = 0;  // written little-endian
        switch (field->kind) {
            case FieldKind::kU8:
                raw = static_cast<std::uint32_t>(datakit::toInt(pos, value, 0, 255));
                break;
            case FieldKind::kI16:
                // The mask drops the sign extension: -2 becomes 0xFFFE and is written as FE FF.
                raw = static_cast<std::uint32_t>(datakit::toInt(pos, value, -32768, 32767)) & 0xFFFF;
                break;
            case FieldKind::kF32: {
                const auto v = static_cast<float>(datakit::toFloat(pos, value));
                // Tested after narrowing to float, so a number that is finite as a double but too
                // large for a float, such as 1e39, is caught as well.
                if (!std::isfinite(v)) datakit::fail(pos, "parameter '" + name + "' must be a finite number");
                raw = std::bit_cast<std::uint32_t>(v);
                break;
            }
        }
        const unsigned width = widthOf(field->kind);
        // Only ever grows the block, so a field with a low offset given after one with a high
        // offset keeps the bytes already there. Gaps between fields read as zero.
        if (bytes.size() < field->offset + width) bytes.resize(field->offset + width, 0);
        // Low byte first: the float 1.0 has the bits 0x3F800000 and is written as 00 00 80 3F.
        // Each element holds one byte, though its type is unsigned.
        for (unsigned i = 0; i < width; ++i) bytes[field->offset + i] = (raw >> (8 * i)) & 0xFF;
    }
    return bytes;
}

}  // namespace stagec
