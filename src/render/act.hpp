// Sprite cells and animation acts. Cells (datChr) are numbered rectangles of the current graphics set's
// textures with a size and an anchor; acts (datAct) are small byte-code scripts that choose cells over time,
// move, scale, turn and fade them, spawn further instances and start sound effects. A sysActGenerator plays one
// act as a list of running instances.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "render/archive.hpp"
#include "render/draw_list.hpp"

namespace render {

// One cell of the character data: 48 bytes at 16 + 48 n.
struct ChrCell {
    float width = 0, height = 0;
    float anchorX = 0, anchorY = 0;
    float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
    std::uint8_t texture = 0;
};
inline constexpr std::size_t kChrHeaderBytes = 16;
inline constexpr std::size_t kChrCellBytes = 48;

class datChr {
public:
    virtual ~datChr() = default;
    // Reads the character data entry. False when it cannot be read.
    [[nodiscard]] bool load(std::int32_t entry);
    // Uses bytes already in memory (tests, tools).
    void assign(std::vector<std::uint8_t> bytes);
    // Cell n; false for cell 0 and for a cell beyond the data (nothing is drawn for either).
    bool cell(std::int32_t n, ChrCell& out) const;
    std::int32_t cellCount() const;

    BindFile file;
};

inline constexpr std::size_t kActHeaderBytes = 32;

class datAct {
public:
    virtual ~datAct() = default;
    [[nodiscard]] bool load(std::int32_t entry);
    void assign(std::vector<std::uint8_t> bytes);
    // Byte offset of act n's script in the data; -1 for act 0 and for an act beyond the table or data.
    std::int32_t actStart(std::int32_t act) const;
    const std::uint8_t* bytes() const { return file.entryBytes.data(); }
    std::size_t size() const { return file.entryBytes.size(); }

    BindFile file;
};

// The data of the current graphics set.
extern datChr characterData;
extern datAct actData;

// Instance flags.
inline constexpr std::uint32_t kActOffset = 0x1;
inline constexpr std::uint32_t kActScale = 0x2;
inline constexpr std::uint32_t kActAngle = 0x4;
inline constexpr std::uint32_t kActAlpha = 0x8;
inline constexpr std::uint32_t kActMirrorX = 0x10;
inline constexpr std::uint32_t kActMirrorY = 0x20;
inline constexpr std::uint32_t kActShapeBoxes = 0x100;
inline constexpr std::uint32_t kActShapeCircles = 0x200;
inline constexpr std::uint32_t kActEnded = 0x1000000;
inline constexpr std::uint32_t kActStopped = 0x2000000;

struct actInstance {
    std::int32_t scriptPos = -1;  // byte offset of the next instruction in actData
    float offsetX = 0, offsetY = 0;
    float offsetVelX = 0, offsetVelY = 0;
    float scaleX = 0, scaleY = 0;
    float scaleVelX = 0, scaleVelY = 0;
    float angle = 0;
    float angleVel = 0;
    std::uint8_t alpha = 0;
    std::int8_t alphaVel = 0;
    float shape[8] = {};  // 0..3 strike shape, 4..7 body shape (box: x, y, w, h; circle: x, y, r)
    std::uint32_t flags = 0;
    std::uint16_t cell = 0;  // 0 draws nothing
    std::int32_t wait = 0;
    std::uint8_t blend = 0;
};

class sysActGenerator {
public:
    virtual ~sysActGenerator() = default;
    std::int16_t actNumber = 0;
    std::list<actInstance> instances;
};

inline constexpr std::int32_t kNoAct = 0;  // act 0 runs nothing: a player started with it draws nothing

// Replaces every instance of player by one fresh instance of act (none for act 0 or an act the data lacks).
void startAct(sysActGenerator& player, std::int32_t act);
// Advances one instance by a frame. Spawned instances are appended to player.
void stepAct(actInstance& instance, sysActGenerator& player);
// Steps every instance of player once, in list order, including those spawned during the walk.
void stepActs(sysActGenerator& player);

// The sprite command of a cell (form 0 for cell 0 or a cell the data lacks): textured, opacity 255.
drawCommand cellCommand(std::int32_t cell, float z, float x, float y, std::int32_t blend);

// Queues a cell at (x, y) with an opacity, a shade (the flash-overlay colour channels) and a blend.
void queueCell(std::int32_t cell, float x, float y, float z, std::uint8_t opacity = 255,
               std::array<std::uint8_t, 3> shade = {0, 0, 0}, std::int32_t blend = 0);

}  // namespace render
