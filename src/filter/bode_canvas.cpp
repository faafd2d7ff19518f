#include "filter/bode_canvas.h"

#include "core/geometry.h"
#include "core/twips.h"
#include "filter/dig_filter_logic.h"
#include "shell/kept_picture.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

QColor Rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QLineF Pixels(const PlotLine& l) { return PixelsFromTwips(QLineF(l.X1, l.Y1, l.X2, l.Y2)); }
QRectF Pixels(const PlotBox& b) { return PixelsFromTwips(QRectF(QPointF(b.Left, b.Top), QPointF(b.Right(), b.Bottom()))); }
QRectF Pixels(const MarkerShape& s) {
    return PixelsFromTwips(QRectF(QPointF(s.Left, s.Top), QPointF(s.Left + s.Width, s.Top + s.Height)));
}

// Pens in pixels of the design font; they grow with the layout like everything else.
constexpr double kAsymptotePen = 2, kRangePen = 3;

// What is drawn is first cut to this box, a few of the widest pen beyond the picture: a model
// value far out of range then costs the painter nothing and cannot overflow its coordinates.
QRectF CutBox(const QRect& picture) {
    const double margin = 4 * ScaledPen(kRangePen);
    return QRectF(picture).adjusted(-margin, -margin, margin, margin);
}

// Finite and reaching into the box; anything else is not drawn.
bool Reaches(const QRectF& r, const QRectF& box) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
           r.normalized().intersects(box);
}

void Line(QPainter& p, const QLineF& l, const QRectF& box) {
    QPointF a = l.p1(), b = l.p2();
    if (CutSegment(a, b, box)) p.drawLine(a, b);
}

void Marker(QPainter& p, const MarkerShape& s, uint32_t color, const QRectF& box) {
    const QRectF r = Pixels(s);
    if (!Reaches(r, box)) return;
    p.setPen(QPen(Rgb(color), 1));
    p.setBrush(Rgb(color));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
}

PlotBox MarkerBox(const MarkerShape& s) { return {s.Left, s.Top, s.Width, s.Height}; }

const QColor kRangeColor(160, 0, 160);
const QString kHFLabel = QStringLiteral("HF Gain Range");
const QString kPoleZeroLabel = QStringLiteral("Pole/Zero Frequency Range");
const QString kLFLabel = QStringLiteral("LF Gain Range");
// Gain labels end this far left of the grid, clear of the LF range line on its left edge.
constexpr double kGainLabelGap = 60;
// The pole/zero range label stands this far above its line.
constexpr double kPoleZeroLabelGap = 60;
constexpr double kFrequencyLabelTop = 6960;

// Equal to the bit, so a NaN compares equal to itself and the kept layer is not redrawn for it.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

template <size_t N>
bool Same(const std::array<float, N>& a, const std::array<float, N>& b) {
    return std::memcmp(a.data(), b.data(), sizeof(float) * N) == 0;
}

bool Same(const BodeGrid& a, const BodeGrid& b) {
    const BodeScale &s = a.Scale, &t = b.Scale;
    return s.dBPerDiv == t.dBPerDiv && s.dBMin == t.dBMin && s.dB0Index == t.dB0Index && s.degPerDiv == t.degPerDiv &&
           s.degMin == t.degMin && s.deg0Index == t.deg0Index && Same(a.Width, b.Width) && Same(a.X, b.X) &&
           Same(a.VerticalTop, b.VerticalTop) && Same(a.Y, b.Y) && Same(a.HorizontalX1, b.HorizontalX1) &&
           Same(a.HorizontalX2, b.HorizontalX2) && Same(a.BottomY, b.BottomY) && Same(a.BottomX2, b.BottomX2);
}

bool Same(const std::vector<BodeCurve>& a, const std::vector<BodeCurve>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const BodeCurve &c = a[i], &d = b[i];
        if (c.Kind != d.Kind || c.Color != d.Color || c.Points.size() != d.Points.size()) return false;
        static_assert(sizeof(PlotPoint) == 2 * sizeof(float));
        if (!c.Points.empty() && std::memcmp(c.Points.data(), d.Points.data(), c.Points.size() * sizeof(PlotPoint)) != 0)
            return false;
    }
    return true;
}

bool Same(const PoleZeroRange& a, const PoleZeroRange& b) { return Same(a.X1, b.X1) && Same(a.X2, b.X2); }

