/*
 * Draws a scrolling time chart of several traces, each tied to one value axis on the left, with a
 * legend on top and a time axis and two zoom arrows below. Measure works out the whole layout into
 * a Geometry, kept as g_ while drawn_ holds. Two kept pixmaps make up the picture: still_ holds
 * the background, legend, axes and arrows, and layer_ holds the grid and trace lines in device
 * pixels, with margin columns on both sides of the plot. While the chart is visible and drawn,
 * each sample scrolls layer_ by the columns time moved and queues its new segment in pending_ for
 * the next paint. Anything that changes the ranges, span, size, palette or font calls Invalidate,
 * and the next paint rebuilds both pixmaps from the histories.
 */
#include "pages/widgets/strip_chart.h"

#include "core/numbers.h"
#include "core/system_timer.h"
#include "core/twips.h"
#include "pages/widgets/gauge_math.h"
#include "shell/kept_picture.h"
#include "shell/layout_font.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {
const QColor kTraceColours[] = {QColor(200, 30, 30), QColor(30, 90, 200),  QColor(30, 150, 60),
                                QColor(200, 130, 0), QColor(130, 40, 170), QColor(0, 150, 160),
                                QColor(120, 80, 40), QColor(90, 90, 90)};
// The widest value label an axis column leaves room for, and the shape of a time label.
const QString kWidestValue = QStringLiteral("-88.88");
const QString kTimeShape = QStringLiteral("00 00 00");

// Equal only with the same count and equal lo, hi and step throughout.
bool SameRanges(const std::vector<ValueRange>& a, const std::vector<ValueRange>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ValueRange& x, const ValueRange& y) {
        return x.lo == y.lo && x.hi == y.hi && x.step == y.step;
    });
}

// Colours repeat every eight traces: the ninth trace (k = 8) gets the first colour.
QColor TraceColour(std::size_t k) { return kTraceColours[k % 8]; }
}  // namespace

StripChart::StripChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(ScaledPixels(200), ScaledPixels(120));
    // Every pixel is the chart's own: nothing under it needs painting when it repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize StripChart::sizeHint() const { return {ScaledPixels(630), ScaledPixels(480)}; }

void StripChart::SetAxes(const QStringList& captions) {
    axes_ = captions;
    // A trace keeps to the axes there are now, as AddTrace holds it to those of its time.
    for (Trace& t : traces_) t.axis = std::clamp(t.axis, 0, std::max(0, static_cast<int>(axes_.size()) - 1));
    Invalidate();
}

void StripChart::AddTrace(const QString& name, int axis) {
    // The axis is clamped to the axes there are: with two axes, 5 becomes 1 and -1 becomes 0; with
    // none it is 0, for which EndsIn still keeps a slot.
    traces_.push_back({name, std::clamp(axis, 0, std::max(0, static_cast<int>(axes_.size()) - 1)), TraceHistory()});
    Invalidate();
}

QString StripChart::TraceName(int trace) const {
    // An index out of range gives an empty name.
    return trace >= 0 && trace < TraceCount() ? traces_[static_cast<size_t>(trace)].name : QString();
}

void StripChart::AppendSample(int trace, double value) { AppendSample(trace, value, SystemTimer()); }

void StripChart::AppendSample(int trace, double value, double now) {
    if (trace < 0 || trace >= TraceCount()) return;
    latest_ = clock_.Next(now);
    anySample_ = true;
    // latest_ sets where the window ends (see Measure and Advance); the sample is stored at that
    // time.
    traces_[static_cast<size_t>(trace)].history.Append(latest_, value);
    if (!isVisible()) {
        // Out of sight nothing is drawn; the chart is drawn whole when it shows again.
        if (drawn_) {
            // Dropping the pixmaps frees them; paintEvent also rebuilds whenever layer_ is null.
            drawn_ = false;
            still_ = QPixmap();
            layer_ = QPixmap();
            pending_.clear();
        }
        return;
    }
    // Once drawn, the layer moves and this segment is queued; until then, the next paint draws
    // everything.
    if (drawn_) Advance(trace);
    else update();
}

