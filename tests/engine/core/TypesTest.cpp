/*
 * Checks that a rectangle's far edges belong to it, both for points and for overlaps, and that the
 * order of joining two transforms matters.
 */
#include "engine/core/Types.h"

#include <gtest/gtest.h>

using engine::Point;
using engine::Rect;

TEST(Rect, ClosedEdgesCountAsInside) {
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.containsPoint(Point(10, 20)));
    EXPECT_TRUE(r.containsPoint(Point(110, 70)));
    EXPECT_FALSE(r.containsPoint(Point(110.5f, 70)));
    EXPECT_TRUE(r.intersectsRect(Rect(110, 70, 5, 5))) << "touching corners meet";
    EXPECT_TRUE(r.intersectsRect(Rect(0, 0, 500, 500))) << "an enclosing rectangle meets";
    EXPECT_FALSE(r.intersectsRect(Rect(111, 0, 5, 5)));
}

TEST(AffineTransform, ConcatAppliesRightOperandFirst) {
    const engine::AffineTransform scale{2, 0, 0, 2, 0, 0};
    const engine::AffineTransform move{1, 0, 0, 1, 5, 7};
    // Scaling (1, 1) gives (2, 2), then moving by (5, 7) gives (7, 9).
    EXPECT_EQ(move.concat(scale).apply(Point(1, 1)), Point(7, 9));
    // Moving first gives (6, 8), which doubles to (12, 16).
    EXPECT_EQ(scale.concat(move).apply(Point(1, 1)), Point(12, 16));
}
