/*
 * Tests the gauge's geometry functions and the Gauge and Lamp widgets. The math cases fix how a
 * value maps to a needle angle over a 270-degree sweep, how a point on the dial maps back to a
 * value or to a grabbed slider, and which tick steps a scale gets. The widget cases count paints
 * with a PaintCounter and compare the shown pixels against a whole repaint or a freshly made
 * gauge, so any partial repaint must leave exactly what a full one draws. Mouse input is sent
 * straight to the widget with sendEvent.
 */
#include "fixture.h"

#include "pages/widgets/gauge.h"
#include "pages/widgets/gauge_math.h"
#include "pages/widgets/lamp.h"
#include "paint_counter.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <functional>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The sweep runs from -135 to 135 degrees, so angle = -135 + 270 * (value - min) / (max - min).
// For example, 50 on 0..150 gives -135 + 90 = -45, and 0.25 on 0..1 gives -67.5. NaN rests at the
// low end. A scale with no width, such as {5, 5}, puts every value at -135.
TEST(GaugeMath, NeedleAngleSweepsTwoHundredSeventyDegreesAndRestsAtTheEndsOutsideTheScale) {
    const struct {
        GaugeScale scale;
        double value, angle;
    } cases[] = {
        {{0, 150}, 0, -135},    {{0, 150}, 75, 0},      {{0, 150}, 150, 135},  {{0, 150}, 50, -45},
        {{0, 150}, -10, -135},  {{0, 150}, 1e30, 135},  {{0, 150}, kInf, 135}, {{0, 150}, -kInf, -135},
        {{0, 150}, kNaN, -135}, {{-128, 127}, -0.5, 0}, {{0, 1}, 0.25, -67.5}, {{5, 5}, 5, -135},
        {{5, 5}, 9, -135},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValueToAngle(c.value, c.scale), c.angle) << c.value;
    // This is the inverse mapping. 0 degrees is the middle of the scale, and angles past either
    // end of the sweep clamp to that end.
    EXPECT_DOUBLE_EQ(AngleToValue(0, {0, 15}), 7.5);
    EXPECT_DOUBLE_EQ(AngleToValue(200, {0, 15}), 15);
    EXPECT_DOUBLE_EQ(AngleToValue(-200, {0, 15}), 0);
    EXPECT_NEAR(AngleToValue(ValueToAngle(12.3, {-128, 127}), {-128, 127}), 12.3, 1e-9);
}

// Offsets are in screen axes, with y pointing down, so (0, -80) is straight up at 0 degrees, the
// middle value. (80, 0) is 90 degrees on, or 90 / 270 of the range, which is 100 / 2.7 per 90
// degrees. Points in the gap below the centre go to the end on their own side. The centre itself
// gives the low end.
TEST(GaugeMath, ValueUnderAPointFollowsTheRimAndTheGapBelowGoesToTheNearerEnd) {
    const GaugeScale scale{0, 100};
    EXPECT_DOUBLE_EQ(ValueAtOffset(0, -80, scale), 50);           // straight up
    EXPECT_DOUBLE_EQ(ValueAtOffset(80, 0, scale), 50 + 90 / 2.7);  // right: 90 degrees on
    EXPECT_DOUBLE_EQ(ValueAtOffset(-80, 0, scale), 50 - 90 / 2.7);
    EXPECT_DOUBLE_EQ(ValueAtOffset(10, 80, scale), 100);
    EXPECT_DOUBLE_EQ(ValueAtOffset(-10, 80, scale), 0);
    EXPECT_DOUBLE_EQ(ValueAtOffset(0, 0, scale), 0);
}

