// Drawing on the back buffer: textures made from image bytes, textured quads with per-vertex colour, the flash
// overlay, filled boxes and a read-back of the picture. Coordinates are back-buffer pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

enum class Blend : std::uint8_t {
    none,   // opaque; a texture's transparent texels still show what is behind
    alpha,  // mixed by the vertex (or box) alpha
    add,    // added, scaled by the vertex (or box) alpha
};

struct Vertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

// Makes a texture from an image file held in memory (PNG or any format SDL_image reads). An image without an
// alpha channel takes (0, 255, 0) as its transparent colour. Returns a handle >= 0, or -1 on failure.
[[nodiscard]] int createTexture(const void* bytes, std::size_t size);
// A new handle that shows the same picture as handle, made without decoding or uploading anything; the picture
// lives until its last handle is deleted. -1 for an unknown handle.
[[nodiscard]] int shareTexture(int handle);
void deleteTexture(int handle);
// Deletes every texture handle.
void deleteAllTextures();
// Number of live texture handles.
int textureCount();
// Size of a texture in texels; false for an unknown handle.
bool textureSize(int handle, int& width, int& height);

// Draws quadCount quads, four vertices each in fan order (0-1-2, 0-2-3), all with one texture and blend.
// An unknown texture handle draws nothing.
void drawQuads(int texture, const Vertex* vertices, int quadCount, Blend blend);

// The flash overlay of a sprite: pulls every covered pixel toward (r, g, b) by level / 255 x opacity / 255 x the
// texel's alpha, so at full opacity level 255 paints the sprite's shape in that colour and level 0 leaves it as it
// is, and a half-faded sprite flashes half as strongly. The vertex colours of quad are ignored; their positions
// and texture coordinates are used. Works on every renderer.
void drawFlash(int texture, const Vertex quad[4], std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t level,
               std::uint8_t opacity);

// Fills the rectangle x0 <= x < x1, y0 <= y < y1 with a colour; alpha applies to Blend::alpha and Blend::add.
void fillBox(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b, Blend blend,
             std::uint8_t alpha);

// Reads the back buffer as 0xAARRGGBB pixels, row by row. False when there is no renderer.
[[nodiscard]] bool readPixels(std::vector<std::uint32_t>& argb, int& width, int& height);

// Decodes a PNG (or any image SDL_image reads) into 0xAARRGGBB pixels, row by row; needs no window. False when
// the bytes are no image.
[[nodiscard]] bool decodeImage(const void* bytes, std::size_t size, std::vector<std::uint32_t>& argb, int& width,
                               int& height);

}  // namespace kit
