// Draws the icon by supersampling a signed distance to a star: a warm gradient inside, an outline around it.
#include "kit/icon.hpp"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

// Renders a star into ARGB pixels by testing 16 sample points in each pixel. drawIcon maps a
// sample into star space, where the tips lie at radius 1, and starDistance gives its signed
// distance to the edge. The sign and size of that distance choose fill, outline or nothing, and
// the samples are then averaged into one colour and alpha.
struct Point {
    double x, y;
};

// Signed distance from p to the star polygon (negative inside), radius 1 around the origin.
double starDistance(Point p) {
    constexpr int kPoints = 5;
    constexpr double kInner = 0.45;
    constexpr double kPi = 3.14159265358979323846;
    Point vertex[kPoints * 2];
    for (int i = 0; i < kPoints * 2; ++i) {
        // Corners are 36 degrees apart, starting at -90, which is up because y grows downward.
        // Even corners are tips, odd ones the notches between them.
        const double angle = -kPi / 2 + i * kPi / kPoints;
        const double radius = (i % 2 == 0) ? 1.0 : kInner;
        vertex[i] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    double best = 1e9;
    bool inside = false;
    for (int i = 0, j = kPoints * 2 - 1; i < kPoints * 2; j = i++) {
        const Point a = vertex[j], b = vertex[i];
        const double ex = b.x - a.x, ey = b.y - a.y;
        // t is the place along the edge nearest to p; clamping keeps it on the segment, so beyond
        // an end the distance is to the corner.
        const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        const double dx = p.x - (a.x + ex * t), dy = p.y - (a.y + ey * t);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
        // Even-odd rule: each edge crossed by a ray to the right flips inside. The first test also
        // rules out horizontal edges, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -best : best;
}

}  // namespace

IconImage drawIcon(int size) {
    IconImage image{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    constexpr int kSamples = 4;
    // One pixel's width in star units, as the image spans 2.2 of them: 0.06875 at size 32.
    const double outline = 2.2 / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{((x + (sx + 0.5) / kSamples) / size) * 2.2 - 1.1,
                                  ((y + (sy + 0.5) / kSamples) / size) * 2.2 - 1.05};
                    const double d = starDistance(p);
                    if (d < 0) {
                        // Gold at the top fading to rose at the bottom, with a light rim on the upper left.
                        const double t = std::clamp((p.y + 1.0) / 2.0, 0.0, 1.0);
                        const double rim = std::clamp(-d * 6.0, 0.0, 1.0) < 0.35 && p.x + p.y < 0 ? 0.25 : 0.0;
                        r += std::min(1.0, 1.00 - 0.05 * t + rim);
                        g += std::min(1.0, 0.86 - 0.45 * t + rim);
                        b += std::min(1.0, 0.30 + 0.25 * t + rim);
                        a += 1;
                    } else if (d < outline) {
                        r += 0.16;
                        g += 0.08;
                        b += 0.22;
                        a += 1;
                    }
                }
            }
            const double n = kSamples * kSamples;
            const auto channel = [&](double v) { return static_cast<std::uint32_t>(std::lround(255 * v / n)); };
            const std::uint32_t alpha = channel(a);
            // Colour is divided by the covered samples, not all 16, so edge pixels keep their full
            // colour and only alpha falls: 8 covered samples give alpha 128.
            const std::uint32_t red = a > 0 ? static_cast<std::uint32_t>(std::lround(255 * r / a)) : 0;
            const std::uint32_t green = a > 0 ? static_cast<std::uint32_t>(std::lround(255 * g / a)) : 0;
            const std::uint32_t blue = a > 0 ? static_cast<std::uint32_t>(std::lround(255 * b / a)) : 0;
            image.pixels[static_cast<std::size_t>(y) * size + x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    return image;
}

}  // namespace kit