const TraceHistory* StripChart::History(int trace) const {
    return trace >= 0 && trace < TraceCount() ? &traces_[static_cast<size_t>(trace)].history : nullptr;
}

void StripChart::SetSpan(double seconds) {
    // The span goes through ZoomSpan with no drag, the same function a drag uses.
    span_ = ZoomSpan(seconds, 0, 1);
    Invalidate();
}

void StripChart::Invalidate() {
    drawn_ = false;
    // Queued segments are dropped because the rebuilt layer draws every segment from the
    // histories.
    pending_.clear();
    update();
}

ValueRange StripChart::AxisRange(int axis) const {
    const Geometry g = Measure();
    // The geometry is measured afresh; an axis out of range gets the range AutoRange gives for no
    // data.
    return axis >= 0 && axis < static_cast<int>(g.ranges.size()) ? g.ranges[static_cast<size_t>(axis)] : AutoRange({});
}

QFont StripChart::ChartFont() const { return ScaledFont(font(), 5.0 / 6); }

TimeWindow StripChart::WindowOf(const Geometry& g) const { return ColumnWindow(g.right, g.secondsPerPixel, span_); }

StripChart::Ends StripChart::EndsIn(TimeWindow w) const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // At least one slot, for traces on axis 0 when there are no axes; each slot starts at (+inf,
    // -inf), which any finite value narrows. Example: values 2, NaN and 5 on axis 1 give (2, 5).
    Ends ends(static_cast<std::size_t>(std::max<qsizetype>(1, axes_.size())), {kInf, -kInf});
    for (const Trace& t : traces_) {
        auto& [lo, hi] = ends[static_cast<size_t>(t.axis)];
        for (std::size_t i = t.history.FirstAtOrAfter(w.left); i < t.history.Size(); ++i) {
            const double v = t.history.At(i).v;
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return ends;
}

std::vector<ValueRange> StripChart::RangesOf(const Ends& ends) {
    // AutoRange takes infinite ends (an axis with no finite value) as no data.
    std::vector<ValueRange> ranges;
    for (const auto& [lo, hi] : ends) ranges.push_back(AutoRange({lo, hi}));
    return ranges;
}

StripChart::Geometry StripChart::Measure() const {
    Geometry g;
    g.size = size();
    g.ratio = devicePixelRatioF();
    g.font = ChartFont();
    const QFontMetricsF m(g.font);
    g.line = m.height();
    g.ascent = m.ascent();
    const double s = LayoutScale();
    g.tick = 3 * s;
    g.gap = 3 * s;
    g.pen = ScaledPen(1.5);
    const double edge = 2, rightMargin = 14 * s;

    // Each value axis's column, from its line leftwards: ticks, labels, its title.
    const int axisCount = std::max<int>(1, static_cast<int>(axes_.size()));
    // One axis column, right to left: the tick, a gap, the widest value label, a gap, the title
    // turned on its side (one line high), a gap.
    const double column = g.tick + g.gap + m.horizontalAdvance(kWidestValue) + g.gap + g.line + g.gap;
    const double plotLeft = edge + column * axisCount;

    // The legend above the plot and its axes wraps onto as many lines as it needs.
    const double legendLine = g.line + 2;
    double x = edge, y = edge;
    const double legendRight = std::max(edge + 10, width() - rightMargin);
    for (const Trace& t : traces_) {
        const double w = g.line + g.gap + m.horizontalAdvance(t.name) + 3 * g.gap;
        // An entry starts a new line only if it is not already first on one, so an entry wider
        // than the room is still placed.
        if (x > edge && x + w > legendRight) {
            x = edge;
            y += legendLine;
        }
        g.legend.emplace_back(x, y);
        x += w;
    }
    // The top tick labels stand half a line above the plot, clear of the legend.
    const double plotTop = y + legendLine + g.gap + (m.ascent() + m.descent()) / 2;

    g.arrowSize = std::round(g.line * 0.85);
    g.arrowTop = height() - edge - g.arrowSize;
    g.timeTop = g.arrowTop - 1 - g.line;
    // From the bottom up: the arrows, a pixel, the time labels, a gap, then the plot.
    const double plotBottom = g.timeTop - g.gap;

    const double r = g.ratio;
    const QRectF wanted(plotLeft, plotTop, std::max(10.0, width() - rightMargin - plotLeft), std::max(10.0, plotBottom - plotTop));
    // The plot is rounded to whole device pixels so each layer column meets one screen column;
    // g.plot is that rectangle back in logical units. Example: at ratio 1.5, a left of 70.3 gives
    // 105.45, rounded to 105, so the plot starts at 70.
    g.plotDevice = QRect(static_cast<int>(std::lround(wanted.left() * r)), static_cast<int>(std::lround(wanted.top() * r)),
                         static_cast<int>(std::lround(wanted.width() * r)), static_cast<int>(std::lround(wanted.height() * r)));
    g.plot = QRectF(g.plotDevice.left() / r, g.plotDevice.top() / r, g.plotDevice.width() / r, g.plotDevice.height() / r);
    for (int a = 0; a < axisCount; ++a) {
        g.axisX.push_back(g.plot.left() - column * a);
        g.titleX.push_back(g.plot.left() - column * (a + 1) + g.gap);
    }

    // Margin columns on both sides of the layer, the pen's device width rounded up plus 3, so a
    // line's pen near either edge of the plot still lands on the layer.
    g.margin = static_cast<int>(std::ceil(g.pen * r)) + 3;
    // Seconds per device column: a 60 s span over 600 columns gives 0.1 s.
    g.secondsPerPixel = span_ / g.plotDevice.width();
    // With no sample yet, the window's right column is 0.
    g.right = anySample_ ? RightColumn(latest_, g.secondsPerPixel) : 0;
    g.ends = EndsIn(WindowOf(g));
    g.ranges = RangesOf(g.ends);
    // Tick steps follow from the room there is: each axis's plot height against the line height,
    // and the plot width against the width of a time label.
    for (const ValueRange& range : g.ranges) g.valueSteps.push_back(ValueTickStep(range, g.plot.height(), g.line));
    g.timeStep = TimeTickStep(span_, g.plot.width(), m.horizontalAdvance(kTimeShape));
    return g;
}

std::vector<StripChart::Label> StripChart::ValueLabels(const Geometry& g) const {
    std::vector<Label> out;
    const QFontMetricsF m(g.font);
    const double h = m.ascent() + m.descent();
    for (std::size_t a = 0; a < g.ranges.size(); ++a) {
        const ValueRange r = g.ranges[a];
        const double right = g.axisX[a] - g.tick - g.gap;
        for (double v : AxisTicks(r.lo, r.hi, g.valueSteps[a])) {
            const double y = ValueToY(v, r, g.plot.top(), g.plot.height());
            const QString text = NumberText(v);
            const double w = m.horizontalAdvance(text);
            // Each value label is right-aligned a tick and a gap left of its axis and is centred
            // on its tick.
            const QRectF box(right - w, y - h / 2, w, h);
            out.push_back({text, QPointF(box.left(), box.top() + m.ascent()), box});
        }
    }
    return out;
}

std::vector<StripChart::Label> StripChart::TimeLabels(const Geometry& g) const {
    std::vector<Label> out;
    const QFontMetricsF m(g.font);
    const TimeWindow w = WindowOf(g);
    const double firstColumn = g.right - g.plotDevice.width();
    for (double t : AxisTicks(w.left, w.right, g.timeStep)) {
        // t / secondsPerPixel is the time's column; less firstColumn, it is the offset into the
        // plot. Example: at 0.1 s per column with right 1000 and width 600, firstColumn is 400, so
        // t = 45 lands 50 device columns in, then is divided by the ratio for a logical X.
        const double x = (g.plotDevice.left() + t / g.secondsPerPixel - firstColumn) / g.ratio;
        const QString text = TimeAxisLabel(t);
        const double width = m.horizontalAdvance(text);
        const QRectF box(x - width / 2, g.timeTop, width, m.ascent() + m.descent());
        // A label is shown whole or not at all: none reaches past the plot's left edge.
        if (box.left() < g.plot.left() || box.right() > g.size.width() - 2) continue;
        out.push_back({text, QPointF(box.left(), box.top() + m.ascent()), box});
    }
    return out;
}

std::vector<QLineF> StripChart::AxisLines(const Geometry& g) const {
    std::vector<QLineF> out;
    for (std::size_t a = 0; a < g.ranges.size(); ++a) {
        const double x = g.axisX[a];
        out.emplace_back(x, g.plot.top(), x, g.plot.bottom());
        const ValueRange r = g.ranges[a];
        for (double v : AxisTicks(r.lo, r.hi, g.valueSteps[a])) {
            const double y = ValueToY(v, r, g.plot.top(), g.plot.height());
            out.emplace_back(x - g.tick, y, x, y);
        }
    }
    return out;
}

QRectF StripChart::ArrowRect(const Geometry& g, bool right) const {
    const double x = right ? g.plot.right() - g.arrowSize : g.plot.left();
    return {x, g.arrowTop, g.arrowSize, g.arrowSize};
}

double StripChart::LayerX(const Geometry& g, double t) const {
    // Layer column 0 is this many columns left of the window's first.
    const double base = g.right - g.plotDevice.width() - g.margin;
    // Example: with right 1000, plot width 600 and margin 5, base is 395, so t = 40 at 0.1 s per
    // column gives 5, the first plot column after the margin.
    return t / g.secondsPerPixel - base;
}

double StripChart::LayerY(const Geometry& g, int axis, double v) const {
    // Y within the layer, whose top is the plot's top and whose height is the plot's height in
    // device pixels.
    return ValueToY(v, g.ranges[static_cast<size_t>(axis)], 0, g.plotDevice.height());
}

void StripChart::DrawStill() {
    const Geometry& g = g_;
    still_ = QPixmap(g.size * g.ratio);
    still_.setDevicePixelRatio(g.ratio);
    // The colour group is noted so paintEvent can tell when the window turns active or inactive.
    group_ = palette().currentColorGroup();
    QPainter p(&still_);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), g.size), palette().color(QPalette::Base));
    p.setFont(g.font);
    const QColor text = palette().color(QPalette::Text);

    for (std::size_t k = 0; k < traces_.size(); ++k) {  // legend
        const QPointF at = g.legend[k];
        const double mid = at.y() + g.line / 2;
        p.setPen(QPen(TraceColour(k), ScaledPen(3)));
        p.drawLine(QPointF(at.x(), mid), QPointF(at.x() + g.line, mid));
        p.setPen(text);
        p.drawText(QPointF(at.x() + g.line + g.gap, at.y() + g.ascent), traces_[k].name);
    }

    p.setPen(text);  // value axes, side by side on the left
    for (const QLineF& l : AxisLines(g)) p.drawLine(l);
    for (const Label& l : ValueLabels(g)) p.drawText(l.baseline, l.text);
    const QFontMetricsF m(g.font);
    // Titles only for the captions there are: with no axes, Measure still lays out one column.
    for (int a = 0; a < std::min<int>(static_cast<int>(axes_.size()), static_cast<int>(g.titleX.size())); ++a) {
        const QString& title = axes_[a];
        p.save();
        // Read from the bottom up, its top towards the axis's own labels.
        p.translate(g.titleX[static_cast<size_t>(a)] + g.ascent, g.plot.center().y() + m.horizontalAdvance(title) / 2);
        p.rotate(-90);
        p.drawText(QPointF(0, 0), title);
        p.restore();
    }

    p.setPen(Qt::NoPen);  // zoom arrows at both ends of the time axis
    p.setBrush(palette().color(QPalette::Highlight));
    for (bool right : {false, true}) {
        const QRectF a = ArrowRect(g, right);
        QPainterPath arrow;
        const double tip = right ? a.right() : a.left(), back = right ? a.left() : a.right();
        arrow.moveTo(tip, a.center().y());
        arrow.lineTo(back, a.top());
        arrow.lineTo(back, a.bottom());
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
}

