// Pictures of the data tools.
#include "datakit/picture.hpp"

#include <cstdint>
#include <cstring>

namespace datakit {

// Reduces cairo surfaces and moves PNG data between cairo and memory. Cairo's stream functions
// call back with a pointer to the caller's state: a byte vector that grows on writing, or a read
// position over existing bytes. Decoding serves to check the bytes and get the size; the pixels
// are dropped.
cairo_surface_t* downsample(cairo_surface_t* big, int factor) {
    cairo_surface_flush(big);
    int bw = cairo_image_surface_get_width(big), bh = cairo_image_surface_get_height(big);
    // Division rounds down, so source pixels beyond the last full block are left out: width 101 at
    // factor 4 gives 25 and ignores one column.
    int w = bw / factor, h = bh / factor;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    const unsigned char* src = cairo_image_surface_get_data(big);
    int sstride = cairo_image_surface_get_stride(big);
    unsigned char* dst = cairo_image_surface_get_data(out);
    int dstride = cairo_image_surface_get_stride(out);
    const int n = factor * factor;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                const unsigned char* row = src + (y * factor + dy) * sstride + x * factor * 4;
                // Pixels are four bytes wide, so the low two bits of dx pick the channel.
                for (int dx = 0; dx < factor * 4; ++dx) sum[dx & 3] += row[dx];
            }
            // Adding n / 2 rounds to nearest: at factor 2 a sum of 42 gives (42 + 2) / 4 = 11 for
            // a mean of 10.5.
            for (int c = 0; c < 4; ++c) dst[y * dstride + x * 4 + c] = static_cast<unsigned char>((sum[c] + n / 2) / n);
        }
    }
    // Cairo must be told that the pixels were changed directly, or it may go on using cached
    // contents.
    cairo_surface_mark_dirty(out);
    return out;
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<unsigned char>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct ReadState {
    const std::vector<unsigned char>* bytes;
    std::size_t pos;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* s = static_cast<ReadState*>(closure);
    // pos never passes the size, so the subtraction cannot wrap. A request beyond the end fails
    // whole, which is how cut-off data is noticed.
    if (s->bytes->size() - s->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, s->bytes->data() + s->pos, length);
    s->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<unsigned char> pngBytes(cairo_surface_t* surface) {
    std::vector<unsigned char> out;
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    return out;
}

bool decodePng(const std::vector<unsigned char>& bytes, int& w, int& h) {
    ReadState s{&bytes, 0};
    cairo_surface_t* surf = cairo_image_surface_create_from_png_stream(readBytes, &s);
    bool ok = cairo_surface_status(surf) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        w = cairo_image_surface_get_width(surf);
        h = cairo_image_surface_get_height(surf);
    }
    // Cairo returns a surface object even on failure, so it is destroyed on both paths; w and h
    // stay untouched on failure.
    cairo_surface_destroy(surf);
    return ok;
}

}  // namespace datakit
