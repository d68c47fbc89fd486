// velnor-artgen: draws a picture from a small drawing language with cairo at four times its size, reduces it
// with a box filter and writes PNG.
//
//   velnor-artgen SOURCE OUTPUT.png
//   velnor-artgen @placeholder:ENTRY:WxH OUTPUT.png     (a labelled checker, clearly not final art)
//   velnor-artgen SHEET.glyphs OUTPUT.png                (the glyph sheet of a glyph list)
//
// Statements (coordinates in final pixels; colours are #RRGGBB, #RRGGBBAA or palette names):
//   size W H | include FILE | color NAME VALUE
//   ramp NAME HUE SAT           seven shades NAME0 (darkest) .. NAME6; shadows lean toward blue-violet,
//                               lights toward warm yellow, so ramps of different hues sit together
//   style fill C [to C2] [outline C W] [rim C W] [alpha A]      how the shapes below are painted:
//                               vertical gradient C..C2, a dark outline, a light rim on the top-left edges
//   fill C | gradient X Y W H C1 C2 | glow X Y R C | stars SEED N X Y W H C
//   rect X Y W H | rrect X Y W H R | circle X Y R | ellipse X Y RX RY | poly X1 Y1 X2 Y2 ...
//   line X1 Y1 X2 Y2 W C | text X Y SIZE "STRING" [center] [mono] [jp]   (jp: a Japanese face)
//   glyphs X Y CW CH FIRST COUNT COLS SIZE   characters FIRST.. into a grid of CW x CH cells (style paints)
//   push X Y [ANGLE [SCALE]] | pop           move, turn and scale what follows
//   begin ... paint                          the shapes between are painted as one (a union with one outline)
//   def NAME ... enddef                      records the statements between as a figure, drawing nothing
//   use NAME X Y [ANGLE [SCALE]]             draws a recorded figure moved, turned and scaled like 'push'
// The style word 'cut' makes the shapes below erase what lies under them (a see-through window).
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "datakit/glyphs.hpp"
#include "datakit/output.hpp"
#include "datakit/picture.hpp"
#include "datakit/text.hpp"