void StripChart::DrawGrid(QPainter& p, double fromColumn, double toColumn) const {
    const Geometry& g = g_;
    const int h = g.plotDevice.height();
    p.save();
    p.setClipRect(QRectF(fromColumn, 0, toColumn - fromColumn, h));
    // The layer has no device pixel ratio, so the pen width is given in device pixels.
    p.setPen(QPen(palette().color(QPalette::Midlight), g.ratio, Qt::DotLine));
    const double base = g.right - g.plotDevice.width() - g.margin;
    // Lines just outside the strip too: their edges reach into it.
    for (double t : AxisTicks((base + fromColumn - 2) * g.secondsPerPixel, (base + toColumn + 2) * g.secondsPerPixel, g.timeStep)) {
        const double x = LayerX(g, t);
        p.drawLine(QPointF(x, 0), QPointF(x, h));
    }
    p.restore();
}

void StripChart::DrawSegment(QPainter& p, int trace, const StripSample& a, const StripSample& b) const {
    // A non-finite end leaves a gap instead of a line.
    if (!std::isfinite(a.v) || !std::isfinite(b.v)) return;
    const int axis = traces_[static_cast<size_t>(trace)].axis;
    p.setPen(QPen(TraceColour(static_cast<size_t>(trace)), g_.pen * g_.ratio, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(LayerX(g_, a.t), LayerY(g_, axis, a.v)), QPointF(LayerX(g_, b.t), LayerY(g_, axis, b.v)));
}

void StripChart::DrawLayer() {
    const Geometry& g = g_;
    // The layer is in device pixels: the plot's width plus a margin on each side.
    layer_ = QPixmap(g.plotDevice.width() + 2 * g.margin, g.plotDevice.height());
    layer_.fill(palette().color(QPalette::Base));
    QPainter p(&layer_);
    p.setRenderHint(QPainter::Antialiasing);
    DrawGrid(p, 0, layer_.width());
    // The pieces in the order the samples came, as a chart in view drew them one by one.
    const double layerLeft = (g.right - g.plotDevice.width() - g.margin) * g.secondsPerPixel;
    std::vector<std::tuple<double, int, std::size_t>> pieces;
    for (std::size_t k = 0; k < traces_.size(); ++k) {
        const TraceHistory& h = traces_[k].history;
        // Piece i joins sample i-1 to sample i, so i starts at 1; a piece whose earlier end lies
        // left of the layer is still drawn and enters at the edge.
        for (std::size_t i = std::max<std::size_t>(1, h.FirstAtOrAfter(layerLeft)); i < h.Size(); ++i)
            pieces.emplace_back(h.At(i).t, static_cast<int>(k), i);
    }
    // The tuples sort by time, then trace, then index, so where traces cross, the later sample
    // lies on top.
    std::sort(pieces.begin(), pieces.end());
    for (const auto& [t, k, i] : pieces) {
        const TraceHistory& h = traces_[static_cast<size_t>(k)].history;
        DrawSegment(p, k, h.At(i - 1), h.At(i));
    }
    // Queued pieces are already in the histories, so they were drawn here too.
    pending_.clear();
}

void StripChart::DrawPending() {
    if (pending_.empty()) return;
    QPainter p(&layer_);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Piece& piece : pending_) DrawSegment(p, piece.trace, piece.from, piece.to);
    pending_.clear();
}

