/*
 * Paints a PWM picture from a pwm::Scene given in twips and reports mouse presses and moves as an
 * X in twips through onMouseDown and onMouseMove. The background, the frame and the scene's first
 * stillLines lines are drawn once into the kept pixmap still_. Each paint puts that pixmap back
 * and draws the remaining lines and all texts over it. SetScene compares the new scene with the
 * old item by item and repaints only where items changed, using the rectangles cached in
 * lineBounds_ and textBounds_, whose entries match the scene's items by index. Relayout refits the
 * edge-label font and remeasures everything when the widget font changes.
 */
#include "pages/widgets/pwm_canvas.h"

#include "core/twips.h"
#include "shell/kept_picture.h"
#include "shell/layout_font.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <utility>

namespace {

QLineF PixelLine(const pwm::SceneLine& l) { return PixelsFromTwips(QLineF(l.at.x1, l.at.y1, l.at.x2, l.at.y2)); }
// QColor::fromRgb ignores the alpha byte of a QRgb, so every scene colour is opaque.
QColor Colour(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }
// Whole pixels: the lines are drawn aliased, where a fractional width falls to the pixel below.
int PenWidth(const pwm::SceneLine& l) { return ScaledPixels(l.widthPixels); }

void DrawLine(QPainter& p, const pwm::SceneLine& l) {
    QPen pen(Colour(l.rgb), PenWidth(l));
    pen.setStyle(l.dotted ? Qt::DotLine : Qt::SolidLine);
    // A flat cap ends the line at its end points instead of half a pen width past them.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(PixelLine(l));
}

// The widest edge label there is: two-digit edge number, the longest time.
const QString& WidestEdgeLabel() {
    static const QString text = QStringLiteral("T14 = 20.475us");
    return text;
}

}  // namespace

PWMCanvas::PWMCanvas(QWidget* parent) : QWidget(parent) {
    setFixedSize(TwipsToPixels(pwm::kPictureWidth), TwipsToPixels(pwm::kPictureHeight));
    // Tracking sends move events with no button held, so onMouseMove follows the pointer as it
    // hovers.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel comes from the kept picture
    setToolTip(QStringLiteral("Click and drag the rising/falling edges to program PWM data"));
    Relayout();
}

void PWMCanvas::SetScene(pwm::Scene scene) {
    if (scene == scene_) return;
    // The still pixmap depends on buttonFace and the first stillLines lines; the counts are
    // compared first, so std::equal only runs over two ranges of one length.
    const bool stillChanged = scene.buttonFace != scene_.buttonFace || scene.stillLines != scene_.stillLines ||
                              !std::equal(scene.lines.begin(), scene.lines.begin() + scene.stillLines,
                                          scene_.lines.begin(), scene_.lines.begin() + scene_.stillLines);
    const pwm::Scene old = std::exchange(scene_, std::move(scene));
    // An item that stayed keeps its measured place; one that moved, appeared or went away
    // repaints at its old and its new place.
    QRegion dirty;
    // Index k of the new list keeps its cached rect if it equals index k of the old; otherwise it
    // is measured afresh and both its places go into dirty, unless it is a still line (k < from),
    // which the still pixmap covers. Example: three old texts, two new, the second changed: dirty
    // gets the second's new and old rects and the third's old rect.
    auto remeasure = [&](const auto& before, const auto& after, std::vector<QRect>& at, size_t from) {
        std::vector<QRect> fresh(after.size());
        for (size_t k = 0; k < after.size(); ++k) {
            const bool same = k < before.size() && before[k] == after[k];
            fresh[k] = same ? at[k] : Bounds(after[k]);
            if (same || k < from) continue;
            dirty += fresh[k];
            if (k < before.size()) dirty += at[k];
        }
        for (size_t k = std::max(after.size(), from); k < before.size(); ++k) dirty += at[k];
        at = std::move(fresh);
    };
    // The generic lambda picks the Bounds overload for lines or for texts.
    remeasure(old.lines, scene_.lines, lineBounds_, scene_.stillLines);
    remeasure(old.texts, scene_.texts, textBounds_, 0);
    if (stillChanged) {
        stillDrawn_ = false;
        update();
    } else if (!dirty.isEmpty()) {
        update(dirty);
    }
}

const QFont& PWMCanvas::FontOf(const pwm::SceneText& t) const {
    return t.anchor == pwm::Anchor::EdgeLabel ? labelFont_ : font();
}

