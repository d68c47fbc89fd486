// Textures, quads, boxes and the flash overlay on SDL_Renderer.
//
// The flash overlay needs "darken by alpha, then add a flat colour in the sprite's shape". Custom blend modes
// would do it in one pass but the software renderer rejects them, so it is two passes every renderer has:
// SDL_BLENDMODE_MUL with black vertices leaves dst * (1 - alpha), and SDL_BLENDMODE_ADD with a white silhouette
// of the texture (made on first use from the alpha kept at load time) adds colour * alpha.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "kit/draw.hpp"
#include "kit/sdl_internal.hpp"

namespace kit {
namespace {

// A picture on the renderer. Several handles may show the same picture: a graphics set that puts one image on
// several slots gives each slot a handle of its own without decoding or uploading the image again.
struct Picture {
    SDL_Texture* texture = nullptr;
    SDL_Texture* silhouette = nullptr;  // made when a flash first needs it
    std::vector<std::uint8_t> alpha;    // texel alphas, kept to make the silhouette
    int width = 0;
    int height = 0;
    // Sums over the blocks of kOpaqueBlock x kOpaqueBlock texels that have a texel not fully opaque, summed from
    // the top left ((blocksX + 1) x (blocksY + 1)): they tell in a few steps whether a quad's texels are all
    // opaque, so that it can be drawn without blending.
    std::vector<std::int32_t> seeThroughSums;
    int blocksX = 0;
    int blocksY = 0;
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
        if (texture) SDL_DestroyTexture(texture);
        if (silhouette) SDL_DestroyTexture(silhouette);
    }
};

struct TextureSlot {
    std::shared_ptr<Picture> picture;
    int generation = 0;  // part of the handle: a deleted texture's handle never finds its successor
};

std::vector<TextureSlot> slots;
// Indexes of emptied slots; createTexture takes the last one back before it lets the table grow.
std::vector<int> freeSlots;
std::vector<int> indexScratch;
std::vector<SDL_Vertex> vertexScratch;

// Handles are (generation << 16) | index.
int lastGeneration = 0;

constexpr int kOpaqueBlock = 16;

void sumSeeThroughBlocks(Picture& picture) {
    picture.blocksX = (picture.width + kOpaqueBlock - 1) / kOpaqueBlock;
    picture.blocksY = (picture.height + kOpaqueBlock - 1) / kOpaqueBlock;
    const auto stride = static_cast<std::size_t>(picture.blocksX + 1);
    std::vector<std::uint8_t> seeThrough(static_cast<std::size_t>(picture.blocksX) * picture.blocksY, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.alpha[static_cast<std::size_t>(y) * picture.width + x] != 255)
                seeThrough[static_cast<std::size_t>(y / kOpaqueBlock) * picture.blocksX + x / kOpaqueBlock] = 1;
    picture.seeThroughSums.assign(stride * static_cast<std::size_t>(picture.blocksY + 1), 0);
    for (int by = 0; by < picture.blocksY; ++by)
        for (int bx = 0; bx < picture.blocksX; ++bx)
            picture.seeThroughSums[(by + 1) * stride + bx + 1] =
                seeThrough[static_cast<std::size_t>(by) * picture.blocksX + bx] +
                picture.seeThroughSums[by * stride + bx + 1] + picture.seeThroughSums[(by + 1) * stride + bx] -
                picture.seeThroughSums[by * stride + bx];
}

// Whether every texel a quad shows is fully opaque (judged by whole blocks, so a quad that shares a block with
// transparent texels counts as see-through).
bool showsOnlyOpaqueTexels(const Picture& picture, const Vertex* quad) {
    if (picture.seeThroughSums.empty()) return false;
    float u0 = quad[0].u, u1 = quad[0].u, v0 = quad[0].v, v1 = quad[0].v;
    for (int i = 1; i < 4; ++i) {
        u0 = std::min(u0, quad[i].u);
        u1 = std::max(u1, quad[i].u);
        v0 = std::min(v0, quad[i].v);
        v1 = std::max(v1, quad[i].v);
    }
    // A hundredth of a texel of slack: edges nudged onto a texel do not reach into the next block.
    const int x0 = std::clamp(static_cast<int>(std::floor(u0 * picture.width + 0.01f)), 0, picture.width - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(u1 * picture.width - 0.01f)), x0 + 1, picture.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(v0 * picture.height + 0.01f)), 0, picture.height - 1);
    const int y1 = std::clamp(static_cast<int>(std::ceil(v1 * picture.height - 0.01f)), y0 + 1, picture.height);
    const int bx0 = x0 / kOpaqueBlock, bx1 = (x1 - 1) / kOpaqueBlock + 1;
    const int by0 = y0 / kOpaqueBlock, by1 = (y1 - 1) / kOpaqueBlock + 1;
    const auto stride = static_cast<std::size_t>(picture.blocksX + 1);
    const auto at = [&](int bx, int by) { return picture.seeThroughSums[by * stride + bx]; };
    return at(bx1, by1) - at(bx0, by1) - at(bx1, by0) + at(bx0, by0) == 0;
}