void StripChart::Advance(int trace) {
    Geometry& g = g_;
    const double right = RightColumn(latest_, g.secondsPerPixel);
    // How many device columns the window's right end moved since the layer was last scrolled.
    const double step = right - g.right;
    // The clock went back, or the window moved past the whole layer.
    if (step < 0 || step >= layer_.width() - g.margin) return Invalidate();
    const Trace& t = traces_[static_cast<size_t>(trace)];
    const StripSample& last = t.history.Last();
    // The ranges follow the window's values: found from them at a refresh's first sample (the
    // samples of one refresh share its instant), widened by the others of that instant.
    Ends ends = latest_ != endsAt_ ? EndsIn(ColumnWindow(right, g.secondsPerPixel, span_)) : g.ends;
    if (latest_ == endsAt_ && std::isfinite(last.v)) {
        auto& [lo, hi] = ends[static_cast<size_t>(t.axis)];
        lo = std::min(lo, last.v);
        hi = std::max(hi, last.v);
    }
    endsAt_ = latest_;
    // Ends that moved but give the same ranges only update g.ends; new ranges change every Y, so
    // the layer is rebuilt.
    if (ends != g.ends) {
        if (!SameRanges(RangesOf(ends), g.ranges)) return Invalidate();
        g.ends = std::move(ends);
    }
    if (step > 0) {
        DrawPending();  // where the layer stands now
        const int d = static_cast<int>(step);
        // Scrolled left by the step; the freed columns at the right get the background and their
        // grid lines.
        layer_.scroll(-d, 0, layer_.rect());
        g.right = right;
        QPainter p(&layer_);
        const int w = layer_.width();
        p.fillRect(QRect(w - d, 0, d, layer_.height()), palette().color(QPalette::Base));
        DrawGrid(p, w - d, w);
        // The plot moved, and the time labels under it.
        update(g.plot.toAlignedRect().adjusted(-1, -1, 1, 1));
        update(QRectF(g.plot.left(), g.timeTop, width() - g.plot.left(), g.line + 1).toAlignedRect());
    }
    // A single sample has no segment to draw.
    if (t.history.Size() < 2) return;
    const StripSample& before = t.history.At(t.history.Size() - 2);
    // If either end is not finite, there is a gap and nothing is queued.
    if (!std::isfinite(before.v) || !std::isfinite(last.v)) return;
    // Drawn with the others of this refresh when the chart paints.
    pending_.push_back({trace, before, last});
    // After a scroll, the whole plot is already marked for repaint.
    if (step > 0) return;
    // The piece's box on the widget, with its pen's width around it.
    const double x0 = g.plotDevice.left() - g.margin, reach = g.pen * g.ratio + 2;
    const QRectF device = QRectF(QPointF(x0 + LayerX(g, before.t), g.plotDevice.top() + LayerY(g, t.axis, before.v)),
                                 QPointF(x0 + LayerX(g, last.t), g.plotDevice.top() + LayerY(g, t.axis, last.v)))
                              .normalized()
                              .adjusted(-reach, -reach, reach, reach);
    // Converted back to logical units and kept inside the plot.
    update((QRectF(device.topLeft() / g.ratio, device.size() / g.ratio) & g.plot).toAlignedRect());
}