// Every expected step is 1, 2 or 5 times a power of ten, and at most five such steps fit the
// range. For example, 255 gives 100. A range of zero gives a step of 1.
TEST(GaugeMath, ScaleTicksFallOnNiceStepsWithoutDrift) {
    const struct {
        double range;
        double step;
    } steps[] = {{150, 50}, {1, 0.2}, {50, 10}, {15, 5}, {3, 1}, {60, 20}, {255, 100}, {100, 20}, {7, 2}, {0, 1}};
    for (const auto& c : steps) EXPECT_DOUBLE_EQ(NiceStep(c.range, 5), c.step) << c.range;

    // On 0..1 the major step is 0.2, and each major step has five minor steps, so there are 25
    // intervals and 26 ticks running from -135 to 135 degrees.
    const std::vector<ScaleTick> ticks = ScaleTicks({0, 1});
    ASSERT_EQ(ticks.size(), 26u);
    EXPECT_EQ(ticks.front().value, 0);
    EXPECT_DOUBLE_EQ(ticks.front().angle, -135);
    EXPECT_DOUBLE_EQ(ticks.back().angle, 135);
    std::vector<double> majors;
    for (const ScaleTick& t : ticks)
        if (t.major) majors.push_back(t.value);
    const std::vector<double> expected{0, 0.2, 0.4, 0.6, 0.8, 1};
    ASSERT_EQ(majors.size(), expected.size());
    // The tolerance checks that values such as 0.6 are not thrown off by rounding that builds up
    // from step to step.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(majors[i], expected[i], 1e-12);

    std::vector<double> temperature;
    for (const ScaleTick& t : ScaleTicks({-128, 127}))
        if (t.major) temperature.push_back(t.value);
    // Range 255 gives step 100, and only the multiples that lie inside -128..127 are majors. A
    // flat or infinite scale gets no ticks.
    EXPECT_EQ(temperature, (std::vector<double>{-100, 0, 100}));
    EXPECT_TRUE(ScaleTicks({5, 5}).empty());
    EXPECT_TRUE(ScaleTicks({0, kInf}).empty());
}

TEST(GaugeMath, APressGrabsTheNearerSliderOnlyOnTheRim) {
    // On 0..100, 15 is -94.5 degrees and 65 is 40.5 degrees. The helper places a point at an angle
    // and radius with 0 degrees straight up, and radius 88 lies on the rim.
    const double a2 = ValueToAngle(15, {0, 100}), a3 = ValueToAngle(65, {0, 100});
    auto at = [](double angle, double r) {
        const double rad = angle * M_PI / 180;
        return std::pair{std::sin(rad) * r, -std::cos(rad) * r};
    };
    auto [x2, y2] = at(a2, 88);
    EXPECT_EQ(SliderAt(x2, y2, a2, a3), 2);
    auto [x3, y3] = at(a3 + 5, 88);
    EXPECT_EQ(SliderAt(x3, y3, a2, a3), 3);
    auto [xi, yi] = at(a2, 30);  // inside the face
    EXPECT_EQ(SliderAt(xi, yi, a2, a3), 0);
    auto [xf, yf] = at(a2 + 40, 88);  // on the rim, far from both
    EXPECT_EQ(SliderAt(xf, yf, a2, a3), 0);
    auto [xs, ys] = at(0, 88);  // both sliders at the same place: slider 2 first
    // When both sliders sit at the same angle, slider 2 wins the tie.
    EXPECT_EQ(SliderAt(xs, ys, 0, 0), 2);
}

class GaugeWidgetTest : public RunFixture {};

TEST_F(GaugeWidgetTest, OnlyAChangedPartRepaintsItsOwnAreaAndTheResultIsAWholeRepaint) {
    Gauge g(0);
    g.SetScale({0, 150});
    g.SetSliderValue(2, 20);
    g.SetSliderValue(3, 130);
    g.SetNeedle(75);
    g.SetCaption(QStringLiteral(" 75V"));
    g.resize(120, g.heightForWidth(120));
    g.show();
    // Watching starts only after the first full paint, so only later repaints are counted.
    PaintNow();
    PaintCounter paints;
    paints.Watch(&g);

    // The values it shows already, and needles that stay at an end of the scale.
    g.SetScale({0, 150});
    g.SetNeedle(75);
    g.SetCaption(QStringLiteral(" 75V"));
    g.SetSliderValue(2, 20);
    g.SetSliderValue(3, 130);
    g.SetSliderValue(5, 1);
    PaintNow();
    EXPECT_TRUE(paints.count.isEmpty());
    // 200 is past the top of 0..150, so the needle moves to the end and repaints once. After that,
    // values further out leave it drawn in the same place, so they must paint nothing, although
    // the raw value is still stored.
    g.SetNeedle(200);
    PaintNow();
    paints.Clear();
    for (float past : {300.0f, 1e30f, std::numeric_limits<float>::infinity()}) g.SetNeedle(past);
    PaintNow();
    EXPECT_TRUE(paints.count.isEmpty());
    EXPECT_EQ(g.Needle(), std::numeric_limits<float>::infinity());  // stored all the same

    // At width 120 the dial is the top 120-pixel square and the caption is drawn below it. A
    // slider change may repaint anywhere in the widget.
    const QRect dial(0, 0, 120, 120);
    const QRect below(0, 120, 120, g.height() - 120);
    const struct {
        const char* what;
        std::function<void()> change;
        QRect within;
    } changes[] = {
        {"needle", [&] { g.SetNeedle(30); }, dial},
        {"needle back", [&] { g.SetNeedle(31); }, dial},
        {"caption", [&] { g.SetCaption(QStringLiteral(" 31V")); }, below},
        {"slider", [&] { g.SetSliderValue(2, 45); }, g.rect()},
        {"negative caption", [&] { g.SetCaption(QStringLiteral("-1.5V")); }, below},
        {"a caption shown before", [&] { g.SetCaption(QStringLiteral(" 31V")); }, below},
    };
    // Each change must paint exactly once, stay inside its own area, cover less than a third of
    // the widget, and leave pixels equal to a whole repaint.
    for (const auto& c : changes) {
        paints.Clear();
        c.change();
        PaintNow();
        ASSERT_EQ(paints.count.value(&g), 1) << c.what;
        const QRegion area = paints.areas.value(&g);
        EXPECT_TRUE(c.within.contains(area.boundingRect())) << c.what;
        EXPECT_LT(Area(area), g.width() * g.height() / 3) << c.what;
        EXPECT_EQ(Shown(g), Whole(g)) << c.what;
    }

    // With a new font a caption shown before is laid out in it: the gauge shows what a gauge made
    // with that font draws.
    QFont larger = g.font();
    // Both captions were shown under the old font. Any text laid out earlier must therefore be
    // laid out again in the new font to match a gauge built with it.
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    g.setFont(larger);
    g.SetCaption(QStringLiteral("-1.5V"));
    g.SetCaption(QStringLiteral(" 31V"));
    PaintNow();
    Gauge fresh(0);
    fresh.setFont(larger);
    fresh.SetScale({0, 150});
    fresh.SetSliderValue(2, 45);
    fresh.SetSliderValue(3, 130);
    fresh.SetNeedle(31);
    fresh.SetCaption(QStringLiteral(" 31V"));
    fresh.resize(g.size());
    EXPECT_EQ(Whole(fresh), Shown(g));
}

