/*
 * Finds the connected patches of one colour in an image and returns their bounding boxes, so
 * drawings can be compared without regard to order. A row-by-row scan takes each unvisited
 * matching pixel as a seed, and a flood fill with its own stack widens the box over the pixels it
 * reaches.
 */
#pragma once

#include <QImage>
#include <QPoint>
#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

using Box = std::tuple<int, int, int, int>;  // left, top, width, height

// The bounding boxes of the 4-connected areas of one colour: each a lit
// segment of a digit or one dot of the strip.
inline std::multiset<Box> litAreas(const QImage& img, QRgb colour) {
    std::multiset<Box> out;
    std::vector<char> seen(static_cast<size_t>(img.width() * img.height()), 0);
    const auto is = [&](int x, int y) {
        // Testing the bounds first also protects the seen lookup in the fill, and masking drops
        // the alpha byte.
        return img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (seen[static_cast<size_t>(y * img.width() + x)] || !is(x, y)) continue;
            int l = x, r = x, t = y, b = y;
            std::vector<QPoint> stack{{x, y}};
            seen[static_cast<size_t>(y * img.width() + x)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                l = std::min(l, p.x()), r = std::max(r, p.x());
                t = std::min(t, p.y()), b = std::max(b, p.y());
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (!is(q.x(), q.y()) || seen[static_cast<size_t>(q.y() * img.width() + q.x())])
                        continue;
                    // Marked when pushed, not when popped, so no pixel enters the stack twice.
                    seen[static_cast<size_t>(q.y() * img.width() + q.x())] = 1;
                    stack.push_back(q);
                }
            }
            // Both edges are inclusive: columns 3 to 5 give a width of 3. Equal boxes are kept, as
            // this is a multiset.
            out.insert({l, t, r - l + 1, b - t + 1});
        }
    return out;
}