namespace {

using datakit::fail;
using datakit::SourcePos;
using datakit::toFloat;
using datakit::toInt;

constexpr int kSuper = 4;
constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

struct Style {
    Rgba fill{1, 1, 1, 1}, fill2{1, 1, 1, 1};
    bool gradient = false;
    Rgba outline;
    double outlineW = 0;
    Rgba rim;
    double rimW = 0;
    double alpha = 1;
    bool cut = false;
};

Rgba hsl(double h, double s, double l) {
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 360.0;
    auto f = [&](double t) {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        t -= std::floor(t);
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    return {f(h + 1.0 / 3), f(h), f(h - 1.0 / 3), 1};
}

class Painter {
public:
    explicit Painter(const std::string& path) : path_(path) {}
    ~Painter() {
        if (cr_) cairo_destroy(cr_);
        if (big_) cairo_surface_destroy(big_);
    }

    void run(const std::string& path) {
        for (const auto& line : datakit::readSource(path)) statement(line, path);
    }

    void begin(int w, int h) {
        w_ = w, h_ = h;
        big_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * kSuper, h * kSuper);
        cr_ = cairo_create(big_);
        cairo_scale(cr_, kSuper, kSuper);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    }

    std::vector<unsigned char> finish() {
        if (!cr_) fail(SourcePos{path_, 1}, "no 'size' given");
        if (!defining_.empty()) fail(SourcePos{path_, 1}, "figure '" + defining_ + "' has no 'enddef'");
        cairo_surface_t* small = datakit::downsample(big_, kSuper);
        auto png = datakit::pngBytes(small);
        cairo_surface_destroy(small);
        return png;
    }

    cairo_t* cr() { return cr_; }
    Style style;

    void setColor(const Rgba& c, double extraAlpha = 1) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * extraAlpha * style.alpha); }

    // Paints the current path with the style: fill (or gradient), rim light on the top-left, outline.
    void paintPath() {
        if (gathering_) return;  // shapes between 'begin' and 'paint' are painted once, as one outline
        if (style.cut) {
            cairo_save(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr_);
            cairo_restore(cr_);
            return;
        }
        cairo_path_t* path = cairo_copy_path(cr_);
        double x0, y0, x1, y1;
        cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
        auto source = [&] {
            if (style.gradient) {
                cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
                cairo_pattern_add_color_stop_rgba(p, 0, style.fill.r, style.fill.g, style.fill.b, style.fill.a * style.alpha);
                cairo_pattern_add_color_stop_rgba(p, 1, style.fill2.r, style.fill2.g, style.fill2.b, style.fill2.a * style.alpha);
                cairo_set_source(cr_, p);
                cairo_pattern_destroy(p);
            } else {
                setColor(style.fill);
            }
        };
        // The outline lies outside the shape: stroke twice its width first, then paint the shape over it.
        if (style.outlineW > 0) {
            setColor(style.outline);
            cairo_set_line_width(cr_, 2 * style.outlineW);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr_);
        }
        if (style.rimW > 0) {
            cairo_save(cr_);
            cairo_clip_preserve(cr_);
            setColor(style.rim);
            cairo_fill(cr_);
            cairo_translate(cr_, style.rimW, style.rimW);
            cairo_append_path(cr_, path);
            source();
            cairo_fill(cr_);
            cairo_restore(cr_);
        } else {
            source();
            cairo_fill(cr_);
        }
        cairo_new_path(cr_);
        cairo_path_destroy(path);
    }

    Rgba color(const SourcePos& pos, const std::string& v) {
        if (v.size() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
            auto hex = [&](int i) { return std::stoi(v.substr(static_cast<std::size_t>(i), 2), nullptr, 16) / 255.0; };
            return {hex(1), hex(3), hex(5), v.size() == 9 ? hex(7) : 1.0};
        }
        auto it = palette_.find(v);
        if (it == palette_.end()) fail(pos, "unknown colour '" + v + "'");
        return it->second;
    }