void StripChart::paintEvent(QPaintEvent* event) {
    // Rebuild when nothing is drawn yet or when the size, pixel ratio, colour group or layer no
    // longer match what was drawn.
    if (!drawn_ || g_.size != size() || g_.ratio != devicePixelRatioF() || group_ != palette().currentColorGroup() ||
        layer_.isNull()) {
        g_ = Measure();
        DrawStill();
        DrawLayer();
        drawn_ = true;
        endsAt_ = NAN;  // the next sample finds them again
    }
    // Queued segments go onto the layer before it is copied to the screen.
    DrawPending();
    const Geometry& g = g_;
    QPainter p(this);
    // The still picture, but not under the pixels the trace layer covers whole.
    const QRect inner(QPoint(static_cast<int>(std::ceil(g.plot.left())), static_cast<int>(std::ceil(g.plot.top()))),
                      QPoint(static_cast<int>(std::floor(g.plot.right())) - 1, static_cast<int>(std::floor(g.plot.bottom())) - 1));
    PutKept(p, event->region().subtracted(inner), still_);
    // The frame's edge reaches a pixel beyond the plot.
    const QRegion plotPart = event->region() & g.plot.toAlignedRect().adjusted(-1, -1, 1, 1);
    // Rectangle by rectangle, unsmoothed: a copy through one rectangle's clip is a plain blit.
    for (const QRect& r : plotPart) {
        p.setClipRect(r);
        // The layer's margins are left out of the copy.
        p.drawPixmap(g.plot, layer_, QRectF(g.margin, 0, g.plotDevice.width(), g.plotDevice.height()));
    }
    p.setPen(palette().color(QPalette::Text));
    if (!plotPart.isEmpty()) {  // the frame, over the plot's edges
        p.setClipRegion(plotPart);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.drawRect(g.plot);
    }
    p.setClipping(false);
    // Time labels are laid out only when the paint touches their row.
    if (!event->region().intersects(QRectF(0, g.timeTop, width(), g.line + 1).toAlignedRect())) return;
    p.setFont(g.font);
    for (const Label& l : TimeLabels(g))
        if (event->region().intersects(l.box.toAlignedRect())) p.drawText(l.baseline, l.text);
}

