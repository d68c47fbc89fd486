// PLACEHOLDERS: scenes whose screens are not built yet. Each shows a card that names the scene and says it is a
// placeholder, for a second and a half or until YES, and then hands over to the successor the finished screen
// would take in a plain run: ENDING → CREDIT → STAFF ROLL → NAME ENTRY.
#include <cstdio>
#include <cstring>

#include "input/game_input.hpp"
#include "render/draw_list.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

namespace {
task::sysTask_p cardRoot;

constexpr std::int32_t kCardFrames = 90;
constexpr std::int32_t kCardDeaf = 10;  // frames before YES is taken, so that a held-over press does not skip it
constexpr float kCardDepth = 0.5f;

struct CardWork {
    const char* sceneName;
    scene::Scene successor;
    std::int32_t age;
};

// A line of text centred on the screen (the text face is 8 pixels a character).
void queueLine(const char* text, float y, std::uint32_t color) {
    render::drawCommand c;
    c.kind = render::formText;
    c.x = 320.0f - 4.0f * static_cast<float>(std::strlen(text));
    c.y = y;
    c.z = kCardDepth - 0.1f;
    c.color = color;
    std::snprintf(c.text, sizeof c.text, "%s", text);
    render::queueDraw(c);
}

void cardUpdate(task::sysTask* task) {
    CardWork* w = task->work<CardWork>();
    ++w->age;
    if (w->age >= kCardFrames || (w->age > kCardDeaf && (pressedButtons() & input::kBtnYes))) {
        scene::requestScene(w->successor);
        task->update = nullptr;
    }
}

void cardDraw(task::sysTask* task) {
    const CardWork* w = task->work<CardWork>();
    render::queueBox(0, 255, 0, 0, kCardDepth, 640, 480, 0x101018);
    queueLine(w->sceneName, 200, 0xFFFFFF);
    queueLine("PLACEHOLDER: this screen is not built yet", 240, 0xFFC040);
}

// Opens the scene's card; it moves on to successor when it closes.
void openCard(const char* sceneName, scene::Scene successor) {
    task::sysTask* root = openRoot(cardRoot, "ROOT:PLACEHOLDER");
    task::sysTask* card =
        task::createTask(root, 0, task::kGroupNeverPaused, cardUpdate, cardDraw, "PLACEHOLDER", sizeof(CardWork));
    if (!card) return;
    *card->work<CardWork>() = CardWork{sceneName, successor, 0};
    fadeIn(card, 15, kBlack);  // play may have ended under a full fade
}
}  // namespace

void endingEnter() { openCard("ENDING", scene::CREDIT); }
void endingUpdate() { runRoot(cardRoot); }
void endingLeave() { closeRoot(cardRoot); }

void creditEnter() { openCard("CREDIT", scene::STAFF_ROLL); }
void creditUpdate() { runRoot(cardRoot); }
void creditLeave() { closeRoot(cardRoot); }

void staffRollEnter() { openCard("STAFF ROLL", scene::NAME_ENTRY); }
void staffRollUpdate() { runRoot(cardRoot); }
void staffRollLeave() { closeRoot(cardRoot); }

}  // namespace screens
