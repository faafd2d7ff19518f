/*
 * Checks two geometry helpers. CutSegment must trim a segment to a box in place and report whether
 * any part is left, for ordinary, huge and non-finite ends. ArcPoints must sample an ellipse arc
 * in the toolkit's direction and close a full turn exactly.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct CutCase {
    const char* what;
    QPointF a, b;
    bool kept;
    QPointF a2, b2;
};

TEST(CutSegmentTest, KeepsThePartInsideTheBoxForAnyEnds) {
    const QRectF box(0, 0, 100, 50);
    const double big = 1e308, inf = std::numeric_limits<double>::infinity();
    const CutCase cases[] = {
        {"inside", {10, 10}, {90, 40}, true, {10, 10}, {90, 40}},
        {"across", {-50, 25}, {150, 25}, true, {0, 25}, {100, 25}},
        {"one end out", {50, 25}, {50, -100}, true, {50, 25}, {50, 0}},
        {"outside", {-10, -10}, {-1, 60}, false, {}, {}},
        {"along an edge", {-5, 0}, {105, 0}, true, {0, 0}, {100, 0}},
        {"ends at +-1e308", {-big, 25}, {big, 25}, true, {0, 25}, {100, 25}},
        {"steep from far below", {50, 1e300}, {50, 10}, true, {50, 50}, {50, 10}},
        {"towards the box from 1e308, ending short of it", {big, big}, {500, 500}, false, {}, {}},
        {"an end not finite", {50, 25}, {inf, 25}, false, {}, {}},
        {"a NaN", {std::nan(""), 25}, {50, 25}, false, {}, {}},
    };
    for (const CutCase& c : cases) {
        QPointF a = c.a, b = c.b;
        // A wrong verdict stops the test, since the clipped ends would then mean nothing. A
        // segment reported as gone leaves its ends unchecked.
        ASSERT_EQ(CutSegment(a, b, box), c.kept) << c.what;
        if (!c.kept) continue;
        EXPECT_NEAR(a.x(), c.a2.x(), 1e-9) << c.what;
        EXPECT_NEAR(a.y(), c.a2.y(), 1e-9) << c.what;
        EXPECT_NEAR(b.x(), c.b2.x(), 1e-9) << c.what;
        EXPECT_NEAR(b.y(), c.b2.y(), 1e-9) << c.what;
    }
}

TEST(ArcPointsTest, FollowsTheEllipseAsTheToolkitTurnsAnArc) {
    const QRectF box(0, 0, 40, 20);
    const QList<QPointF> half = ArcPoints(box, 0, 180);
    // Thirteen points cover 180 degrees in twelve steps of 15 degrees.
    ASSERT_GE(half.size(), 13);  // a point at most every 15 degrees
    EXPECT_EQ(half.front(), QPointF(40, 10));
    EXPECT_NEAR(half.back().x(), 0, 1e-9);
    for (const QPointF& p : half) {
        EXPECT_LE(p.y(), 10 + 1e-9);  // counter-clockwise from 3 o'clock: the upper half on screen
        // Normalising by the centre (20, 10) and the radii 20 and 10 puts every point on the
        // ellipse at 1.
        const double dx = (p.x() - 20) / 20, dy = (p.y() - 10) / 10;
        EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-9);
    }
    const QList<QPointF> ring = ArcPoints(box, 0, 360);
    // A full turn must end on exactly the point it started from.
    EXPECT_EQ(ring.front(), ring.back());
}

}  // namespace
