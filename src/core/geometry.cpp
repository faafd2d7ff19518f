#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CutSegment(QPointF& a, QPointF& b, const QRectF& box) {
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return false;
    // Liang-Barsky on half the difference, which cannot overflow where b - a would.
    const QPointF h(b.x() / 2 - a.x() / 2, b.y() / 2 - a.y() / 2);
    const double p[4] = {-h.x(), h.x(), -h.y(), h.y()};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    double t0 = 0, t1 = 1;
    int in = -1, out = -1;  // the box side each cut end lies on
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // q / (2p): the fraction of the whole segment; the halving keeps q / p in range.
        const double t = q[i] / p[i] / 2;
        if (p[i] < 0) {
            if (t > t0) t0 = t, in = i;
        } else if (t < t1) {
            t1 = t, out = i;
        }
        if (t0 > t1) return false;
    }
    // From the nearer end, and exactly on the side where an end was cut.
    auto along = [&](double t, int side) {
        QPointF at = t <= 0.5 ? a + (2 * t) * h : b - (2 * (1 - t)) * h;
        if (side == 0) at.setX(box.left());
        if (side == 1) at.setX(box.right());
        if (side == 2) at.setY(box.top());
        if (side == 3) at.setY(box.bottom());
        return QPointF(std::clamp(at.x(), box.left(), box.right()), std::clamp(at.y(), box.top(), box.bottom()));
    };
    // An end left uncut lies in the box, unless the other is so far that double could not tell the
    // segment from one that touches it: then nothing of it is kept.
    const QPointF from = t0 > 0 ? along(t0, in) : a;
    const QPointF to = t1 < 1 ? along(t1, out) : b;
    auto held = [&](QPointF p) { return p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() && p.y() <= box.bottom(); };
    if (!held(from) || !held(to)) return false;
    a = from;
    b = to;
    return true;
}

QList<QPointF> ArcPoints(const QRectF& box, double startDegrees, double spanDegrees) {
    const int chords = std::max(4, static_cast<int>(std::ceil(std::abs(spanDegrees) / 15)));
    auto on = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return box.center() + QPointF(box.width() / 2 * std::cos(a), -box.height() / 2 * std::sin(a));
    };
    QList<QPointF> points;
    points.reserve(chords + 1);
    for (int i = 0; i <= chords; ++i) points << on(startDegrees + spanDegrees * i / chords);
    if (std::abs(spanDegrees) >= 360) points.back() = points.front();
    return points;
}
