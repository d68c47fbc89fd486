// The velnorconfig dialog: a thin gtkmm layer over the tool's settings logic. It shows the full-screen sizes,
// the start-up and hat-switch check boxes, the margin colour with a live swatch and the two reset buttons,
// and writes nothing until "変更して終了".
#pragma once

#include <gtkmm.h>

#include "config_tool/mode_list.hpp"
#include "config_tool/tool_settings.hpp"

namespace config_tool {

// The caption of the dialog and of every message it shows.
inline constexpr const char* kCaption = "ステラノート設定";

// Shows a message box owned by parent (or by none) with an OK button, or with Yes and No when asking;
// true when the answer was Yes.
bool showMessage(Gtk::Window* parent, const Glib::ustring& text, bool ask = false);

class ConfigDialog : public Gtk::Window {
public:
    ConfigDialog(ToolState& state, ModeList modes);

private:
    void onColourChanged();
    bool drawSwatch(const Cairo::RefPtr<Cairo::Context>& cr);
    void onKeyReset();
    void onSettingsReset();
    void onOk();
    bool onKey(GdkEventKey* event);

    ToolState& state_;
    ModeList modes_;

    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Box panes_{Gtk::ORIENTATION_HORIZONTAL, 10};
    Gtk::Frame screenFrame_{"フルスクリーンモード選択"};
    Gtk::Box screenBox_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::CheckButton fullScreen_{"フルスクリーン起動"};
    Gtk::ScrolledWindow modeScroll_;
    Gtk::ListBox modeBox_;
    Gtk::Frame colourFrame_{"背景色設定"};
    Gtk::Grid colourGrid_;
    Gtk::Label colourNames_[3];
    Gtk::Scale sliders_[3];
    Gtk::Frame swatchFrame_;
    Gtk::DrawingArea swatch_;
    Gtk::CheckButton pov_{"POV入力を有効にする"};
    Gtk::Box scaleBox_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Label scaleLabel_{"ウィンドウの大きさ"};
    Gtk::ComboBoxText scale_;
    Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Box resets_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Button keyReset_{"キー設定の初期化"};
    Gtk::Button settingsReset_{"各種設定の初期化"};
    Gtk::Button ok_{"変更して終了"};
    Gtk::Button cancel_{"キャンセル"};
};

}  // namespace config_tool
