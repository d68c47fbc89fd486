// The dialog's widgets and handlers. Every decision about files lives in tool_settings; this file only moves
// values between the widgets and the tool state.
#include "config_tool/config_dialog.hpp"

#include <string>

#include "kit/icon.hpp"

namespace config_tool {

namespace {

constexpr const char* kColourNames[3] = {"赤", "緑", "青"};

// The window sizes offered, by the scale the settings file keeps (0: the largest that fits the desktop).
struct ScaleChoice {
    std::int32_t scale;
    const char* label;
};
constexpr ScaleChoice kScaleChoices[] = {
    {1, "640×480"}, {2, "1280×960"}, {3, "1920×1440"}, {app::kLargestWindowScale, "画面に合う最大"}};

// The tool's icon: the game's star, drawn at run time.
Glib::RefPtr<Gdk::Pixbuf> toolIcon() {
    const kit::IconImage icon = kit::drawIcon(48);
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, icon.size, icon.size);
    guint8* pixels = pixbuf->get_pixels();
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            const std::uint32_t argb = icon.pixels[static_cast<std::size_t>(y * icon.size + x)];
            guint8* p = pixels + y * pixbuf->get_rowstride() + x * 4;
            p[0] = static_cast<guint8>(argb >> 16);
            p[1] = static_cast<guint8>(argb >> 8);
            p[2] = static_cast<guint8>(argb);
            p[3] = static_cast<guint8>(argb >> 24);
        }
    }
    return pixbuf;
}

}  // namespace

bool showMessage(Gtk::Window* parent, const Glib::ustring& text, bool ask) {
    std::unique_ptr<Gtk::MessageDialog> box =
        parent ? std::make_unique<Gtk::MessageDialog>(*parent, text, false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_NONE, true)
               : std::make_unique<Gtk::MessageDialog>(text, false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_NONE, true);
    box->set_title(kCaption);
    // Our own button labels, so that the answers read in Japanese whatever the desktop's language.
    if (ask) {
        box->add_button("いいえ", Gtk::RESPONSE_NO);
        box->add_button("はい", Gtk::RESPONSE_YES);
    } else {
        box->add_button("OK", Gtk::RESPONSE_OK);
    }
    return box->run() == Gtk::RESPONSE_YES;
}

