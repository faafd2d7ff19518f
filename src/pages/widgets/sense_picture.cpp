/*
 * Shows a sensing page's diagram from a SenseScene laid out in twips. The scene's captions become
 * QLabel children at construction, and controls are moved onto the picture by object name. Draw
 * paints the chip outline, the wires, the parts and the free texts in that order, later ones over
 * earlier. The scene is held by reference and must outlive the widget.
 */
#include "pages/widgets/sense_picture.h"

#include "core/twips.h"

#include <QLabel>
#include <QPainter>

namespace {

// Edges rounded one by one, so that a caption that ends where its control begins still does at
// every scale.
QRect ToPixels(const TwipsRect& r) {
    const int left = TwipsToPixels(r.Left), top = TwipsToPixels(r.Top);
    return {left, top, TwipsToPixels(r.Left + r.Width) - left, TwipsToPixels(r.Top + r.Height) - top};
}

// A triangle pointing right: the left edge runs the box's full height and the tip sits at the
// middle of its right edge.
QPolygonF AmplifierShape(const QRectF& r) { return QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()}); }

const QColor kBlockPen(0, 0, 150), kBlockFill(214, 226, 250), kBlockText(0, 0, 120);
const QColor kWire(60, 60, 60), kSetting(0, 0, 150);

}  // namespace

SensePicture::SensePicture(const SenseScene& scene, QWidget* parent) : SketchedPicture(parent), scene_(scene) {
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(TwipsToPixels(scene.Width), TwipsToPixels(scene.Height));
    for (const SenseCaption& c : scene.Captions) {
        auto* l = new QLabel(QString::fromLatin1(c.Text), this);
        l->setGeometry(ToPixels(c.Rect));
        if (c.Centred) l->setAlignment(Qt::AlignCenter);
    }
}

void SensePicture::Place(QWidget* control) {
    const TwipsRect r = scene_.ControlRect(control->objectName().toLatin1().constData());
    // Reparented first, so the picture owns it and its geometry is in the picture's coordinates.
    control->setParent(this);
    control->setGeometry(ToPixels(r));
}

void SensePicture::PlaceValue(QLabel* value) {
    StyleLiveValue(value);
    Place(value);
    // Of fixed size, a new text asks no layout of the drawing.
    value->setFixedSize(value->size());
}

void SensePicture::Draw(PaintedSketch& s) const {
    DrawChipOutline(s, scene_.Chip);

    for (const SenseWire& w : scene_.Wires) {
        // Setting wires get a thinner, dashed blue pen; the others get a solid grey one.
        QPen pen(w.Setting ? kSetting : kWire, w.Setting ? 15 : 20);
        if (w.Setting) pen.setStyle(Qt::DashLine);
        s.SetPen(pen);
        DrawWire(s, w.Line, w.Arrow);
    }

    for (const SensePart& part : scene_.Parts) {
        const QRectF r = ToRect(part.Rect);
        // Reset for each part, since a Pin changes both pen and brush.
        s.SetPen(QPen(kBlockPen, 20));
        s.SetBrush(kBlockFill);
        switch (part.Shape) {
        case SenseShape::Pin:
            s.SetPen(QPen(QColor(70, 70, 70), 20));
            s.SetBrush(QColor(236, 236, 236));
            s.Rect(r);
            break;
        case SenseShape::Box: s.Rect(r); break;
        case SenseShape::Amplifier: s.Polygon(AmplifierShape(r)); break;
        case SenseShape::Junction: s.Ellipse(r); break;
        }
        // An empty text draws no caption.
        if (*part.Text) {
            s.SetPen(kBlockText);
            s.Text(r, Qt::AlignCenter, QString::fromLatin1(part.Text));
        }
    }

    s.SetPen(QColor(20, 20, 20));
    for (const SenseText& t : scene_.Texts) s.Text(QPointF(t.X, t.Y), QString::fromLatin1(t.Text));
}

