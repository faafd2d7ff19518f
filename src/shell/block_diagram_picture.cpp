/*
 * Draws the block diagram in twips through a PaintedSketch and turns mouse events into block
 * signals. TwipsSketch sets up the painter and a font sized in twips. Draw then paints, in order,
 * the chip outline, the named boxes, the wires, the free texts and last the highlight frame, so
 * the frame lies on top. Mouse positions go from pixels to twips and through BlockAt, where a
 * negative result means no block. A click needs its press and release over the same block, and the
 * release that follows a double click is dropped.
 */
#include "shell/block_diagram_picture.h"

#include "core/twips.h"
#include "shell/block_diagram_layout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

QRectF ToRect(const TwipsRect& r) { return QRectF(r.Left, r.Top, r.Width, r.Height); }

QLineF ToLine(const TwipsLine& l) { return QLineF(l.X1, l.Y1, l.X2, l.Y2); }

// Without a painter, or for a zero-length wire that has no direction, only the line is drawn.
void DrawWire(PaintedSketch& s, const TwipsLine& l, bool arrow) {
    s.Line(ToLine(l));
    QPainter* p = s.Painter();
    const double dx = l.X2 - l.X1, dy = l.Y2 - l.Y1;
    const double len = std::hypot(dx, dy);
    if (!arrow || !p || len <= 0) return;
    // The head is a triangle with its tip at the end point and its base 110 twips back along the
    // wire, 55 to each side along the perpendicular (-uy, ux); it is filled in the current pen's
    // colour.
    const double ux = dx / len, uy = dy / len, size = 110;
    QPainterPath head;
    head.moveTo(l.X2, l.Y2);
    head.lineTo(l.X2 - ux * size - uy * size * 0.5, l.Y2 - uy * size + ux * size * 0.5);
    head.lineTo(l.X2 - ux * size + uy * size * 0.5, l.Y2 - uy * size - ux * size * 0.5);
    head.closeSubpath();
    p->fillPath(head, p->pen().color());
}

// Only with a painter are the fill and scale applied; the scale makes later coordinates twips. The
// sketch gets the same twips factor and font either way.
PaintedSketch TwipsSketch(QPainter* p, const QWidget& w) {
    if (p) {
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(w.rect(), Qt::white);
        p->scale(1.0 / TwipsPerPixel(), 1.0 / TwipsPerPixel());
    }
    QFont f = w.font();
    f.setPixelSize(150);
    return PaintedSketch(p, 1.0 / TwipsPerPixel(), f);
}

void DrawChipOutline(PaintedSketch& s, const TwipsRect& chip) {
    s.SetPen(QPen(QColor(40, 40, 90), 30));
    s.SetBrush(QColor(244, 246, 252));
    s.RoundedRect(ToRect(chip), 90, 90);
}

void StyleLiveValue(QLabel* value) {
    value->setAlignment(Qt::AlignCenter);
    value->setFrameShape(QFrame::Box);
    // Colours from the palette, not a style sheet: a style sheet's background leaves the box transparent.
    QPalette p = value->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    p.setColor(QPalette::Window, Qt::white);
    value->setPalette(p);
    value->setAutoFillBackground(true);
}

namespace {
// Where a block's name is laid out inside its box.
QRectF BoxTextArea(const DiagramBox& b) { return ToRect(b.Rect).adjusted(40, 20, -40, -20); }
constexpr int kBoxTextFlags = Qt::AlignCenter | Qt::TextWordWrap;
}  // namespace

BlockDiagramPicture::BlockDiagramPicture(QWidget* parent) : SketchedPicture(parent) {
    setObjectName(QStringLiteral("pctDevice"));
    setMouseTracking(true);
    setFixedSize(TwipsToPixels(kPictureRect.Width), TwipsToPixels(kPictureRect.Height));
}

void BlockDiagramPicture::SetHighlight(int index) {
    // Any out-of-range index becomes -1; an unchanged index skips the repaint.
    if (index < -1 || index >= kBlockCount) index = -1;
    if (index == highlight_) return;
    highlight_ = index;
    update();
}

// Twips are truncated to whole numbers before the lookup.
int BlockDiagramPicture::BlockAtPixel(const QPoint& p) { return BlockAt(static_cast<int>(PixelsToTwips(p.x())), static_cast<int>(PixelsToTwips(p.y()))); }

void BlockDiagramPicture::Draw(PaintedSketch& s) const {
    DrawChipOutline(s, ChipOutline());

    for (const DiagramBox& b : DiagramBoxes()) {
        if (b.Functional) {
            s.SetPen(QPen(QColor(0, 0, 150), 20));
            s.SetBrush(QColor(214, 226, 250));
        } else {
            s.SetPen(QPen(QColor(70, 70, 70), 20));
            s.SetBrush(QColor(236, 236, 236));
        }
        s.Rect(ToRect(b.Rect));
        s.SetPen(b.Functional ? QColor(0, 0, 120) : QColor(40, 40, 40));
        s.Text(BoxTextArea(b), kBoxTextFlags, QString::fromLatin1(b.Text));
    }

    s.SetPen(QPen(QColor(60, 60, 60), 20));
    for (const DiagramWire& w : DiagramWires()) DrawWire(s, w.Line, w.Arrow);

    s.SetPen(QColor(20, 20, 20));
    for (const DiagramText& t : DiagramTexts()) s.Text(QPointF(t.X, t.Y), QString::fromLatin1(t.Text));

    if (highlight_ >= 0) {
        QPen red(QColor(255, 0, 0), 3);
        red.setCosmetic(true);  // three pixels wide at any scale
        s.SetPen(red);
        for (const TwipsLine& l : BlockFrameLines(highlight_)) s.Line(ToLine(l));
    }
}

void BlockDiagramPicture::mouseMoveEvent(QMouseEvent* event) {
    const int b = BlockAtPixel(event->position().toPoint());
    // Emitted on every move, even within one block, with a negative value over free area.
    setCursor(Qt::ArrowCursor);
    emit mouseMovedOver(b);
}

void BlockDiagramPicture::mousePressEvent(QMouseEvent* event) {
    // A press starts a new click, even when a page opened by a double click took its release.
    releaseAfterDoubleClick_ = false;
    pressed_ = BlockAtPixel(event->position().toPoint());
}

void BlockDiagramPicture::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double click is not a further click.
    if (releaseAfterDoubleClick_) {
        releaseAfterDoubleClick_ = false;
        return;
    }
    const int b = BlockAtPixel(event->position().toPoint());
    // pressed_ is cleared first, so a release with no press of its own cannot count as a click.
    const int pressed = pressed_;
    pressed_ = -1;
    if (b >= 0 && b == pressed) emit blockClicked(b);
}

void BlockDiagramPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    // Marks the next release to be dropped, so a double click does not also emit blockClicked on
    // its release.
    releaseAfterDoubleClick_ = true;
    const int b = BlockAtPixel(event->position().toPoint());
    if (b >= 0) emit blockDoubleClicked(b);
}