bool SameLF(const GainRanges& a, const GainRanges& b) {
    return Same(a.LFX, b.LFX) && Same(a.LFY1, b.LFY1) && Same(a.LFY2, b.LFY2) && Same(a.LFLabelTop, b.LFLabelTop) &&
           Same(a.LFLabelLeft, b.LFLabelLeft);
}

bool SameHF(const GainRanges& a, const GainRanges& b) {
    return Same(a.HFX, b.HFX) && Same(a.HFY1, b.HFY1) && Same(a.HFY2, b.HFY2) && Same(a.HFLabelTop, b.HFLabelTop);
}

bool Same(const MarkerShape& a, const MarkerShape& b) {
    return Same(a.Left, b.Left) && Same(a.Top, b.Top) && Same(a.Width, b.Width) && Same(a.Height, b.Height);
}

bool Same(const PlotLine& a, const PlotLine& b) {
    return Same(a.X1, b.X1) && Same(a.Y1, b.Y1) && Same(a.X2, b.X2) && Same(a.Y2, b.Y2);
}

bool Same(const MarkerCaption& a, const MarkerCaption& b) {
    return a.Text == b.Text && Same(a.X, b.X) && Same(a.Bottom, b.Bottom) && a.Centred == b.Centred;
}

QRect Padded(const QRectF& r, double pad) { return r.normalized().adjusted(-pad, -pad, pad, pad).toAlignedRect(); }

// A thin line as a few boxes along it, so a sloping asymptote does not claim its whole bounding box.
void AddLine(QRegion& region, const QRectF& bounds, const QLineF& l, double pad) {
    QPointF a = l.p1(), b = l.p2();
    if (!CutSegment(a, b, bounds)) return;
    constexpr double kPiece = 12;  // pixels across the line's shorter extent per box
    const double minor = std::min(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    const int n = std::clamp(static_cast<int>(std::ceil(minor / kPiece)), 1, 128);
    for (int i = 0; i < n; ++i) {
        const QPointF from = a + (b - a) * (static_cast<double>(i) / n);
        const QPointF to = a + (b - a) * (static_cast<double>(i + 1) / n);
        region += Padded(QRectF(from, to), pad);
    }
}

}  // namespace

QList<QPolygonF> CutPolyline(const std::vector<QPointF>& points, const QRectF& box) {
    QList<QPolygonF> pieces;
    QPolygonF piece;
    auto end = [&] {
        if (!piece.isEmpty()) pieces << piece;
        piece.clear();
    };
    std::optional<QPointF> last;  // the point before, while it is finite
    for (const QPointF& at : points) {
        if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
            end();
            last.reset();
            continue;
        }
        if (!last) {
            if (box.contains(at)) piece << at;
            last = at;
            continue;
        }
        QPointF a = *last, b = at;
        last = at;
        if (!CutSegment(a, b, box)) {
            end();
            continue;
        }
        if (!piece.isEmpty() && a != piece.back()) end();
        if (piece.isEmpty()) piece << a;  // coming back into the box
        if (b != piece.back()) piece << b;
        if (b != at) end();  // leaving it
    }
    end();
    return pieces;
}

BodeCanvas::BodeCanvas(const DigFilterLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("pctFilter"));
    setMouseTracking(true);  // click to grab, then move with no button held
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel comes from the kept layer
    setGeometry(TwipsToPixels(kPlotLeft), TwipsToPixels(kPlotTop), TwipsToPixels(kPlotWidth), TwipsToPixels(kPlotHeight));
    // The plot's small print, grown with the layout so that it keeps its place among the lines.
    QFont f = font();
    f.setPointSizeF(7 * LayoutScale());
    setFont(f);
}

BodeCanvas::StillState BodeCanvas::CurrentStill() const {
    return {logic_.Curves, logic_.Plot.Grid, logic_.Plot.PoleZero, logic_.Plot.Gains, logic_.FilterMarksVisible,
            size(), devicePixelRatioF(), font()};
}

BodeCanvas::MovingState BodeCanvas::CurrentMoving() const {
    return {logic_.Plot.Markers, logic_.Plot.Gains, logic_.FilterMarksVisible, logic_.CaptionsVisible};
}

bool BodeCanvas::CacheIsCurrent() const {
    if (!stillValid_) return false;
    const StillState& d = stillDrawn_;
    const MarkerPlot& plot = logic_.Plot;
    return d.MarksVisible == logic_.FilterMarksVisible && d.Size == size() && d.PixelRatio == devicePixelRatioF() &&
           Same(d.Grid, plot.Grid) && Same(d.PoleZero, plot.PoleZero) && SameLF(d.Gains, plot.Gains) &&
           d.Font == font() && Same(d.Curves, logic_.Curves);
}

