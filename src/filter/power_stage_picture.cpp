#include "filter/power_stage_picture.h"

#include "core/twips.h"
#include "filter/dig_filter_logic.h"
#include "shell/layout_font.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// The schematic is drawn in pixels of the design font (PaintedSketch at the layout scale).
void Line(PaintedSketch& s, double x1, double y1, double x2, double y2) { s.Line(QLineF(x1, y1, x2, y2)); }

void Dot(PaintedSketch& s, double x, double y) {
    QPainter* p = s.Painter();
    if (!p) return;
    p->setBrush(p->pen().color());
    p->drawEllipse(QPointF(x, y), 3, 3);
    p->setBrush(Qt::NoBrush);
}

// A text centred in the box, drawn at the widget's own font rather than scaled with the lines.
void Text(PaintedSketch& s, const QRectF& box, const QString& text) {
    const QRectF r(box.topLeft() * LayoutScale(), box.size() * LayoutScale());
    if (QPainter* p = s.Painter()) {
        p->save();
        p->resetTransform();
        p->setFont(s.Font());
        p->drawText(r, Qt::AlignCenter, text);
        p->restore();
    }
    const QFontMetricsF fm(s.Font());
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    s.KeepCaption(text, QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size));
}

constexpr int kRail = 150, kGround = 380;

// A vertical resistor between y1 and y2.
void Resistor(PaintedSketch& s, int x, int y1, int y2) {
    QList<QPointF> zigzag{QPointF(x, y1)};
    const int zigs = 6;
    const double step = double(y2 - y1) / zigs;
    for (int i = 0; i < zigs; ++i) zigzag.push_back(QPointF(x + (i % 2 ? -8 : 8), y1 + step * (i + 0.5)));
    zigzag.push_back(QPointF(x, y2));
    s.Polyline(zigzag);
}

// A vertical capacitor whose plates sit around y, with leads to y1 and y2.
void Capacitor(PaintedSketch& s, int x, int y1, int y, int y2) {
    Line(s, x, y1, x, y - 4);
    Line(s, x, y + 4, x, y2);
    Line(s, x - 15, y - 4, x + 15, y - 4);
    Line(s, x - 15, y + 4, x + 15, y + 4);
}

// A horizontal inductor from x1 to x2, its turns above the wire.
void Inductor(PaintedSketch& s, int x1, int x2, int y) {
    const int turns = 4;
    const double w = double(x2 - x1) / turns;
    for (int i = 0; i < turns; ++i) s.Arc(QRectF(x1 + i * w, y - w / 2, w, w), 0, 180);
}

// A vertical winding from y1 to y2, its turns facing right (or left).
void Winding(PaintedSketch& s, int x, int y1, int y2, bool right) {
    const int turns = 4;
    const double h = double(y2 - y1) / turns;
    for (int i = 0; i < turns; ++i) s.Arc(QRectF(x - h / 2, y1 + i * h, h, h), right ? -90 : 90, 180);
}

void Diode(PaintedSketch& s, int x1, int x2, int y) {
    s.Polygon(QPolygonF{QPointF(x1, y - 10), QPointF(x1, y + 10), QPointF(x2, y)});
    Line(s, x2, y - 10, x2, y + 10);
}

// An LC stage on the rail from left: the inductor, then at node the capacitor with its ESR to ground.
void LCStage(PaintedSketch& s, int left, int node) {
    Line(s, left, kRail, node - 120, kRail);
    Inductor(s, node - 120, node - 40, kRail);
    Line(s, node - 40, kRail, node, kRail);
    Dot(s, node, kRail);
    Line(s, node, kRail, node, 180);
    Resistor(s, node, 180, 250);
    Capacitor(s, node, 250, 295, kGround);
}

void Ground(PaintedSketch& s, int x, int y) {
    Line(s, x, y, x, y + 8);
    for (int i = 0; i < 3; ++i) Line(s, x - 12 + 4 * i, y + 8 + 4 * i, x + 12 - 4 * i, y + 8 + 4 * i);
}

void BoxPart(PaintedSketch& s, const QRect& r, const QString& name) {
    const QRectF b(r);
    s.Polygon(QPolygonF{b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()});
    Text(s, b, name);
}

// A model input's caption corner in design pixels.
QPoint InputPlace(ModelBox box) {
    switch (box) {
    case ModelBox::N1: return {190, 60};
    case ModelBox::N2: return {242, 60};
    case ModelBox::L1: return {385, 95};
    case ModelBox::L2: return {545, 95};
    case ModelBox::ESR1: return {521, 180};
    case ModelBox::C1: return {521, 270};
    case ModelBox::ESR2: return {681, 180};
    case ModelBox::C2: return {681, 270};
    case ModelBox::R3: return {900, 165};
    case ModelBox::R4: return {900, 295};
    case ModelBox::Vin: return {20, 400};
    case ModelBox::Duty: return {110, 400};
    case ModelBox::RL: return {700, 400};
    case ModelBox::C3: return {785, 400};
    case ModelBox::C4: return {870, 400};
    case ModelBox::Count: break;
    }
    return {};
}