private:
    void statement(const datakit::SourceLine& line, const std::string& file) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        auto need = [&](std::size_t n) {
            if (t.size() < n) fail(pos, "too few values for '" + t[0] + "'");
        };
        if (!defining_.empty()) {
            if (t[0] == "def") fail(pos, "'def' inside 'def'");
            if (t[0] == "enddef") defining_.clear();
            else figures_[defining_].push_back(line);
            return;
        }
        if (t[0] == "def") {
            need(2);
            if (figures_.count(t[1])) fail(pos, "figure '" + t[1] + "' is defined twice");
            defining_ = t[1];
            figures_[t[1]];
            return;
        }
        if (t[0] == "enddef") fail(pos, "'enddef' without 'def'");
        auto num = [&](std::size_t i) { return toFloat(pos, t[i]); };
        const std::string& k = t[0];
        if (k != "size" && k != "include" && k != "color" && k != "ramp" && !cr_) fail(pos, "'size' must come first");
        if (k == "size") {
            need(3);
            if (cr_) fail(pos, "'size' given twice");
            begin(static_cast<int>(toInt(pos, t[1], 1, 4096)), static_cast<int>(toInt(pos, t[2], 1, 4096)));
        } else if (k == "include") {
            need(2);
            auto inc = std::filesystem::path(file).parent_path() / t[1];
            if (!std::filesystem::exists(inc)) fail(pos, "no such file: " + inc.string());
            run(inc.string());
        } else if (k == "color") {
            need(3);
            palette_[t[1]] = color(pos, t[2]);
        } else if (k == "ramp") {
            need(4);
            double hue = num(2), sat = num(3);
            for (int i = 0; i < 7; ++i) {
                double l = 0.10 + 0.13 * i;                    // 0.10 .. 0.88
                double shift = (i - 3) * 8.0;                  // darker toward 240 (blue), lighter toward 60 (yellow)
                double target = i < 3 ? 250.0 : 55.0;
                double d = std::remainder(target - hue, 360.0);
                double h = hue + (d > 0 ? 1 : -1) * std::fmin(std::fabs(d), std::fabs(shift));
                double s = sat * (i == 0 || i == 6 ? 0.75 : 1.0);
                palette_[t[1] + std::to_string(i)] = hsl(h, s, l);
            }
        } else if (k == "style") {
            Style s;
            s.alpha = 1;
            for (std::size_t i = 1; i < t.size(); ++i) {
                auto val = [&](std::size_t j) {
                    if (j >= t.size()) fail(pos, "missing value after '" + t[i] + "'");
                    return t[j];
                };
                if (t[i] == "fill") s.fill = s.fill2 = color(pos, val(++i));
                else if (t[i] == "to") s.fill2 = color(pos, val(++i)), s.gradient = true;
                else if (t[i] == "outline") s.outline = color(pos, val(i + 1)), s.outlineW = toFloat(pos, val(i + 2)), i += 2;
                else if (t[i] == "rim") s.rim = color(pos, val(i + 1)), s.rimW = toFloat(pos, val(i + 2)), i += 2;
                else if (t[i] == "alpha") s.alpha = toFloat(pos, val(++i));
                else if (t[i] == "cut") s.cut = true;
                else fail(pos, "unknown style word '" + t[i] + "'");
            }
            style = s;
        } else if (k == "fill") {
            need(2);
            cairo_save(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
            setColor(color(pos, t[1]));
            cairo_paint(cr_);
            cairo_restore(cr_);
        } else if (k == "gradient") {
            need(7);
            Rgba a = color(pos, t[5]), b = color(pos, t[6]);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, num(2), 0, num(2) + num(4));
            cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
            cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
            cairo_rectangle(cr_, num(1), num(2), num(3), num(4));
            cairo_set_source(cr_, p);
            cairo_fill(cr_);
            cairo_pattern_destroy(p);
        } else if (k == "glow") {
            need(5);
            Rgba c = color(pos, t[4]);
            cairo_pattern_t* p = cairo_pattern_create_radial(num(1), num(2), 0, num(1), num(2), num(3));
            cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
            cairo_pattern_add_color_stop_rgba(p, 0.4, c.r, c.g, c.b, c.a * 0.35);
            cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
            cairo_arc(cr_, num(1), num(2), num(3), 0, 2 * kPi);
            cairo_set_source(cr_, p);
            cairo_fill(cr_);
            cairo_pattern_destroy(p);
        } else if (k == "stars") {
            need(8);
            std::uint32_t rng = static_cast<std::uint32_t>(toInt(pos, t[1], 0, 0xFFFFFFFFLL)) * 747796405u + 1;
            auto next = [&] {
                rng = rng * 1664525u + 1013904223u;
                return static_cast<double>(rng >> 8) / 16777216.0;
            };
            Rgba c = color(pos, t[7]);
            long n = toInt(pos, t[2], 0, 100000);
            for (long i = 0; i < n; ++i) {
                double x = num(3) + next() * num(5), y = num(4) + next() * num(6), r = 0.3 + next() * next() * 1.4;
                setColor(c, 0.35 + 0.65 * next());
                cairo_arc(cr_, x, y, r, 0, 2 * kPi);
                cairo_fill(cr_);
            }
        } else if (k == "rect") {
            need(5);
            cairo_rectangle(cr_, num(1), num(2), num(3), num(4));
            paintPath();
        } else if (k == "rrect") {
            need(6);
            double x = num(1), y = num(2), w = num(3), h = num(4), r = num(5);
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
            cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
            cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
            cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
            cairo_close_path(cr_);
            paintPath();
        } else if (k == "circle") {
            need(4);
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, num(1), num(2), num(3), 0, 2 * kPi);
            paintPath();
        } else if (k == "ellipse") {
            need(5);
            cairo_save(cr_);
            cairo_translate(cr_, num(1), num(2));
            cairo_scale(cr_, num(3), num(4));
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr_);
            paintPath();
        } else if (k == "poly") {
            if (t.size() < 7 || t.size() % 2 == 0) fail(pos, "poly needs at least three X Y pairs");
            cairo_move_to(cr_, num(1), num(2));
            for (std::size_t i = 3; i + 1 < t.size(); i += 2) cairo_line_to(cr_, num(i), num(i + 1));
            cairo_close_path(cr_);
            paintPath();
        } else if (k == "line") {
            need(7);
            cairo_move_to(cr_, num(1), num(2));
            cairo_line_to(cr_, num(3), num(4));
            cairo_set_line_width(cr_, num(5));
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
            setColor(color(pos, t[6]));
            cairo_stroke(cr_);
        } else if (k == "text") {
            need(5);
            std::string s = t[4];
            if (s.size() < 2 || s.front() != '"' || s.back() != '"') fail(pos, "text needs a quoted string");
            s = s.substr(1, s.size() - 2);
            bool center = false, mono = false, jp = false;
            for (std::size_t i = 5; i < t.size(); ++i) {
                if (t[i] == "center") center = true;
                else if (t[i] == "mono") mono = true;
                else if (t[i] == "jp") jp = true;
                else fail(pos, "unknown text option '" + t[i] + "'");
            }
            textPath(s, num(1), num(2), num(3), center, mono, jp);
            paintPath();
        } else if (k == "glyphs") {
            need(9);
            double x = num(1), y = num(2), cw = num(3), ch = num(4), size = num(8);
            long first = toInt(pos, t[5], 32, 255), count = toInt(pos, t[6], 1, 256), cols = toInt(pos, t[7], 1, 64);
            for (long i = 0; i < count; ++i) {
                char c[2] = {static_cast<char>(first + i), 0};
                if (c[0] == ' ') continue;
                double gx = x + (i % cols) * cw + cw / 2, gy = y + (i / cols) * ch + ch / 2 + size * 0.36;
                textPath(c, gx, gy, size, true, true);
                paintPath();
            }
        } else if (k == "begin") {
            if (gathering_) fail(pos, "'begin' inside 'begin'");
            gathering_ = true;
            cairo_new_path(cr_);
        } else if (k == "paint") {
            if (!gathering_) fail(pos, "'paint' without 'begin'");
            gathering_ = false;
            paintPath();
        } else if (k == "push") {
            need(3);
            cairo_save(cr_);
            cairo_translate(cr_, num(1), num(2));
            if (t.size() > 3) cairo_rotate(cr_, num(3) * kPi / 180);
            if (t.size() > 4) cairo_scale(cr_, num(4), num(4));
            ++depth_;
        } else if (k == "use") {
            need(4);
            auto it = figures_.find(t[1]);
            if (it == figures_.end()) fail(pos, "unknown figure '" + t[1] + "'");
            if (++useDepth_ > 16) fail(pos, "figures nest too deep");
            cairo_save(cr_);
            cairo_translate(cr_, num(2), num(3));
            if (t.size() > 4) cairo_rotate(cr_, num(4) * kPi / 180);
            if (t.size() > 5) cairo_scale(cr_, num(5), num(5));
            const Style saved = style;
            for (const auto& l : it->second) statement(l, file);
            style = saved;
            cairo_restore(cr_);
            --useDepth_;
        } else if (k == "pop") {
            if (depth_ == 0) fail(pos, "'pop' without 'push'");
            cairo_restore(cr_);
            --depth_;
        } else {
            fail(pos, "unknown drawing statement '" + k + "'");
        }
    }

    void textPath(const std::string& s, double x, double y, double size, bool center, bool mono, bool jp = false) {
        const char* face = jp ? "VL Gothic" : mono ? "DejaVu Sans Mono" : "DejaVu Sans";
        cairo_select_font_face(cr_, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, s.c_str(), &ext);
        cairo_move_to(cr_, center ? x - ext.x_advance / 2 : x, y);
        cairo_text_path(cr_, s.c_str());
    }

    std::string path_;
    int w_ = 0, h_ = 0, depth_ = 0;
    bool gathering_ = false;
    std::string defining_;
    int useDepth_ = 0;
    std::map<std::string, std::vector<datakit::SourceLine>> figures_;
    cairo_surface_t* big_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::map<std::string, Rgba> palette_;
};

