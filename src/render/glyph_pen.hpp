// The pen of the game's glyph text (conversations, the tutorial, the ending): glyphs stand 24 pixels apart on a
// line and lines 24 pixels apart; the two narrow glyphs (codes 222 and 223) are drawn 2 pixels left of the pen
// and move it on by 8.
#pragma once

#include <cstdint>

namespace render {

inline constexpr float kGlyphAdvance = 24;

struct GlyphPlace {
    float drawX;  // where the glyph is drawn
    float nextX;  // where the pen stands for the next glyph
};

constexpr GlyphPlace placeGlyph(std::uint8_t code, float penX) {
    constexpr float kNarrowAdvance = 8, kNarrowShift = 2;
    const bool narrow = code == 222 || code == 223;
    return narrow ? GlyphPlace{penX - kNarrowShift, penX + kNarrowAdvance} : GlyphPlace{penX, penX + kGlyphAdvance};
}

}  // namespace render