void StripChart::changeEvent(QEvent* event) {
    // The kept pictures hold the palette's colours (its group, enabled or active, is checked as
    // the chart paints) and the font's shapes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        Invalidate();
    QWidget::changeEvent(event);
}

QList<PaintedCaption> StripChart::Captions() const {
    const Geometry g = Measure();
    QList<PaintedCaption> out;
    const QFontMetricsF m(g.font);
    const double h = m.ascent() + m.descent();
    for (std::size_t k = 0; k < traces_.size(); ++k)
        out.push_back({traces_[k].name, QRectF(g.legend[k].x() + g.line + g.gap, g.legend[k].y(), m.horizontalAdvance(traces_[k].name), h)});
    for (const Label& l : ValueLabels(g)) out.push_back({l.text, l.box});
    for (int a = 0; a < std::min<int>(static_cast<int>(axes_.size()), static_cast<int>(g.titleX.size())); ++a) {
        const double w = m.horizontalAdvance(axes_[a]);
        // A title's box is turned on its side: one line wide and as tall as the title is long.
        out.push_back({axes_[a], QRectF(g.titleX[static_cast<size_t>(a)], g.plot.center().y() - w / 2, h, w)});
    }
    for (const Label& l : TimeLabels(g)) out.push_back({l.text, l.box});
    return out;
}