void BodeCanvas::InvalidateCache() {
    stillValid_ = false;
    update();
}

bool BodeCanvas::SameMoving(const MovingState& s, const MovingState& t) {
    const FilterMarkers &a = s.Markers, &b = t.Markers;
    if (s.CaptionsVisible != t.CaptionsVisible || s.MarksVisible != t.MarksVisible) return false;
    if (t.CaptionsVisible &&
        !(Same(a.lblPolePos, b.lblPolePos) && Same(a.lblZeroPos, b.lblZeroPos) && Same(a.lblLowGainPos, b.lblLowGainPos)))
        return false;
    // Captions step aside from the marks, so where they stand depends on the marks as well.
    return !(t.MarksVisible || t.CaptionsVisible) ||
           (Same(a.shpPole, b.shpPole) && Same(a.shpZero, b.shpZero) && Same(a.lnIstSlope, b.lnIstSlope) &&
            Same(a.LnHor1, b.LnHor1) && Same(a.ln2ndSlope, b.ln2ndSlope) && Same(a.LnHor2, b.LnHor2) &&
            SameHF(s.Gains, t.Gains));
}

void BodeCanvas::Refresh() {
    MovingState now = CurrentMoving();
    const bool stillCurrent = CacheIsCurrent();
    if (stillCurrent && movingKnown_ && SameMoving(movingScheduled_, now)) return;
    const QRegion region = MovingRegion(now);
    if (stillCurrent)
        update(movingOnScreen_ | region);
    else
        update();
    // Once the scheduled paint has run, the moving layer stands only here.
    movingOnScreen_ = region;
    movingScheduled_ = std::move(now);
    movingKnown_ = true;
}

double BodeCanvas::TextWidth(const QString& text) const {
    return QFontMetricsF(font()).horizontalAdvance(text) * TwipsPerPixel();
}

double BodeCanvas::TextHeight() const { return QFontMetricsF(font()).height() * TwipsPerPixel(); }

PlotBox BodeCanvas::BoxOf(const PlotText& t) const { return {t.Left, t.Top, TextWidth(t.Text), TextHeight()}; }

PlotLine BodeCanvas::BottomLine() const {
    const BodeGrid& g = logic_.Plot.Grid;
    return {g.HorizontalX1, g.BottomY, g.BottomX2, g.BottomY};
}

std::vector<BodeCanvas::PlotText> BodeCanvas::TickTexts() const {
    const BodeGrid& g = logic_.Plot.Grid;
    const double h = TextHeight();
    std::vector<PlotText> out;
    out.push_back({kFirstFrequencyLabel, g.X[0] - TextWidth(kFirstFrequencyLabel) / 2, kFrequencyLabelTop, Qt::black});
    for (const GridTick& t : FrequencyTicks(g))
        out.push_back({t.Text, t.Pos - TextWidth(t.Text) / 2, kFrequencyLabelTop, Qt::black});
    // Right-aligned just left of the grid, so the widest text never runs into it.
    for (const GridTick& t : GainTicks(g))
        out.push_back({t.Text, g.X[0] - kGainLabelGap - TextWidth(t.Text), t.Pos - h / 2, QColor(0, 0, 192)});
    for (const GridTick& t : PhaseTicks(g))
        out.push_back({t.Text, PhaseLabelLeft(g), t.Pos - h / 2, QColor(0, 192, 0)});
    return out;
}

std::vector<BodeCanvas::PlotText> BodeCanvas::RangeTexts() const {
    if (!logic_.FilterMarksVisible) return {};
    const MarkerPlot& plot = logic_.Plot;
    const double h = TextHeight();
    // The LF label lies under the gain label of its line's lower end, whose height is the font's.
    const double lfTop = std::max<double>(plot.Gains.LFLabelTop, plot.Gains.LFY2 + h / 2 + kCaptionTextGap);
    const double poleZeroLeft = plot.PoleZero.Centre() - TextWidth(kPoleZeroLabel) / 2;
    return {{kPoleZeroLabel, poleZeroLeft, plot.Grid.BottomY - h - kPoleZeroLabelGap, kRangeColor},
            {kLFLabel, plot.Gains.LFLabelLeft, lfTop, kRangeColor}};
}

