/*
 * Implements the chart maths declared in the header, with no widget state. TraceHistory keeps a
 * bounded deque in append order and searches it by time; RunningClock folds midnight wraps of the
 * timer into a rising clock. AutoRange gives each axis a range and step; ValueTickStep can only
 * make that step coarser, and AxisTicks lists its multiples. RightColumn and ColumnWindow go
 * together: the window's right edge is rounded up to a whole column, so the picture scrolls by
 * whole pixels.
 */
#include "pages/widgets/strip_chart_math.h"

#include "pages/widgets/gauge_math.h"

#include <algorithm>
#include <cmath>

// The constructor makes the capacity at least 1, so Last() is valid after any Append; samples are
// not sorted here, so FirstAtOrAfter needs callers to append in rising time.
void TraceHistory::Append(double t, double v) {
    samples_.push_back({t, v});
    while (samples_.size() > capacity_) samples_.pop_front();
}

std::size_t TraceHistory::FirstAtOrAfter(double t) const {
    // Binary search: it needs the samples ordered by t, so that s.t < t holds for a prefix only.
    // For times 1, 2, 3 and t = 2 it returns 1.
    const auto at = std::partition_point(samples_.begin(), samples_.end(), [t](const StripSample& s) { return s.t < t; });
    return static_cast<std::size_t>(at - samples_.begin());
}

// The first reading passes as is. A later reading more than 43200 below the last running value
// adds 86400 to the offset: last 86399, reading 1 gives 86401. Smaller steps back pass through
// unchanged.
double RunningClock::Next(double s) {
    if (!started_) {
        started_ = true;
    } else if (s + offset_ < last_ - 43200) {
        offset_ += 86400;  // the timer passed midnight
    }
    last_ = s + offset_;
    return last_;
}

// Non-finite values are skipped. Example with a step of 2 for data 0.3 to 9.7: lo 0, hi 10, room
// about 0.4; 0.3 - 0 < 0.4 moves lo to -2, and 10 - 9.7 < 0.4 moves hi to 12.
ValueRange AutoRange(const std::vector<double>& values, int maxIntervals) {
    bool any = false;
    double lo = 0, hi = 0;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        if (!any) lo = hi = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        any = true;
    }
    if (!any) return {0, 1, 0.25};
    const double dataLo = lo, dataHi = hi;
    // Flat data, for instance all 200: half is max(0.5, 2) = 2, giving 198 to 202 before rounding
    // to the step.
    if (hi - lo < 1e-12 * std::max(1.0, std::fabs(hi))) {
        const double half = std::max(0.5, 0.01 * std::max(std::fabs(lo), std::fabs(hi)));
        lo -= half;
        hi += half;
    }
    // A span that overflows is returned with step 0, meaning not known.
    if (!std::isfinite(hi - lo)) return {lo, hi};
    const double step = NiceStep(hi - lo, maxIntervals);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    // Just under the margin, so that rounding noise does not decide an exact fit.
    const double room = kRangeMargin * (hi - lo) * (1 - 1e-9);
    if (dataLo - lo < room) lo -= step;
    if (hi - dataHi < room) hi += step;
    return {lo, hi, step};
}

double RightColumn(double latest, double secondsPerPixel) {
    if (!(secondsPerPixel > 0) || !std::isfinite(latest / secondsPerPixel)) return 0;
    return std::ceil(latest / secondsPerPixel);
}

// Column 21 at 0.5 s per pixel with a 60 s span gives the window -49.5 to 10.5.
TimeWindow ColumnWindow(double rightColumn, double secondsPerPixel, double span) {
    const double right = rightColumn * secondsPerPixel;
    return {right - span, right};
}

// Example: height 90 with 15-pixel lines fits 4 labels; a range of 12 with step 2 has 6 intervals,
// more than 4, so the step becomes NiceStep(12, 4).
double ValueTickStep(ValueRange r, double height, double lineHeight) {
    const double range = r.hi - r.lo;
    double step = r.step > 0 ? r.step : NiceStep(range, 5);
    // Labels at least one and a half lines apart.
    const double fit = lineHeight > 0 ? height / (1.5 * lineHeight) : 1000;
    const int room = static_cast<int>(std::clamp(std::isfinite(fit) ? fit : 1.0, 1.0, 1000.0));
    if (range / step > room) step = NiceStep(range, room);
    return step;
}

// Width 600 with 50-pixel labels fits 8, clamped to 6 intervals.
double TimeTickStep(double span, double width, double labelWidth) {
    // Six intervals at most, each wide enough for a label and half as much again between them.
    const double fit = labelWidth > 0 ? width / (1.5 * labelWidth) : 6;
    const int room = static_cast<int>(std::clamp(std::isfinite(fit) ? fit : 1.0, 1.0, 6.0));
    return NiceStep(span, room);
}

// An empty, inverted or infinite range puts every value at mid-height. In the range 0 to 10, with
// top 0 and height 100, v = 2.5 lies at 75.
double ValueToY(double v, ValueRange r, double top, double height) {
    const double range = r.hi - r.lo;
    if (!(range > 0) || !std::isfinite(range)) return top + height / 2;
    return top + (r.hi - v) / range * height;
}

// Empty for a non-positive step, an inverted or infinite range or over 1000 intervals. eps keeps a
// tick at an end that is a rounding error off a multiple; values within eps of zero become exactly
// 0. lo -2, hi 12, step 2 gives -2, 0, ..., 12.
std::vector<double> AxisTicks(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !(hi >= lo) || !std::isfinite(hi - lo) || (hi - lo) / step > 1000) return ticks;
    // Tick numbers must fit the integer that counts them.
    constexpr double kMaxTick = 1e15;
    if (std::fabs(lo / step) > kMaxTick || std::fabs(hi / step) > kMaxTick) return ticks;
    const double eps = step * 1e-6;
    const long long first = static_cast<long long>(std::ceil((lo - eps) / step));
    const long long last = static_cast<long long>(std::floor((hi + eps) / step));
    for (long long n = first; n <= last; ++n) ticks.push_back(std::fabs(n * step) < eps ? 0.0 : n * step);
    return ticks;
}

// Wraps any time into one day: -1 becomes 86399, "23 59 59"; 3725.9 gives "01 02 05".
QString TimeAxisLabel(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    long long s = static_cast<long long>(std::floor(seconds));
    s %= 86400;
    if (s < 0) s += 86400;
    return QStringLiteral("%1 %2 %3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg(s / 60 % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

// An invalid span becomes kMinSpan; an invalid width or dx leaves the span only clamped.
double ZoomSpan(double span, double dxTowardsCentre, double width) {
    if (!(span > 0) || !std::isfinite(span)) span = kMinSpan;
    if (!(width > 0) || !std::isfinite(dxTowardsCentre)) return std::clamp(span, kMinSpan, kMaxSpan);
    // Dragging half the plot's width towards the centre halves the span; away doubles it.
    const double factor = std::pow(2.0, -2 * dxTowardsCentre / width);
    return std::clamp(span * factor, kMinSpan, kMaxSpan);
}
