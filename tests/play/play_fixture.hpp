// Small hand-built play fixtures: a play tree without the scene, objects with hit shapes or drawable cells,
// stage scripts assembled from records, and stage data (map, terrain tables, script) in a scratch archive.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "play/game_main.hpp"
#include "play/world_reset.hpp"
#include "render/act.hpp"
#include "render/archive_writer.hpp"
#include "scene/scene.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "stage/stage_commands.hpp"
#include "task/task.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play_fixture {

using Bytes = std::vector<std::uint8_t>;

template <typename T>
void put(Bytes& out, T value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// Script records: command, length, operands.
class Script {
public:
    using Cmd = stage::StageCommand;
    Script& rec(Cmd cmd, const Bytes& operands = {}) { return raw(static_cast<std::uint8_t>(cmd), operands); }
    // A record of any command byte, known or not.
    Script& raw(std::uint8_t cmd, const Bytes& operands = {}) {
        bytes.push_back(cmd);
        bytes.push_back(static_cast<std::uint8_t>(operands.size() + 2));
        bytes.insert(bytes.end(), operands.begin(), operands.end());
        return *this;
    }
    Script& wait(std::uint32_t frame) { return rec(Cmd::wait, ops(frame)); }
    Script& jump(std::int32_t delta) { return rec(Cmd::jump, ops(delta)); }
    Script& scrollVel(float vx, float vy) { return rec(Cmd::scrollSpeed, ops(vx, vy)); }
    Script& scrollPos(float x, float y) { return rec(Cmd::scrollTo, ops(x, y)); }
    Script& playerAt(float x, float y) { return rec(Cmd::playerAt, ops(x, y)); }
    Script& halt() { return rec(Cmd::halt); }
    Script& setFrame(std::uint32_t frame) { return rec(Cmd::setFrame, ops(frame)); }
    // An enemy at a world position or on the screen: type, drop bonus, x, y, parameter bytes.
    Script& enemy(Cmd cmd, std::int16_t type, std::uint8_t drop, std::int16_t x, std::int16_t y, const Bytes& params) {
        Bytes o;
        put(o, type);
        o.push_back(drop);
        o.insert(o.end(), 3, 0);
        put(o, x);
        put(o, y);
        o.push_back(static_cast<std::uint8_t>(params.size()));
        o.insert(o.end(), params.begin(), params.end());
        return rec(cmd, o);
    }
    std::size_t size() const { return bytes.size(); }
    Bytes bytes;

    template <typename... T>
    static Bytes ops(T... values) {
        Bytes o;
        (put(o, values), ...);
        return o;
    }
};

// Stage data: a basis layer of w x h tiles (all code 0 unless set) with its return distances in tiles, and
// the tables that give code c the mask masks[c].
struct StageData {
    int w = 4, h = 4;
    std::int32_t returnX = 0, returnY = 0;
    std::vector<std::uint16_t> tiles;
    Bytes hpi, hdt;

    StageData(int width, int height) : w(width), h(height), tiles(static_cast<std::size_t>(width * height), 0) {
        hdt.assign(0x800, 0);
        put<std::uint16_t>(hpi, 0);  // pattern 0: free
    }
    // Tile code `code` (below 0x80, column bits 0) uses a new pattern with this mask.
    void defineCode(std::uint16_t code, std::uint16_t mask) {
        const auto pattern = static_cast<std::uint8_t>(hpi.size() / 2);
        put<std::uint16_t>(hpi, mask);
        hdt[static_cast<std::size_t>((code & 0x7F) << 4)] = pattern;
    }
    void setTile(int col, int row, std::uint16_t code) { tiles[static_cast<std::size_t>(row * w + col)] = code; }
    Bytes map() const {
        Bytes out;
        put<std::int16_t>(out, 1);  // one layer
        put<std::int16_t>(out, 0);  // basis layer 0
        put<std::uint32_t>(out, 8);
        Bytes record(24, 0);
        record[0] = 1;  // FREE
        record[1] = 255;
        std::uint16_t ww = static_cast<std::uint16_t>(w), hh = static_cast<std::uint16_t>(h);
        std::memcpy(record.data() + 4, &ww, 2);
        std::memcpy(record.data() + 6, &hh, 2);
        std::uint32_t one = 0x10000;
        std::memcpy(record.data() + 8, &one, 4);
        std::memcpy(record.data() + 12, &one, 4);
        std::memcpy(record.data() + 16, &returnX, 4);
        std::memcpy(record.data() + 20, &returnY, 4);
        out.insert(out.end(), record.begin(), record.end());
        for (std::uint16_t t : tiles) put(out, t);
        return out;
    }
    [[nodiscard]] bool assign() const { return stage::stageMap.assign(map(), hpi, hdt); }
};

// An archive with a stage's script, map and tables at their entry numbers (other entries empty).
inline bool writeStageArchive(const std::string& path, const StageData& data, const Bytes& script, int stage = 0) {
    render::ArchiveWriter writer;
    for (int n = 0; n < 80; ++n) {
        if (n == 54 + stage)
            writer.addEntry(script);
        else if (n == 64 + stage)
            writer.addEntry(data.map());
        else if (n == 69 + stage)
            writer.addEntry(data.hpi);
        else if (n == 74 + stage)
            writer.addEntry(data.hdt);
        else
            writer.addEntry(Bytes{});
    }
    return writer.writeTo(path);
}

// An instance carrying one shape kind with strike values s[0..3] and body values s[4..7].
inline render::actInstance shapeInstance(bool circle, std::initializer_list<float> strike,
                                         std::initializer_list<float> body) {
    render::actInstance inst;
    inst.flags = circle ? render::kActShapeCircles : render::kActShapeBoxes;
    std::size_t i = 0;
    for (float v : strike) inst.shape[i++] = v;
    i = 4;
    for (float v : body) inst.shape[i++] = v;
    return inst;
}

inline void noUpdate(task::sysTask*) {}

// An object task under parent with one shaped instance on slot 0.
inline play::gmObjTaskWork* makeShaped(task::sysTask* parent, std::uint32_t hitKind, float x, float y,
                                       const render::actInstance& inst, std::uint32_t attr = 0) {
    task::sysTask* t = play::createObjTask(parent, 0x3000, task::kGroupPlay, noUpdate, play::objDraw, "TEST OBJ");
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = hitKind;
    o->x = x;
    o->y = y;
    o->attr = attr;
    o->acts.resize(1);
    o->acts[0].instances.push_back(inst);
    return o;
}

// Makes GAME MAIN the current scene of a table whose handlers are all empty, so scene requests can be read
// back without any scene running.
inline void makeGameMainCurrent() {
    static std::array<scene::SceneRow, scene::kSceneCount> quiet = [] {
        auto rows = scene::sceneTable;
        for (auto& row : rows) row.enter = row.update = row.leave = nullptr;
        return rows;
    }();
    scene::resetSceneManager();
    scene::installSceneTable(quiet.data(), scene::kSceneCount);
    scene::jumpToScene(scene::GAME_MAIN);
    scene::stepScenes();
}

// The scene requested and not yet carried out, or -1.
inline std::int32_t pendingScene() {
    return scene::sceneManager && scene::sceneManager->pending ? scene::sceneManager->next : -1;
}

// A play tree without the scene: a root and a GAME MAIN task, with the running game's numbers reset.
class PlayTree {
public:
    PlayTree() {
        root.reset(new task::sysTask);
        play::resetWorld();
        main = task::createTask(root.get(), 0, 0, nullptr, nullptr, "GAME MAIN", 0);
        play::setGameMainTask(main);
    }
    ~PlayTree() {
        play::setGameMainTask(nullptr);
        play::gmPlayState.playerTask = nullptr;
        play::gmPlayState.playerWork = nullptr;
        root.reset();
        task::pauseMask = 0;
    }
    PlayTree(const PlayTree&) = delete;
    PlayTree& operator=(const PlayTree&) = delete;

    std::size_t countNamed(const char* name) const { return countIn(main, name); }
    static std::size_t countIn(task::sysTask* t, const char* name) {
        std::size_t n = 0;
        for (task::sysTask_p& c : t->children) {
            if (!c->isMarked() && std::string(c->taskName) == name) ++n;
            n += countIn(c.get(), name);
        }
        return n;
    }

    task::sysTask_p root;
    task::sysTask* main = nullptr;
};

}  // namespace play_fixture