Picture* findPicture(int handle) {
    if (handle < 0) return nullptr;
    const std::size_t index = static_cast<std::size_t>(handle & 0xFFFF);
    if (index >= slots.size()) return nullptr;
    TextureSlot& slot = slots[index];
    return slot.picture && slot.generation == handle >> 16 ? slot.picture.get() : nullptr;
}

// Gives a picture a new handle, or -1 when every handle is taken.
int addHandle(std::shared_ptr<Picture> picture) {
    lastGeneration = lastGeneration % 0x7FFF + 1;
    int index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        if (slots.size() > 0xFFFF) return -1;
        index = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    slots[static_cast<std::size_t>(index)] = TextureSlot{std::move(picture), lastGeneration};
    return lastGeneration << 16 | index;
}

SDL_BlendMode sdlBlend(Blend blend) {
    switch (blend) {
        case Blend::add:
            return SDL_BLENDMODE_ADD;
        case Blend::none:
        case Blend::alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;  // "none" textured: alpha 255 keeps transparent texels transparent
}

// Sends quads as indexed triangles with one texture and blend mode.
void renderQuads(SDL_Texture* texture, const Vertex* vertices, int quadCount, SDL_BlendMode mode,
                 const SDL_Color* forceColor) {
    SDL_Renderer* renderer = detail::sdlRenderer();
    if (!renderer || quadCount <= 0) return;
    // Sized to exactly four vertices per quad, because the vector's size is passed on as the
    // vertex count.
    vertexScratch.resize(static_cast<std::size_t>(quadCount) * 4);
    for (std::size_t i = 0; i < vertexScratch.size(); ++i) {
        const Vertex& v = vertices[i];
        vertexScratch[i].position = SDL_FPoint{v.x, v.y};
        vertexScratch[i].color = forceColor ? *forceColor : SDL_Color{v.r, v.g, v.b, v.a};
        // SDL refuses texture coordinates outside 0..1; an edge nudged past the texture's end stays on it.
        vertexScratch[i].tex_coord = SDL_FPoint{std::clamp(v.u, 0.0f, 1.0f), std::clamp(v.v, 0.0f, 1.0f)};
    }
    const std::size_t needed = static_cast<std::size_t>(quadCount) * 6;
    // The indexes depend only on a quad's position in the batch, so the buffer only grows and just
    // the new part is filled. Quad 1 gets 4, 5, 6, 4, 6, 7: two triangles sharing the diagonal
    // from its first to its third corner.
    if (indexScratch.size() < needed) {
        const std::size_t from = indexScratch.size() / 6;
        indexScratch.resize(needed);
        for (std::size_t q = from; q < needed / 6; ++q) {
            const int base = static_cast<int>(q * 4);
            const int pattern[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::memcpy(&indexScratch[q * 6], pattern, sizeof pattern);
        }
    }
    // SDL blends textured geometry by the texture's own mode, so it is set again for each draw;
    // the renderer's mode counts only when there is no texture.
    if (texture) SDL_SetTextureBlendMode(texture, mode);
    SDL_SetRenderDrawBlendMode(renderer, mode);
    // The index count is needed, not the buffer's size, which may still be that of a larger
    // earlier batch.
    SDL_RenderGeometry(renderer, texture, vertexScratch.data(), static_cast<int>(vertexScratch.size()),
                       indexScratch.data(), static_cast<int>(needed));
}

SDL_Texture* makeSilhouette(Picture& slot) {
    if (slot.silhouette) return slot.silhouette;
    SDL_Renderer* renderer = detail::sdlRenderer();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, slot.width, slot.height);
    if (!texture) return nullptr;
    std::vector<std::uint32_t> pixels(slot.alpha.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(slot.alpha[i]) << 24 | 0xFFFFFFu;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), slot.width * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    slot.silhouette = texture;
    return texture;
}

}  // namespace

namespace detail {
// The renderer is about to go away: its textures go with it.
void releaseRendererResources() {
    slots.clear();
    freeSlots.clear();
    releaseTextResources();
}
}  // namespace detail

