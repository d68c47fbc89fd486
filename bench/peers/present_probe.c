/* present_probe: an LD_PRELOAD library that notes every frame a program presents through SDL 2 (the 2D
 * renderer's SDL_RenderPresent or OpenGL's SDL_GL_SwapWindow): one line per present, "SECONDS REAL", to the
 * file named by PRESENT_PROBE_LOG, seconds on the realtime clock. REAL is 1 from the first frame that shows a
 * picture (more than a few percent of a 32 x 24 grid of points not black) on, so the first such line tells when
 * a player first saw something. Used by bench/peers/run to compare velnor with other games the same way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static FILE* out;
static int pictureSeen;

static double seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void note(void) {
    if (!out) {
        const char* path = getenv("PRESENT_PROBE_LOG");
        if (!path) return;
        out = fopen(path, "w");
        if (!out) return;
        setvbuf(out, NULL, _IOLBF, 0);
    }
    fprintf(out, "%.6f %d\n", seconds(), pictureSeen);
}

/* A picture: more than 3 % of the grid's points are not black. */
static int isPicture(const uint32_t* pixels, int w, int h, int pitchPixels) {
    int lit = 0, points = 0;
    for (int gy = 0; gy < 24; ++gy)
        for (int gx = 0; gx < 32; ++gx) {
            const uint32_t p = pixels[(gy * h / 24) * pitchPixels + gx * w / 32];
            ++points;
            if ((p & 0xF0F0F0u) != 0) ++lit;
        }
    return lit * 100 > points * 3;
}

typedef void (*present_fn)(void*);
typedef int (*output_size_fn)(void*, int*, int*);
typedef int (*read_pixels_fn)(void*, const void*, uint32_t, void*, int);

void SDL_RenderPresent(void* renderer) {
    static present_fn real;
    if (!real) real = (present_fn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (!pictureSeen) {
        output_size_fn size = (output_size_fn)dlsym(RTLD_DEFAULT, "SDL_GetRendererOutputSize");
        read_pixels_fn readPixels = (read_pixels_fn)dlsym(RTLD_DEFAULT, "SDL_RenderReadPixels");
        int w = 0, h = 0;
        if (size && readPixels && size(renderer, &w, &h) == 0 && w > 0 && h > 0) {
            uint32_t* pixels = malloc((size_t)w * (size_t)h * 4);
            /* 0x16362004 is ARGB8888 */
            if (pixels && readPixels(renderer, NULL, 0x16362004u, pixels, w * 4) == 0)
                pictureSeen = isPicture(pixels, w, h, w);
            free(pixels);
        }
    }
    note();
    real(renderer);
}

typedef void (*window_size_fn)(void*, int*, int*);
typedef void (*gl_read_fn)(int, int, int, int, unsigned, unsigned, void*);

void SDL_GL_SwapWindow(void* window) {
    static present_fn real;
    if (!real) real = (present_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!pictureSeen) {
        window_size_fn size = (window_size_fn)dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize");
        gl_read_fn glRead = (gl_read_fn)dlsym(RTLD_DEFAULT, "glReadPixels");
        int w = 0, h = 0;
        if (size && glRead) size(window, &w, &h);
        if (w > 0 && h > 0) {
            uint32_t* pixels = malloc((size_t)w * (size_t)h * 4);
            /* GL_BGRA 0x80E1, GL_UNSIGNED_BYTE 0x1401 */
            if (pixels) {
                glRead(0, 0, w, h, 0x80E1u, 0x1401u, pixels);
                pictureSeen = isPicture(pixels, w, h, w);
            }
            free(pixels);
        }
    }
    note();
    real(window);
}
