#pragma once
// What a painted picture draws that a reader must be able to read: each caption's box and the
// lines that no caption may cross, in the widget's own pixels at the present font and scale.
// The window tests check every picture through this at every font size.
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

class QBrush;
class QPainter;
class QPen;

struct PaintedCaption {
    QString Text;
    QRectF Box;
};

class PaintedLayout {
public:
    virtual ~PaintedLayout() = default;
    virtual QList<PaintedCaption> Captions() const = 0;
    virtual QList<QLineF> Lines() const = 0;
};

// The sides of a drawn shape, closed or not (a rectangle converts to a closed polygon).
inline QList<QLineF> EdgesOf(const QPolygonF& shape) {
    QList<QLineF> edges;
    const qsizetype n = shape.isClosed() ? shape.size() - 1 : shape.size();
    for (qsizetype i = 0; n > 1 && i < n; ++i) edges << QLineF(shape[i], shape[(i + 1) % shape.size()]);
    return edges;
}

// Draws a picture and keeps in the same walk what a reader must read of it: every stroke as lines
// (curves as short chords) and every text by its box, in the widget's pixels. With no painter it
// only keeps them. The picture is drawn in its own units (design pixels, twips): scale is the
// widget's pixels per unit, and a painter given is already scaled so.
class PaintedSketch {
public:
    PaintedSketch(QPainter* painter, double scale, const QFont& font);

    QPainter* Painter() const { return p_; }
    void SetPen(const QPen& pen);
    void SetBrush(const QBrush& brush);
    // The font of the texts that follow, in the picture's units.
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }

    void Line(const QLineF& l);
    void Polyline(const QList<QPointF>& points);
    void Polygon(const QPolygonF& shape);  // closed, whether or not its last point repeats its first
    void Rect(const QRectF& r);
    void RoundedRect(const QRectF& r, double xRadius, double yRadius);  // kept as its rectangle
    // Angles in degrees counter-clockwise from three o'clock, as QPainter::drawArc.
    void Arc(const QRectF& box, double startDegrees, double spanDegrees);
    void Ellipse(const QRectF& box);
    // A text laid out in the box with the painter's flags, or drawn from its baseline's left end.
    void Text(const QRectF& box, int flags, const QString& text);
    void Text(const QPointF& baseline, const QString& text);

    // Kept without drawing: a caption already in the widget's pixels, and the texts of the
    // picture's own labels (names and values placed on it).
    void KeepCaption(const QString& text, const QRectF& pixelBox) { captions_.push_back({text, pixelBox}); }
    void KeepLabels(const QWidget& picture);

    const QList<PaintedCaption>& Captions() const { return captions_; }
    const QList<QLineF>& Lines() const { return lines_; }

private:
    void Keep(const QLineF& l) { lines_.push_back(QLineF(l.p1() * scale_, l.p2() * scale_)); }
    void Keep(const QString& text, const QRectF& box) {
        captions_.push_back({text, QRectF(box.topLeft() * scale_, box.size() * scale_)});
    }

    QPainter* p_;
    double scale_;
    QFont font_;
    QList<QLineF> lines_;
    QList<PaintedCaption> captions_;
};

// A widget painted by one walk of a sketch: paintEvent walks Draw with a painter, Captions() and
// Lines() walk it with none and add the texts of the widget's own labels.
class SketchedPicture : public QWidget, public PaintedLayout {
public:
    using QWidget::QWidget;
    QList<PaintedCaption> Captions() const override { return Kept().Captions(); }
    QList<QLineF> Lines() const override { return Kept().Lines(); }

protected:
    // The sketch to walk, in the picture's units; a painter given is set up for them here.
    virtual PaintedSketch Start(QPainter* p) const = 0;
    virtual void Draw(PaintedSketch& s) const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    PaintedSketch Kept() const;
};