std::vector<PlotLine> BodeCanvas::StillMarks() const {
    if (!logic_.FilterMarksVisible) return {};
    const MarkerPlot& plot = logic_.Plot;
    const float bottom = plot.Grid.BottomY;
    return {{plot.PoleZero.X1, bottom, plot.PoleZero.X2, bottom},
            {plot.Gains.LFX, plot.Gains.LFY1, plot.Gains.LFX, plot.Gains.LFY2}};
}

std::vector<PlotLine> BodeCanvas::MovingMarks(const MovingState& s) const {
    if (!s.MarksVisible) return {};
    const FilterMarkers& m = s.Markers;
    return {m.lnIstSlope, m.LnHor1, m.ln2ndSlope, m.LnHor2, {s.Gains.HFX, s.Gains.HFY1, s.Gains.HFX, s.Gains.HFY2}};
}

const std::vector<BodeCanvas::PlotText>& BodeCanvas::MovingTexts(const MovingState& s) const {
    const MarkerPlot& plot = logic_.Plot;
    if (placed_ && SameMoving(placed_->Moving, s) && Same(placed_->Grid, plot.Grid) &&
        Same(placed_->PoleZero, plot.PoleZero) && SameLF(placed_->Gains, plot.Gains) && placed_->Font == font())
        return placed_->Texts;
    placed_ = Placed{s, plot.Grid, plot.PoleZero, plot.Gains, font(), PlaceMovingTexts(s)};
    return placed_->Texts;
}

std::vector<BodeCanvas::PlotText> BodeCanvas::PlaceMovingTexts(const MovingState& s) const {
    std::vector<PlotText> out;
    if (!s.MarksVisible && !s.CaptionsVisible) return out;
    const BodeGrid& g = logic_.Plot.Grid;
    const FilterMarkers& m = s.Markers;
    const double h = TextHeight();

    // What the captions must keep clear of: the marks, the range labels and the markers.
    PlotObstacles o;
    o.Lines = StillMarks();
    o.Lines.push_back(BottomLine());
    for (const PlotLine& l : MovingMarks(s)) o.Lines.push_back(l);
    for (const PlotText& t : RangeTexts()) o.Boxes.push_back(BoxOf(t));
    if (s.MarksVisible) {
        o.Boxes.push_back(MarkerBox(m.shpPole));
        o.Boxes.push_back(MarkerBox(m.shpZero));
    }
    const double x0 = g.X[0], xr = g.X[kVerticalGridLines - 1];
    o.Bounds = {x0 + kCaptionClearance, 0, xr - x0 - 2 * kCaptionClearance, g.BottomY - kCaptionClearance};
    auto place = [&](const QString& text, const std::vector<PlotBox>& places, const QColor& color) {
        const PlotBox b = FirstClear(places, o);
        o.Boxes.push_back(b);
        out.push_back({text, b.Left, b.Top, color});
    };
    if (s.MarksVisible) place(kHFLabel, HFLabelPlaces(s.Gains, TextWidth(kHFLabel), h), kRangeColor);
    if (s.CaptionsVisible) {
        // The integrator's caption has the fewest places to go: it goes first.
        const MarkerCaption& low = m.lblLowGainPos;
        place(low.Text, LowGainCaptionPlaces(low, TextWidth(low.Text), h), Qt::black);
        for (auto [c, marker] : {std::pair{&m.lblZeroPos, &m.shpZero}, std::pair{&m.lblPolePos, &m.shpPole}})
            place(c->Text, MarkerCaptionPlaces(*c, *marker, TextWidth(c->Text), h), Qt::black);
    }
    return out;
}

QRegion BodeCanvas::MovingRegion(const MovingState& s) const {
    QRegion r;
    const QRectF box = CutBox(rect());
    const FilterMarkers& m = s.Markers;
    const double pad = ScaledPen(4);  // past the widest pen's half, and its antialiasing
    auto add = [&](const QRectF& shape) {
        if (Reaches(shape, box)) r += Padded(shape.normalized() & box, pad);
    };
    if (s.MarksVisible) {
        for (const PlotLine& l : MovingMarks(s)) AddLine(r, box, Pixels(l), pad);
        add(Pixels(m.shpPole));
        add(Pixels(m.shpZero));
    }
    for (const PlotText& t : MovingTexts(s)) add(Pixels(BoxOf(t)));
    return r & rect();
}

void BodeCanvas::DrawTexts(QPainter& p, const std::vector<PlotText>& texts) const {
    const double ascent = QFontMetricsF(p.font()).ascent();
    for (const PlotText& t : texts) {
        const QRectF box = Pixels(BoxOf(t));
        if (!Reaches(box, rect())) continue;
        p.setPen(t.Color);
        p.drawText(box.topLeft() + QPointF(0, ascent), t.Text);
    }
}