QPointF PWMCanvas::Baseline(const pwm::SceneText& t) const {
    const QFontMetrics metrics(FontOf(t));
    QPointF at = PixelsFromTwips(QPointF(t.x, t.y));
    // A TopCentre text's X is its middle, so it moves left by half its width; an EdgeLabel's X is
    // replaced by the shared labelLeft_.
    if (t.anchor == pwm::Anchor::TopCentre) at.rx() -= metrics.horizontalAdvance(t.text) / 2.0;
    if (t.anchor == pwm::Anchor::EdgeLabel) at.setX(labelLeft_ / TwipsPerPixel());
    // The scene gives the text's top; adding the ascent gives the baseline drawText needs.
    return {at.x(), at.y() + metrics.ascent()};
}

QRect PWMCanvas::Bounds(const pwm::SceneLine& l) const {
    const double reach = PenWidth(l) / 2.0 + 2;  // the pen on either side, and a pixel's rounding
    const QLineF at = PixelLine(l);
    return QRectF(at.p1(), at.p2()).normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect();
}

QRectF PWMCanvas::TextBox(const pwm::SceneText& t) const {
    const QFontMetricsF metrics(FontOf(t));
    const QPointF base = Baseline(t);
    const QRectF advance(base.x(), base.y() - metrics.ascent(), metrics.horizontalAdvance(t.text), metrics.height());
    // Glyph ink can reach past the advance box, so the box is the union of both.
    return advance.united(metrics.boundingRect(t.text).translated(base));
}

QRect PWMCanvas::Bounds(const pwm::SceneText& t) const { return TextBox(t).adjusted(-2, -2, 2, 2).toAlignedRect(); }

QList<PaintedCaption> PWMCanvas::Captions() const {
    QList<PaintedCaption> out;
    for (const pwm::SceneText& t : scene_.texts)
        if (!t.text.isEmpty()) out.push_back({t.text, TextBox(t)});
    return out;
}

QList<QLineF> PWMCanvas::Lines() const {
    QList<QLineF> out;
    for (const pwm::SceneLine& l : scene_.lines) out.push_back(PixelLine(l));
    return out;
}

void PWMCanvas::MeasureAll() {
    lineBounds_.clear();
    textBounds_.clear();
    for (const pwm::SceneLine& l : scene_.lines) lineBounds_.push_back(Bounds(l));
    for (const pwm::SceneText& t : scene_.texts) textBounds_.push_back(Bounds(t));
}

void PWMCanvas::Relayout() {
    // Half a pixel past the room still lies in the margin beside it, as whole-pixel widths had it.
    labelFont_ = FittedFont(font(), WidestEdgeLabel(), pwm::kEdgeLabelRoom / TwipsPerPixel() + 0.5, 0.5);
    // Every edge label of every picture starts at one X, where the widest keeps its margin.
    labelLeft_ = pwm::EdgeLabelLeft(PixelsToTwips(QFontMetrics(labelFont_).horizontalAdvance(WidestEdgeLabel())));
    // The label font, and so every text box, may have changed, hence every item is measured again.
    MeasureAll();
    stillDrawn_ = false;
    update();
}

void PWMCanvas::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Relayout();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        stillDrawn_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

void PWMCanvas::DrawStill() {
    // The pixmap takes the screen's device pixel ratio, so it is as sharp as the widget while it
    // is painted in logical coordinates.
    const qreal ratio = devicePixelRatioF();
    still_ = QPixmap(size() * ratio);
    still_.setDevicePixelRatio(ratio);
    QPainter p(&still_);
    p.fillRect(rect(), scene_.buttonFace ? palette().color(QPalette::Button) : QColor(Qt::white));
    p.setPen(QPen(Qt::black, 1));
    // Shrunk by one so the one-pixel frame lies inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (size_t k = 0; k < scene_.stillLines; ++k) DrawLine(p, scene_.lines[k]);
    stillDrawn_ = true;
}

void PWMCanvas::paintEvent(QPaintEvent* event) {
    if (!stillDrawn_ || still_.deviceIndependentSize() != QSizeF(size())) DrawStill();
    const QRegion& dirty = event->region();
    QPainter p(this);
    PutKept(p, dirty, still_);
    for (size_t k = scene_.stillLines; k < scene_.lines.size(); ++k) DrawLine(p, scene_.lines[k]);
    for (const pwm::SceneText& t : scene_.texts) {
        p.setFont(FontOf(t));
        p.setPen(Colour(t.rgb));
        p.drawText(Baseline(t), t.text);
    }
}

void PWMCanvas::mousePressEvent(QMouseEvent* event) {
    // PixelsToTwips(1) is twips per pixel; times the pixel X it gives the X in twips, e.g. at 15
    // per pixel x = 10 becomes 150.
    if (onMouseDown) onMouseDown(PixelsToTwips(1) * event->position().x());
}

void PWMCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove) onMouseMove(PixelsToTwips(1) * event->position().x());
}

// QWidget's default double-click handler calls mousePressEvent; accepting here keeps the second
// click from reaching onMouseDown again.
void PWMCanvas::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
