/*
 * Runs the game as a state machine over an installed table, with one scene current at a time.
 * Requests only record a destination in the shared manager; stepScenes carries it out later, so
 * the handler that asked finishes first. Requests by scene are turned into a slot of the current
 * row and then take the same path as requests by slot, where an unusable slot becomes BOOT.
 */
#include "core/log.hpp"
#include "scene/scene.hpp"

namespace scene {

namespace {
sysEvt managerInstance;

const SceneRow* row(std::int32_t index) {
    if (!sceneManager || !sceneManager->table || index < 0 || index >= sceneManager->count) return nullptr;
    return &sceneManager->table[index];
}

// The first slot of the current scene that leads to destination; -1 (logged) when none does.
std::int32_t slotOf(Scene destination) {
    const SceneRow* current = row(sceneManager->current);
    if (current)
        for (std::size_t slot = 0; slot < current->successors.size(); ++slot)
            if (current->successors[slot] == destination) return static_cast<std::int32_t>(slot);
    const SceneRow* wanted = row(destination);
    app::appLog("scene %s asked for %s, which is not among its successors; going to BOOT",
                current ? current->name : "(none)", wanted ? wanted->name : "(no such scene)");
    return -1;
}

// The successor at slot of the current scene, or -1 for an empty or invalid slot.
std::int32_t successorAt(std::int32_t slot) {
    const SceneRow* current = row(sceneManager->current);
    if (!current || slot < 0 || slot >= static_cast<std::int32_t>(current->successors.size())) return -1;
    return current->successors[static_cast<std::size_t>(slot)];
}
}  // namespace

// Constant-initialised, so it is null before managerInstance's constructor runs and cannot
// overwrite the pointer set there.
sysEvt* sceneManager = nullptr;

sysEvt::sysEvt() { sceneManager = this; }
sysEvt::~sysEvt() {
    if (sceneManager == this) sceneManager = nullptr;
}

void installSceneTable(const SceneRow* table, std::int32_t count) {
    if (!sceneManager || sceneManager->table || !table) return;
    sceneManager->table = table;
    sceneManager->count = count;
    sceneManager->pending = 1;
    sceneManager->current = -1;
    sceneManager->next = BOOT;
}

void resetSceneManager() {
    if (!sceneManager) return;
    sceneManager->table = nullptr;
    sceneManager->count = 0;
    sceneManager->pending = 0;
    sceneManager->current = -1;
    sceneManager->next = 0;
}

void leaveCurrentScene() {
    if (!sceneManager || !sceneManager->table) return;
    sysEvt& m = *sceneManager;
    const SceneRow* leaving = row(m.current);
    // Cleared before the handler runs, so a repeated call finds no row and cannot run leave twice.
    m.current = -1;
    m.pending = 0;
    if (leaving && leaving->leave) leaving->leave();
    m.pending = 0;  // a leave handler's request goes nowhere now
}

void stepScenes() {
    if (!sceneManager || !sceneManager->table) return;
    sysEvt& m = *sceneManager;
    while (m.pending) {
        // Leave runs with pending still set: requestScene is refused here, but a redirect replaces
        // next, which is read only afterwards.
        if (const SceneRow* leaving = row(m.current); leaving && leaving->leave) leaving->leave();
        if (!row(m.next)) {
            app::appLog("scene %d does not exist; going to BOOT", m.next);
            m.next = BOOT;
        }
        m.current = m.next;
        // Cleared before enter, so a request made by the enter handler is accepted and keeps the
        // loop going.
        m.pending = 0;
        if (const SceneRow* entering = row(m.current); entering->enter) entering->enter();
    }
    if (const SceneRow* current = row(m.current); current && current->update) current->update();
}

bool requestSuccessor(std::int32_t slot) {
    if (!sceneManager || sceneManager->pending) return false;
    const std::int32_t target = successorAt(slot);
    sceneManager->pending = 1;
    sceneManager->next = target < 0 ? BOOT : target;
    return target >= 0;
}

bool redirectSuccessor(std::int32_t slot) {
    if (!sceneManager) return false;
    // Read before pending is set; a leave handler run by stepScenes gets false even when its
    // redirect takes effect.
    const bool wasIdle = sceneManager->pending == 0;
    const std::int32_t target = successorAt(slot);
    sceneManager->pending = 1;
    sceneManager->next = target < 0 ? BOOT : target;
    return wasIdle && target >= 0;
}

void jumpToScene(std::int32_t index) {
    if (!sceneManager) return;
    sceneManager->pending = 1;
    // Stored unchecked; stepScenes replaces an index outside the table with BOOT.
    sceneManager->next = index;
}

std::int32_t currentScene() { return sceneManager ? sceneManager->current : -1; }

bool requestScene(Scene destination) {
    // Tested before slotOf, which would otherwise log a move to BOOT for a request that is merely
    // refused.
    if (!sceneManager || sceneManager->pending) return false;
    return requestSuccessor(slotOf(destination));
}

bool redirectScene(Scene destination) {
    if (!sceneManager) return false;
    return redirectSuccessor(slotOf(destination));
}

}  // namespace scene