QList<QLineF> StripChart::Lines() const {
    const Geometry g = Measure();
    QList<QLineF> out;
    for (const QLineF& l : AxisLines(g)) out.push_back(l);
    const QRectF p = g.plot;
    out << QLineF(p.topLeft(), p.topRight()) << QLineF(p.topRight(), p.bottomRight())
        << QLineF(p.bottomRight(), p.bottomLeft()) << QLineF(p.bottomLeft(), p.topLeft());
    for (const QPointF& at : g.legend) out.push_back(QLineF(at.x(), at.y() + g.line / 2, at.x() + g.line, at.y() + g.line / 2));
    for (bool right : {false, true}) {
        const QRectF a = ArrowRect(g, right);
        out << QLineF(a.topLeft(), a.topRight()) << QLineF(a.topRight(), a.bottomRight())
            << QLineF(a.bottomRight(), a.bottomLeft()) << QLineF(a.bottomLeft(), a.topLeft());
    }
    return out;
}

void StripChart::mousePressEvent(QMouseEvent* e) {
    // A resize since the last paint leaves the kept geometry behind.
    const Geometry g = drawn_ && g_.size == size() ? g_ : Measure();
    const double slack = ScaledPixels(4);
    auto near = [&](bool right) { return ArrowRect(g, right).adjusted(-slack, -slack, slack, slack).contains(e->position()); };
    // -1 for the left arrow, 1 for the right, 0 for neither; the hit boxes are 4 scaled pixels
    // larger than the arrows.
    dragArrow_ = near(false) ? -1 : near(true) ? 1 : 0;
    dragStartX_ = e->position().x();
    dragStartSpan_ = span_;
    // Only a press away from the arrows goes on to the base class.
    if (!dragArrow_) QWidget::mousePressEvent(e);
}

void StripChart::mouseMoveEvent(QMouseEvent* e) {
    if (!dragArrow_) return QWidget::mouseMoveEvent(e);
    // Moving the left arrow right, or the right arrow left, goes towards the centre.
    const double towardsCentre = (e->position().x() - dragStartX_) * -dragArrow_;
    const double plotWidth = (drawn_ ? g_ : Measure()).plot.width();
    // The span always starts from its value at the press, so it depends only on how far the mouse
    // is from where it started. Example: dragging the right arrow 30 px left gives towardsCentre
    // 30.
    span_ = ZoomSpan(dragStartSpan_, towardsCentre, plotWidth);
    Invalidate();
}

void StripChart::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragArrow_) return QWidget::mouseReleaseEvent(e);
    // The release position is applied once more before the drag ends.
    mouseMoveEvent(e);
    dragArrow_ = 0;
}