// Variant 1 to 4 of the schematic.
void DrawSchematic(PaintedSketch& s, int topology) {
    const bool stageTwo = topology == 2 || topology == 4;
    const bool feedbackCaps = topology == 3 || topology == 4;

    // Primary: the input source, the primary winding and the switch.
    s.Ellipse(QRectF(38, 243, 44, 44));
    Text(s, QRectF(38, 243, 44, 22), QStringLiteral("+"));
    Text(s, QRectF(38, 265, 44, 22), QStringLiteral("-"));
    Line(s, 60, kRail, 60, 243);
    Line(s, 60, 287, 60, kGround);
    Line(s, 60, kRail, 200, kRail);
    Line(s, 200, kRail, 200, 175);
    Winding(s, 200, 175, 285, true);
    Line(s, 200, 285, 200, 300);
    BoxPart(s, QRect(185, 300, 30, 40), QStringLiteral("Q"));
    Line(s, 200, 340, 200, kGround);
    Line(s, 60, kGround, 200, kGround);
    Ground(s, 130, kGround);

    // The transformer's core and secondary.
    Line(s, 220, 170, 220, 290);
    Line(s, 230, 170, 230, 290);
    Winding(s, 250, 175, 285, false);
    Dot(s, 190, 180);
    Dot(s, 260, 180);
    Line(s, 250, 175, 250, kRail);
    Line(s, 250, 285, 250, kGround);

    // Rectifier, first LC stage.
    Line(s, 250, kRail, 290, kRail);
    Diode(s, 290, 330, kRail);
    LCStage(s, 330, 500);

    // The second LC stage, or a straight wire where there is none.
    if (stageTwo) {
        LCStage(s, 500, 660);
    } else {
        Line(s, 500, kRail, 660, kRail);
    }
    Line(s, 660, kRail, 880, kRail);

    // The load.
    Dot(s, 760, kRail);
    Line(s, 760, kRail, 760, 200);
    Resistor(s, 760, 200, 330);
    Line(s, 760, 330, 760, kGround);

    // The feedback divider into the controller's ADC, with its capacitors across R3 and R4.
    Line(s, 880, kRail, 880, 175);
    Resistor(s, 880, 175, 245);
    Line(s, 880, 245, 880, 285);
    Resistor(s, 880, 285, 355);
    Line(s, 880, 355, 880, kGround);
    Dot(s, 880, 265);
    Line(s, 880, 265, 905, 265);
    BoxPart(s, QRect(905, 250, 80, 30), QStringLiteral("ADC"));
    if (feedbackCaps) {
        Line(s, 880, 160, 830, 160);
        Capacitor(s, 830, 160, 212, 265);
        Line(s, 830, 265, 880, 265);
        Capacitor(s, 830, 265, 318, 370);
        Line(s, 830, 370, 880, 370);
    }
    Line(s, 250, kGround, 880, kGround);
    Ground(s, 560, kGround);
}

constexpr int kLabelWidth = 90, kLabelHeight = 18, kBoxWidth = 64, kTurnsBoxWidth = 40, kBoxHeight = 20;

}  // namespace

QString PowerStagePicturePath(const QString& folder, int n) {
    return folder + QDir::separator() + QStringLiteral("PwrStg%1.jpg").arg(n);
}

QRect PowerStageLabelRect(ModelBox box) {
    const QPoint at = InputPlace(box);
    return ScaledRect(at.x(), at.y(), kLabelWidth, kLabelHeight);
}

QRect PowerStageBoxRect(ModelBox box) {
    const QPoint at = InputPlace(box);
    const bool turns = box == ModelBox::N1 || box == ModelBox::N2;
    const int left = at.x() - (box == ModelBox::N1 ? 10 : 0);
    return ScaledRect(left, at.y() + kLabelHeight, turns ? kTurnsBoxWidth : kBoxWidth, kBoxHeight);
}

QPoint L2C2CheckPlace() { return {ScaledPixels(20), ScaledPixels(470)}; }
QPoint C3C4CheckPlace() { return {ScaledPixels(20), ScaledPixels(500)}; }

PowerStagePicture::PowerStagePicture(QWidget* parent) : SketchedPicture(parent) {
    setObjectName(QStringLiteral("pctPowerOptions"));
    resize(TwipsToPixels(kPowerPictureWidth), TwipsToPixels(kPowerPictureHeight));
}

void PowerStagePicture::SetPowerStageTopology(int n, const QString& folder) {
    topology_ = n;
    image_ = QImage();
    if (!folder.isEmpty()) image_.load(PowerStagePicturePath(folder, n));
    update();
}

void PowerStagePicture::paintEvent(QPaintEvent* event) {
    if (image_.isNull()) return SketchedPicture::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The files are drawn for the design font: they grow with the inputs placed on them.
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(image_.size()) * LayoutScale()), image_);
}

PaintedSketch PowerStagePicture::Start(QPainter* p) const {
    if (p) {
        p->fillRect(rect(), Qt::white);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->scale(LayoutScale(), LayoutScale());
        p->setPen(QPen(QColor(0, 0, 128), 2));
    }
    return PaintedSketch(p, LayoutScale(), font());
}

void PowerStagePicture::Draw(PaintedSketch& s) const {
    if (image_.isNull() && topology_ >= 1 && topology_ <= 4) DrawSchematic(s, topology_);
}