int createTexture(const void* bytes, std::size_t size) {
    SDL_Renderer* renderer = detail::sdlRenderer();
    if (!renderer || !bytes || size == 0 || size > 0x7FFFFFFF) return -1;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!stream) return -1;
    SDL_Surface* loaded = IMG_Load_RW(stream, 1);
    if (!loaded) {
        SDL_Log("image cannot be decoded: %s", IMG_GetError());
        return -1;
    }
    const bool hasAlpha = loaded->format->Amask != 0 || (loaded->format->palette && SDL_HasColorKey(loaded));
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return -1;
    auto slot = std::make_shared<Picture>();
    slot->width = argb->w;
    slot->height = argb->h;
    slot->alpha.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if (!hasAlpha) row[x] = (row[x] & 0xFFFFFFu) == 0x00FF00u ? 0u : (row[x] | 0xFF000000u);
            slot->alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(row[x] >> 24);
        }
    }
    slot->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
    if (slot->texture) SDL_UpdateTexture(slot->texture, nullptr, argb->pixels, argb->pitch);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    if (!slot->texture) return -1;
    sumSeeThroughBlocks(*slot);
    SDL_SetTextureScaleMode(slot->texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
    return addHandle(std::move(slot));
}

int shareTexture(int handle) {
    if (!findPicture(handle)) return -1;
    return addHandle(slots[static_cast<std::size_t>(handle & 0xFFFF)].picture);
}

void deleteTexture(int handle) {
    if (!findPicture(handle)) return;
    slots[static_cast<std::size_t>(handle & 0xFFFF)] = TextureSlot{};
    freeSlots.push_back(handle & 0xFFFF);
}

void deleteAllTextures() {
    slots.clear();
    freeSlots.clear();
}

int textureCount() {
    int count = 0;
    for (const TextureSlot& slot : slots) count += slot.picture ? 1 : 0;
    return count;
}

bool textureSize(int handle, int& width, int& height) {
    const Picture* slot = findPicture(handle);
    if (!slot) return false;
    width = slot->width;
    height = slot->height;
    return true;
}

void drawQuads(int texture, const Vertex* vertices, int quadCount, Blend blend) {
    Picture* slot = findPicture(texture);
    if (!slot) return;
    if (blend != Blend::none) {
        renderQuads(slot->texture, vertices, quadCount, sdlBlend(blend), nullptr);
        return;
    }
    // Opaque drawing blends only the quads that show transparent texels; runs of quads keep their order.
    int start = 0;
    while (start < quadCount) {
        const bool opaque = showsOnlyOpaqueTexels(*slot, vertices + start * 4);
        int end = start + 1;
        while (end < quadCount && showsOnlyOpaqueTexels(*slot, vertices + end * 4) == opaque) ++end;
        renderQuads(slot->texture, vertices + start * 4, end - start, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                    nullptr);
        start = end;
    }
}

void drawFlash(int texture, const Vertex quad[4], std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t level,
               std::uint8_t opacity) {
    Picture* slot = findPicture(texture);
    if (!slot || level == 0) return;
    // Both passes use level x opacity: a half-faded sprite flashes half as strongly and keeps showing what is
    // behind it.
    const auto strength = static_cast<std::uint8_t>(level * opacity / 255);
    const SDL_Color darken{0, 0, 0, strength};
    renderQuads(slot->texture, quad, 1, SDL_BLENDMODE_MUL, &darken);
    SDL_Texture* silhouette = makeSilhouette(*slot);
    if (!silhouette) return;
    const SDL_Color tint{r, g, b, strength};
    renderQuads(silhouette, quad, 1, SDL_BLENDMODE_ADD, &tint);
    SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
}

void fillBox(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b, Blend blend,
             std::uint8_t alpha) {
    SDL_Renderer* renderer = detail::sdlRenderer();
    // x1 and y1 lie just outside the box: 10, 10, 20, 15 fills 10 by 5 pixels. An empty or
    // reversed box draws nothing.
    if (!renderer || x1 <= x0 || y1 <= y0) return;
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    switch (blend) {
        case Blend::none:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            // Here none really overwrites the target, unlike in drawQuads, so the caller's alpha
            // gives way to full opacity.
            alpha = 255;
            break;
        case Blend::alpha:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            break;
        case Blend::add:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
            break;
    }
    SDL_SetRenderDrawColor(renderer, r, g, b, alpha);
    SDL_RenderFillRect(renderer, &rect);
}

// Has to run before the frame is presented, because SDL does not keep the back buffer's contents
// after that.
bool readPixels(std::vector<std::uint32_t>& argb, int& width, int& height) {
    SDL_Renderer* renderer = detail::sdlRenderer();
    if (!renderer) return false;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
    argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
}

// Needs no renderer and, unlike createTexture, does not turn green transparent. On failure the
// outputs keep their old values.
bool decodeImage(const void* bytes, std::size_t size, std::vector<std::uint32_t>& argb, int& width, int& height) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SDL_LockSurface(surface);
    // Copied row by row because the surface's pitch can exceed width * 4, while argb is packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(&argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)],
                    static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    static_cast<std::size_t>(width) * 4);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace kit