void BodeCanvas::DrawStillLayer() {
    stillDrawn_ = CurrentStill();
    const qreal ratio = stillDrawn_.PixelRatio;
    const QSize device(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (still_.size() != device || still_.devicePixelRatio() != ratio) {
        still_ = QImage(device, QImage::Format_RGB32);
        still_.setDevicePixelRatio(ratio);
    }
    still_.fill(Qt::white);
    stillValid_ = true;

    QPainter p(&still_);
    p.setClipRect(rect());
    const QRectF box = CutBox(rect());

    // The curves lie under everything else, as drawing under the picture's controls.
    p.setRenderHint(QPainter::Antialiasing, true);
    std::vector<QPointF> points;
    for (const BodeCurve& c : logic_.Curves) {
        points.clear();
        for (const PlotPoint& pt : c.Points) points.push_back(PixelsFromTwips(QPointF(pt.X, pt.Y)));
        p.setPen(QPen(Rgb(c.Color), ScaledPen(kCurvePenWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (const QPolygonF& piece : CutPolyline(points, box)) {
            if (piece.size() == 1)
                p.drawPoint(piece.front());  // a square of the pen, where a polyline would draw nothing
            else
                p.drawPolyline(piece);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    const BodeGrid& g = logic_.Plot.Grid;
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (float x : g.X) Line(p, PixelsFromTwips(QLineF(x, g.BottomY, x, g.VerticalTop)), box);
    for (float y : g.Y) Line(p, PixelsFromTwips(QLineF(g.HorizontalX1, y, g.HorizontalX2, y)), box);
    Line(p, Pixels(BottomLine()), box);

    p.setPen(QPen(kRangeColor, ScaledPen(kRangePen)));
    for (const PlotLine& l : StillMarks()) Line(p, Pixels(l), box);
    p.setFont(font());
    DrawTexts(p, TickTexts());
    DrawTexts(p, RangeTexts());
}

void BodeCanvas::PaintMovingLayer(QPainter& p) const {
    const MovingState s = CurrentMoving();
    const FilterMarkers& m = s.Markers;
    const QRectF box = CutBox(rect());
    if (s.MarksVisible) {
        const std::vector<PlotLine> marks = MovingMarks(s);
        p.setPen(QPen(Rgb(kAsymptoteColor), ScaledPen(kAsymptotePen)));
        for (size_t i = 0; i + 1 < marks.size(); ++i) Line(p, Pixels(marks[i]), box);
        p.setRenderHint(QPainter::Antialiasing, true);
        Marker(p, m.shpPole, kPoleColor, box);
        Marker(p, m.shpZero, kZeroColor, box);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The HF range stays in front of the pole that moves within it.
        p.setPen(QPen(kRangeColor, ScaledPen(kRangePen)));
        Line(p, Pixels(marks.back()), box);
    }
    DrawTexts(p, MovingTexts(s));
}

QList<PaintedCaption> BodeCanvas::Captions() const {
    QList<PaintedCaption> out;
    for (const auto& texts : {TickTexts(), RangeTexts(), MovingTexts(CurrentMoving())})
        for (const PlotText& t : texts) out.push_back({t.Text, Pixels(BoxOf(t))});
    return out;
}

QList<QLineF> BodeCanvas::Lines() const {
    QList<QLineF> out{Pixels(BottomLine())};
    for (const PlotLine& l : StillMarks()) out.push_back(Pixels(l));
    for (const PlotLine& l : MovingMarks(CurrentMoving())) out.push_back(Pixels(l));
    return out;
}

void BodeCanvas::paintEvent(QPaintEvent* event) {
    if (!CacheIsCurrent()) DrawStillLayer();
    QPainter p(this);
    PutKept(p, event->region(), still_);
    PaintMovingLayer(p);

    // Only ever added here, also when painting elsewhere (a grab): the screen may show it later.
    MovingState shown = CurrentMoving();
    if (!movingKnown_ || !SameMoving(movingScheduled_, shown)) movingOnScreen_ |= MovingRegion(shown);
}

void BodeCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position() * TwipsPerPixel();
    emit mousePressedAt(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

// The second press of a double click is part of the same click: it neither drops nor grabs.
void BodeCanvas::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void BodeCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position() * TwipsPerPixel();
    emit mouseMovedTo(static_cast<float>(at.x()), static_cast<float>(at.y()));
}
