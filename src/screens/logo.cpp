// LOGO: the splash picture with a glint over it for a little over two and a half seconds, then the title.
#include "ids/acts.hpp"
#include "ids/cells.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "stage/fade.hpp"
#include "world/obj_work.hpp"

namespace screens {

namespace {
task::sysTask_p logoRoot;

constexpr std::int32_t kLogoFrames = 151;  // the title follows once the logo is older than this

void logoObjUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    render::queueDraw(render::cellCommand(ids::cell::logo::splash, kBackgroundDepth, 0, 0, 0));
    play::objStep(w);
    if (w->frame > kLogoFrames) scene::requestScene(scene::MENU);
}
}  // namespace

void logoEnter() {
    stage::screenFade.fadeAmount = 0;
    stage::screenFade.fadeColor = kBlack;
    if (!loadScreenMedia(8, "Logo", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(logoRoot, "ROOT:LOGO");
    task::sysTask* logo = play::createObjTask(root, 0, task::kGroupNeverPaused, logoObjUpdate, play::objDraw, "LOGO");
    if (play::gmObjTaskWork* w = play::objOf(logo)) play::setAct(w, 0, ids::act::logo::glint);
}

void logoUpdate() { runRoot(logoRoot); }

void logoLeave() {
    closeRoot(logoRoot);
    cameFromLogo = true;
}

}  // namespace screens