ConfigDialog::ConfigDialog(ToolState& state, ModeList modes) : state_(state), modes_(std::move(modes)) {
    set_title(kCaption);
    set_resizable(false);
    set_position(Gtk::WIN_POS_CENTER);
    set_icon(toolIcon());
    set_border_width(12);

    // Full-screen size: the start-up switch and the list of sizes.
    fullScreen_.set_active(!state_.settings.windowMode);
    for (const DisplayMode& mode : modes_.modes) {
        auto* label = Gtk::make_managed<Gtk::Label>(modeText(mode));
        label->set_xalign(0.0f);
        label->set_margin_start(6);
        label->set_margin_end(6);
        modeBox_.append(*label);
    }
    modeBox_.set_selection_mode(Gtk::SELECTION_SINGLE);
    if (!modes_.modes.empty()) modeBox_.select_row(*modeBox_.get_row_at_index(modes_.selection));
    modeScroll_.add(modeBox_);
    modeScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    modeScroll_.set_shadow_type(Gtk::SHADOW_IN);
    modeScroll_.set_size_request(150, 200);
    screenBox_.set_border_width(8);
    screenBox_.pack_start(fullScreen_, Gtk::PACK_SHRINK);
    screenBox_.pack_start(modeScroll_, Gtk::PACK_EXPAND_WIDGET);
    screenFrame_.add(screenBox_);

    // Margin colour: three sliders and the swatch, which follows every move of a slider.
    colourGrid_.set_border_width(8);
    colourGrid_.set_row_spacing(4);
    colourGrid_.set_column_spacing(8);
    for (int i = 0; i < 3; ++i) {
        colourNames_[i].set_text(kColourNames[i]);
        sliders_[i].set_range(0, 255);
        sliders_[i].set_increments(1, 16);
        sliders_[i].set_digits(0);
        sliders_[i].set_draw_value(false);
        sliders_[i].set_hexpand(true);
        sliders_[i].set_size_request(160, -1);
        sliders_[i].set_value(state_.settings.backColor[i]);
        sliders_[i].signal_value_changed().connect(sigc::mem_fun(*this, &ConfigDialog::onColourChanged));
        colourGrid_.attach(colourNames_[i], 0, i);
        colourGrid_.attach(sliders_[i], 1, i);
    }
    swatch_.set_size_request(160, 32);
    swatch_.signal_draw().connect(sigc::mem_fun(*this, &ConfigDialog::drawSwatch));
    swatchFrame_.set_shadow_type(Gtk::SHADOW_IN);
    swatchFrame_.set_margin_top(6);
    swatchFrame_.add(swatch_);
    colourGrid_.attach(swatchFrame_, 0, 3, 2, 1);
    colourFrame_.add(colourGrid_);

    pov_.set_active(state_.settings.inputPov);
    // A scale the list does not offer (written by hand) stays as it is unless the player picks another.
    for (const ScaleChoice& choice : kScaleChoices) {
        scale_.append(std::to_string(choice.scale), choice.label);
        if (choice.scale == state_.settings.windowScale) scale_.set_active_id(std::to_string(choice.scale));
    }
    scaleBox_.pack_start(scaleLabel_, Gtk::PACK_SHRINK);
    scaleBox_.pack_start(scale_, Gtk::PACK_EXPAND_WIDGET);
    auto* side = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    side->pack_start(colourFrame_, Gtk::PACK_SHRINK);
    side->pack_start(scaleBox_, Gtk::PACK_SHRINK);
    side->pack_start(pov_, Gtk::PACK_SHRINK);
    panes_.pack_start(screenFrame_, Gtk::PACK_EXPAND_WIDGET);
    panes_.pack_start(*side, Gtk::PACK_SHRINK);

    // The resets on the left, the closing buttons on the right.
    keyReset_.signal_clicked().connect(sigc::mem_fun(*this, &ConfigDialog::onKeyReset));
    settingsReset_.signal_clicked().connect(sigc::mem_fun(*this, &ConfigDialog::onSettingsReset));
    ok_.signal_clicked().connect(sigc::mem_fun(*this, &ConfigDialog::onOk));
    cancel_.signal_clicked().connect(sigc::mem_fun(*this, &ConfigDialog::hide));
    resets_.pack_start(keyReset_, Gtk::PACK_SHRINK);
    resets_.pack_start(settingsReset_, Gtk::PACK_SHRINK);
    buttons_.pack_start(resets_, Gtk::PACK_SHRINK);
    buttons_.pack_end(cancel_, Gtk::PACK_SHRINK);
    buttons_.pack_end(ok_, Gtk::PACK_SHRINK);
    ok_.set_valign(Gtk::ALIGN_END);
    cancel_.set_valign(Gtk::ALIGN_END);

    layout_.pack_start(panes_, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(buttons_, Gtk::PACK_SHRINK);
    add(layout_);

    ok_.set_can_default(true);
    set_default(ok_);
    signal_key_press_event().connect(sigc::mem_fun(*this, &ConfigDialog::onKey), false);
    show_all_children();
}

void ConfigDialog::onColourChanged() {
    for (int i = 0; i < 3; ++i) state_.settings.backColor[i] = static_cast<std::uint8_t>(sliders_[i].get_value());
    swatch_.queue_draw();
}

bool ConfigDialog::drawSwatch(const Cairo::RefPtr<Cairo::Context>& cr) {
    const auto* c = state_.settings.backColor;
    cr->set_source_rgb(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
    cr->paint();
    // The caption in black or white, whichever stands out against the colour.
    const double light = (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) / 255.0;
    auto layout = swatch_.create_pango_layout("背景色");
    int width = 0;
    int height = 0;
    layout->get_pixel_size(width, height);
    const double shade = light > 0.5 ? 0.0 : 1.0;
    cr->set_source_rgb(shade, shade, shade);
    cr->move_to((swatch_.get_allocated_width() - width) / 2.0, (swatch_.get_allocated_height() - height) / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
}

void ConfigDialog::onKeyReset() {
    // No leaves an earlier Yes in force.
    if (showMessage(this, "キー設定を初期化します\nよろしいですか？", true)) state_.keyResetPending = true;
}

void ConfigDialog::onSettingsReset() {
    if (showMessage(this, "キー設定以外の各種設定を初期化します\nよろしいですか？", true)) {
        state_.settingsResetPending = true;
    }
}

void ConfigDialog::onOk() {
    state_.settings.windowMode = !fullScreen_.get_active();
    state_.settings.inputPov = pov_.get_active();
    if (const Glib::ustring id = scale_.get_active_id(); !id.empty()) state_.settings.windowScale = std::stoi(id);
    if (const Gtk::ListBoxRow* row = modeBox_.get_selected_row()) {
        const DisplayMode& mode = modes_.modes[static_cast<std::size_t>(row->get_index())];
        state_.settings.scrnWidth = static_cast<std::int32_t>(mode.width);
        state_.settings.scrnHeight = static_cast<std::int32_t>(mode.height);
    }
    if (!commitToolChanges(state_)) showMessage(this, "設定ファイルの書込に失敗しました");
    hide();
}

bool ConfigDialog::onKey(GdkEventKey* event) {
    if (event->keyval != GDK_KEY_Escape) return false;
    hide();  // as Cancel: nothing is written and pending resets are dropped
    return true;
}

}  // namespace config_tool