// The gauge shows what lies under it through a kept picture: after each change to what its
// ancestors paint there, it shows what a gauge made afresh in its place shows, and a needle that
// moves afterwards repaints the gauge alone (nothing under it is drawn again).
TEST_F(GaugeWidgetTest, WhatLiesUnderTheGaugeFollowsEveryChangeOfItsAncestors) {
    // The style is held here so it outlives the box that is given it.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    QWidget window, other;
    // The inactive colours differ from the active ones, so a change of activation visibly changes
    // what lies under the gauge.
    QPalette colours = window.palette();  // an inactive window looks different
    colours.setColor(QPalette::Inactive, QPalette::Window, QColor(200, 220, 250));
    colours.setColor(QPalette::Inactive, QPalette::Base, QColor(250, 250, 200));
    window.setPalette(colours);
    window.resize(280, 340);
    auto* box = new QGroupBox(QStringLiteral("In"), &window);
    box->setGeometry(10, 10, 260, 320);
    auto make = [&] {
        auto* g = new Gauge(0, box);
        g->SetScale({0, 150});
        g->SetNeedle(40);
        g->SetCaption(QStringLiteral(" 40V"));
        // Placing the gauge at the box's corner overlaps the title and frame, so every change to
        // the box shows under the gauge.
        g->setGeometry(0, 0, 150, g->heightForWidth(150));  // over the box's title and frame
        g->show();
        return g;
    };
    Gauge* g = make();
    window.show();
    // A second window lets activation move away and back.
    other.show();
    window.activateWindow();
    PaintNow();
    ASSERT_TRUE(window.isActiveWindow());
    PaintCounter paints;
    for (QWidget* w : {&window, static_cast<QWidget*>(box), static_cast<QWidget*>(g)}) paints.Watch(w);

    QPalette yellow = box->palette();
    yellow.setColor(QPalette::Window, QColor(250, 240, 150));
    yellow.setColor(QPalette::WindowText, QColor(160, 0, 0));
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"title", [&] { box->setTitle(QStringLiteral("Input voltage")); }},
        {"checkable", [&] { box->setCheckable(true); }},
        {"unchecked", [&] { box->setChecked(false); }},
        {"checked", [&] { box->setChecked(true); }},
        {"disabled", [&] { box->setEnabled(false); }},
        {"enabled", [&] { box->setEnabled(true); }},
        {"box's palette", [&] {
             box->setPalette(yellow);
             box->setAutoFillBackground(true);
         }},
        {"box's style", [&] { box->setStyle(windows.get()); }},
        {"inactive", [&] { other.activateWindow(); }},
        {"active", [&] { window.activateWindow(); }},
        {"window's palette", [&] { window.setPalette(QPalette(QColor(90, 90, 110))); }},
        {"moved", [&] { box->move(20, 0); }},
    };
    // The needle alternates between 40 and 90, so each set is a real change. Only the gauge may
    // repaint for it, which shows it reuses its kept picture of what lies underneath.
    float needle = 40;
    for (const auto& c : changes) {
        c.change();
        PaintNow();
        paints.Clear();
        g->SetNeedle(needle = needle == 40 ? 90 : 40);
        PaintNow();
        EXPECT_EQ(paints.Painted(), QStringList{QStringLiteral("Gauge")}) << c.what;

        const QRect at(g->mapTo(&window, QPoint(0, 0)), g->size());
        const QImage shown = Shown(window).copy(at);
        // A fresh gauge in the same place, raised above the old one, must draw the same pixels. It
        // is deleted and the window repainted before the next change.
        Gauge* fresh = make();
        fresh->SetNeedle(needle);
        fresh->raise();
        PaintNow();
        EXPECT_EQ(Shown(window).copy(at), shown) << c.what;
        delete fresh;
        PaintNow();
    }
}