// A checker in two soft colours with the entry number written large, so an unfinished picture is obvious.
std::vector<unsigned char> placeholder(const std::string& spec) {
    auto a = spec.find(':', 13);
    if (a == std::string::npos) fail("placeholder spec is @placeholder:ENTRY:WxH");
    std::string entry = spec.substr(13, a - 13);
    int w = 0, h = 0;
    if (std::sscanf(spec.c_str() + a + 1, "%dx%d", &w, &h) != 2 || w < 8 || h < 8 || w > 4096 || h > 4096)
        fail("placeholder size must be WxH");
    Painter p("placeholder");
    p.begin(w, h);
    cairo_t* cr = p.cr();
    int cell = std::max(8, std::min(w, h) / 8);
    for (int y = 0; y * cell < h; ++y)
        for (int x = 0; x * cell < w; ++x) {
            if ((x + y) % 2) cairo_set_source_rgb(cr, 0.55, 0.35, 0.6);
            else cairo_set_source_rgb(cr, 0.35, 0.25, 0.45);
            cairo_rectangle(cr, x * cell, y * cell, cell, cell);
            cairo_fill(cr);
        }
    cairo_set_source_rgb(cr, 1, 0.9, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (int line = 0; line < 2; ++line) {
        std::string s = line == 0 ? "PLACEHOLDER" : entry;
        double size = std::min(w / (line == 0 ? 8.5 : 3.0), h / 4.0);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, s.c_str(), &ext);
        cairo_move_to(cr, (w - ext.x_advance) / 2, h / 2.0 + (line == 0 ? -size * 0.2 : size * 0.95));
        cairo_text_path(cr, s.c_str());
        cairo_set_source_rgb(cr, 0.1, 0.05, 0.15);
        cairo_set_line_width(cr, size / 8);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    return p.finish();
}

// A glyph sheet: every character of the table drawn into its 32 x 32 cell (code mod 16, code div 16) of a
// 512 x 512 sheet, white with a dark outline; the narrow codes 222 and 223 sit at the left of their cells.
std::vector<unsigned char> glyphSheet(const std::string& spec) {
    datakit::GlyphTable table = datakit::readGlyphTable(spec);
    Painter p(spec);
    p.begin(512, 512);
    cairo_t* cr = p.cr();
    cairo_select_font_face(cr, table.font.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, table.size);
    for (int code = 1; code < 256; ++code) {
        const std::string& ch = table.byCode[static_cast<std::size_t>(code)];
        if (ch.empty() || ch == " ") continue;
        cairo_text_extents_t ext;
        cairo_text_extents(cr, ch.c_str(), &ext);
        double cx = (code % 16) * 32.0, cy = (code / 16) * 32.0;
        double x = (code == 222 || code == 223) ? cx + 2 - ext.x_bearing : cx + 16 - ext.x_advance / 2;
        cairo_move_to(cr, x, cy + 16 + table.size * 0.36);
        cairo_text_path(cr, ch.c_str());
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0.08, 0.05, 0.13);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 0.98, 0.94);
    cairo_fill(cr);
    return p.finish();
}

}  // namespace

// Releases cairo's and fontconfig's process-long caches, so leak checkers see a clean exit.
static void releaseCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velnor-artgen SOURCE OUTPUT.png\n");
        return 2;
    }
    std::atexit(releaseCaches);
    std::string source = argv[1];
    if (source.size() > 7 && source.compare(source.size() - 7, 7, ".glyphs") == 0) {
        datakit::writeOutput(argv[2], glyphSheet(source));
        return 0;
    }
    if (source.rfind("@placeholder:", 0) == 0) {
        datakit::writeOutput(argv[2], placeholder(source));
        return 0;
    }
    Painter p(source);
    p.run(source);
    datakit::writeOutput(argv[2], p.finish());
    return 0;
}
