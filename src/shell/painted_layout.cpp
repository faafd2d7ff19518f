/*
 * Draws a picture while keeping its strokes as segments and its texts as boxes, or only keeps them
 * when there is no painter. Each call draws first if it can, then keeps its outline multiplied by
 * the scale into widget pixels, with curves kept as chords between ArcPoints. SketchedPicture runs
 * one Draw both for painting and for the kept layout.
 */
#include "shell/painted_layout.h"

#include "core/geometry.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

PaintedSketch::PaintedSketch(QPainter* painter, double scale, const QFont& font) : p_(painter), scale_(scale) {
    SetFont(font);
}

void PaintedSketch::SetPen(const QPen& pen) {
    if (p_) p_->setPen(pen);
}

void PaintedSketch::SetBrush(const QBrush& brush) {
    if (p_) p_->setBrush(brush);
}

void PaintedSketch::SetFont(const QFont& font) {
    font_ = font;
    if (p_) p_->setFont(font);
}

void PaintedSketch::Line(const QLineF& l) {
    if (p_) p_->drawLine(l);
    Keep(l);
}

void PaintedSketch::Polyline(const QList<QPointF>& points) {
    if (points.isEmpty()) return;
    if (p_) {
        // One path, so that the corners are joined rather than capped.
        QPainterPath path(points.front());
        for (const QPointF& at : points) path.lineTo(at);
        p_->drawPath(path);
    }
    // n points give n - 1 kept segments, and a single point keeps none.
    for (qsizetype i = 1; i < points.size(); ++i) Keep(QLineF(points[i - 1], points[i]));
}

void PaintedSketch::Polygon(const QPolygonF& shape) {
    if (p_) p_->drawPolygon(shape);
    QPolygonF closed = shape;
    // Appending the first point makes EdgesOf count the closing side: a three-point triangle
    // becomes four points and yields three edges.
    if (!closed.isEmpty() && !closed.isClosed()) closed << closed.front();
    for (const QLineF& l : EdgesOf(closed)) Keep(l);
}

void PaintedSketch::Rect(const QRectF& r) {
    if (p_) p_->drawRect(r);
    // QPolygonF built from a rectangle is closed with five points, so four sides are kept.
    for (const QLineF& l : EdgesOf(QPolygonF(r))) Keep(l);
}

void PaintedSketch::RoundedRect(const QRectF& r, double xRadius, double yRadius) {
    if (p_) p_->drawRoundedRect(r, xRadius, yRadius);
    for (const QLineF& l : EdgesOf(QPolygonF(r))) Keep(l);
}

void PaintedSketch::Arc(const QRectF& box, double startDegrees, double spanDegrees) {
    // drawArc takes sixteenths of a degree, so 90 degrees becomes 1440; any finer fraction is cut
    // off.
    if (p_) p_->drawArc(box, static_cast<int>(startDegrees * 16), static_cast<int>(spanDegrees * 16));
    const QList<QPointF> points = ArcPoints(box, startDegrees, spanDegrees);
    for (qsizetype i = 1; i < points.size(); ++i) Keep(QLineF(points[i - 1], points[i]));
}

void PaintedSketch::Ellipse(const QRectF& box) {
    if (p_) p_->drawEllipse(box);
    const QList<QPointF> points = ArcPoints(box, 0, 360);
    for (qsizetype i = 1; i < points.size(); ++i) Keep(QLineF(points[i - 1], points[i]));
}

void PaintedSketch::Text(const QRectF& box, int flags, const QString& text) {
    if (p_) p_->drawText(box, flags, text);
    Keep(text, QFontMetricsF(font_).boundingRect(box, flags, text));
}

void PaintedSketch::Text(const QPointF& baseline, const QString& text) {
    if (p_) p_->drawText(baseline, text);
    const QFontMetricsF fm(font_);
    // The box starts one ascent above the baseline and spans the text's advance and the font's
    // full height.
    Keep(text, QRectF(baseline.x(), baseline.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height()));
}

void PaintedSketch::KeepLabels(const QWidget& picture) {
    for (const QLabel* l : picture.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->text().isEmpty() || !l->isVisibleTo(&picture)) continue;
        const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const int m = l->margin();
        // This is the label's contents, moved into the picture's coordinates by its position and
        // shrunk by its margin on each side. These are widget pixels already, so KeepCaption
        // stores them unscaled.
        const QRectF area = QRectF(l->contentsRect().translated(l->pos())).adjusted(m, m, -m, -m);
        KeepCaption(l->text(), QFontMetricsF(l->font()).boundingRect(area, flags, l->text()));
    }
}

void SketchedPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintedSketch s = Start(&p);
    Draw(s);
}

// Each call walks Draw again with no painter, so Captions() and Lines() each make their own walk.
PaintedSketch SketchedPicture::Kept() const {
    PaintedSketch s = Start(nullptr);
    Draw(s);
    s.KeepLabels(*this);
    return s;
}