TEST_F(GaugeWidgetTest, DraggingASliderAlongTheRimMovesItAndRaisesTheEventWithTheGaugeIndex) {
    // The 12 given at construction is the index that SliderChange carries.
    Gauge g(12);
    g.SetScale({0, 100});
    g.SetSliderValue(2, 15);
    g.SetSliderValue(3, 65);
    g.resize(100, 220);
    std::vector<int> spy;  // the indices the slider event carried
    QObject::connect(&g, &Gauge::SliderChange, [&spy](int k) { spy.push_back(k); });
    // The dial is the top square of the widget: 100 pixels for 200 logical units.
    auto point = [&](double value, double r) {
        const double rad = ValueToAngle(value, g.Scale()) * M_PI / 180;
        return QPointF(50 + std::sin(rad) * r / 2, 50 - std::cos(rad) * r / 2);
    };
    auto send = [&](QEvent::Type type, QPointF p) {
        QMouseEvent e(type, p, g.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&g, &e);
    };
    // The press lands on slider 2 at value 15. The move and the release carry it to 50 and raise
    // at least two events, each carrying 12.
    send(QEvent::MouseButtonPress, point(15, 88));
    send(QEvent::MouseMove, point(30, 88));
    send(QEvent::MouseButtonRelease, point(50, 88));
    EXPECT_NEAR(g.SliderValue(2), 50, 1e-9);
    EXPECT_EQ(g.SliderValue(3), 65);
    ASSERT_GE(spy.size(), 2u);
    EXPECT_EQ(spy, std::vector<int>(spy.size(), 12));

    // A press on the face grabs nothing.
    spy.clear();
    // The centre of the dial is face, not rim, so the following move must not change any slider.
    send(QEvent::MouseButtonPress, QPointF(50, 50));
    send(QEvent::MouseMove, point(90, 88));
    send(QEvent::MouseButtonRelease, point(90, 88));
    EXPECT_TRUE(spy.empty());
    EXPECT_NEAR(g.SliderValue(2), 50, 1e-9);

    // Setting a slider from code raises no event; unknown slider numbers are ignored.
    g.SetSliderValue(3, 70);
    // Slider 4 does not exist, so setting it is ignored and it reads 0.
    g.SetSliderValue(4, 1);
    EXPECT_TRUE(spy.empty());
    EXPECT_EQ(g.SliderValue(4), 0);
}

TEST_F(GaugeWidgetTest, PaintsAnyReadingAndLampsShowTheirState) {
    Gauge g(0);
    g.SetScale({0, 150});
    g.resize(60, 190);
    // Extreme, infinite and NaN readings must still produce a picture.
    for (float v : {0.0f, 75.0f, -1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        g.SetNeedle(v);
        g.SetCaption(QStringLiteral(" 75V"));
        EXPECT_FALSE(g.grab().isNull());
    }
    // A flat scale on a one-pixel widget must also paint.
    Gauge flat(1);
    flat.SetScale({3, 3});
    flat.resize(1, 1);
    EXPECT_FALSE(flat.grab().isNull());

    Lamp lamp;
    EXPECT_EQ(lamp.State(), 0);
    const QRgb green = lamp.grab().toImage().pixel(16, 8);
    // Any nonzero state reads back as 1. The sampled pixel turns from mostly green to mostly red.
    lamp.SetState(5);
    EXPECT_EQ(lamp.State(), 1);
    const QRgb red = lamp.grab().toImage().pixel(16, 8);
    EXPECT_GT(qGreen(green), qRed(green));
    EXPECT_GT(qRed(red), qGreen(red));
}

}  // namespace
