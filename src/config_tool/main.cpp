// velnorconfig: edits the game's screen, hat-switch and margin-colour settings in save/settings.txt and can
// discard the key assignment, in one dialog. Beside a checkout's game it works in the run folder it is started
// in; installed, in the game's XDG data folder, as the game does. It ignores its command line.
#include <gtkmm.h>

#include <cstdio>

#include "core/run_place.hpp"

#include "config_tool/config_dialog.hpp"
#include "config_tool/display_modes.hpp"

namespace {

// Loads the settings and lists the modes, then shows the dialog; the startup failures end the program after
// their message, with nothing written.
void start(const Glib::RefPtr<Gtk::Application>& app, std::unique_ptr<config_tool::ConfigDialog>& dialog,
           config_tool::ToolState& state) {
    using config_tool::showMessage;
    if (config_tool::loadToolSettings(state) == config_tool::LoadResult::cannotOpen) {
        showMessage(nullptr, "設定ファイルの読込に失敗しました\nアプリケーションを終了します");
        return;
    }
    std::vector<config_tool::DisplayMode> listed;
    switch (config_tool::listDisplayModes(listed)) {
        case config_tool::ModeQuery::listed:
            break;
        case config_tool::ModeQuery::cannotInitialise:
            showMessage(nullptr, "初期化に失敗しました\nアプリケーションを終了します");
            return;
        case config_tool::ModeQuery::noDisplay:
            showMessage(nullptr, "使用可能デバイスが存在しません");
            return;
    }
    const auto modes = config_tool::buildModeList(listed, state.settings.scrnWidth, state.settings.scrnHeight);
    dialog = std::make_unique<config_tool::ConfigDialog>(state, modes);
    app->add_window(*dialog);
    dialog->show();
    if (state.unreadableLines > 0) {
        showMessage(dialog.get(),
                    "設定ファイルに読めない行がありました\n読めない行は使わずに続けます\n"
                    "変更して終了すると元のファイルを\nsettings.txt.damaged に残します");
    }
}

}  // namespace

int main() {
    app::RunPlace place = app::findOwnRunPlace();
    if (!app::enterRunPlace(place)) {
        std::fprintf(stderr, "velnorconfig: %s\n", place.problem.c_str());
        return 1;
    }
    auto app = Gtk::Application::create("org.velnor.velnorconfig", Gio::APPLICATION_NON_UNIQUE);
    config_tool::ToolState state;
    std::unique_ptr<config_tool::ConfigDialog> dialog;
    app->signal_activate().connect([&] { start(app, dialog, state); });
    app->run();
    return 0;
}
