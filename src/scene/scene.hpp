// The scene table and the scene manager. The game is a fixed graph of 26 scenes; each row names the scene,
// its three handlers and up to eight successors. A scene moves on only by asking for a successor by slot.
#pragma once

#include <array>
#include <cstdint>

namespace scene {

using SceneFn = void (*)();

struct SceneRow {
    const char* name = nullptr;
    SceneFn enter = nullptr;   // runs when the scene becomes current; may be none
    SceneFn update = nullptr;  // runs once per frame while the scene is current (also in the frame it was entered)
    SceneFn leave = nullptr;   // runs when the scene stops being current, before the next scene's enter
    std::array<std::int32_t, 8> successors;  // scene index by slot; -1 is an empty slot
};

// Scene indices, in table order.
enum Scene : std::int32_t {
    BOOT,
    LOGO,
    TITLE_DEMO,
    PLAY_DEMO,
    MENU,
    CONFIG,
    TUTORIAL,
    REPLAY_MENU,
    GAME_INIT,
    PLAYER_SELECT,
    STAGE_START,
    GAME_MAIN,
    ENDING,
    GAME_OVER,
    NAME_ENTRY,
    TERMINATE,
    STAGE_INIT,
    STAGE_1ST_INIT,
    NEXT_STAGE,
    PRACTICE,
    REPLAY_SAVE,
    RESULT_DISP,
    STAFF_ROLL,
    CREDIT,
    BG_EDIT,
    SOUND_TEST,
    kSceneCount
};

// The scene manager's state.
class sysEvt {
public:
    sysEvt();
    virtual ~sysEvt();

    const SceneRow* table = nullptr;
    std::int32_t count = 0;
    std::uint32_t pending = 0;  // non-zero while a change waits
    std::int32_t current = -1;  // -1 before the first scene
    std::int32_t next = 0;
};

// The one scene manager; the global pointer refers to it and is cleared by its destructor.
extern sysEvt* sceneManager;

// Installs a table (the scene table when none is given) unless one is installed: a change pending, no
// current scene, next scene 0.
void installSceneTable(const SceneRow* table, std::int32_t count);
// Removes the table so that the next install starts afresh (tests start every case from a clean manager).
void resetSceneManager();

// At the program's end: runs the current scene's leave handler once, so that the scene takes its objects down
// (and writes what they write) while sound, drawing and files still work, rather than in the destructors that
// run after main. No scene is current afterwards and nothing is pending.
void leaveCurrentScene();

// Carries out pending changes (leave, then enter, repeated while enter handlers request more), then runs the
// current scene's update once.
void stepScenes();

// Asks for the scene destination, which must be one of the current scene's successors; it is found by its slot
// in the current row. Refused (false, nothing changes) while a change is pending. A destination that is not a
// successor is logged and makes BOOT pending (false), as an empty slot does.
bool requestScene(Scene destination);

// Like requestScene but never refused: overwrites the pending destination. True only when nothing was
// pending before and the destination is a successor. Leave handlers use it to change the transition being
// carried out.
bool redirectScene(Scene destination);

// The same two by successor slot, as the table lists them: an empty or invalid slot makes BOOT pending.
bool requestSuccessor(std::int32_t slot);
bool redirectSuccessor(std::int32_t slot);

// Makes any scene the destination, without consulting the successor list.
void jumpToScene(std::int32_t index);

// The current scene's index, or -1.
std::int32_t currentScene();

}  // namespace scene
