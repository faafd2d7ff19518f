// The filter page's Bode canvas offscreen, at 9, 11 and 14 pt: the curves lie where the model
// puts them, break where a point is not finite and are cut at the picture, so that far or
// undefined values draw at once and leave the rest of the plot whole; what the screen shows after
// drags and after every change of what the curves show is, to the pixel, what a repaint from
// scratch draws; a drag step repaints only part of the picture, and a move that changes nothing
// repaints nothing; a double click is one click.
#include "filter_chip.h"
#include "filter_page_support.h"
#include "fixture.h"

#include "core/twips.h"
#include "filter/bode_canvas.h"
#include "filter/filter_registry.h"
#include "filter/frmDigFilter.h"
#include "registers/session.h"
#include "shell/frmMain.h"
#include "shell/layout_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Records the regions the canvas is asked to paint.
class PaintLog : public QObject {
public:
    std::vector<QRegion> Regions;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) Regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

// At the design font and at larger desktop fonts, where the layout scale is not 1.
class BodeCanvasTest : public FilterPageAtFont {
protected:
    void SetUp() override {
        FilterPageAtFont::SetUp();
        UseBoardWithChips({0x48});
        SetLoopModelDefaults();
        auto& r = board.Regs(0x48);
        PutFilterChip(r);
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        for (const char* name :
             {"chkLCFilter", "chkLCFilterPhase", "chkFullLoop", "chkFullLoopPhase", "chkFB", "chkFBPhase", "chkShowLabels"})
            Child<QCheckBox>(name)->click();
        ASSERT_EQ(page->logic.Curves.size(), 7u);
        ASSERT_TRUE(page->logic.CaptionsVisible);
        Settle();
    }
    static void Settle() { QApplication::processEvents(); }

    void Mouse(QEvent::Type type, QPointF twips) { MouseAtTwips(canvas, type, twips); }
    void Click(QPointF twips) {
        Mouse(QEvent::MouseButtonPress, twips);
        Mouse(QEvent::MouseButtonRelease, twips);
    }
    // Moves one step and lets the canvas paint it, as the event loop would.
    void MoveTo(QPointF twips) {
        Mouse(QEvent::MouseMove, twips);
        Settle();
    }

    // The canvas as it stands in the window's backing store: the result of every partial paint.
    QImage OnScreen() {
        const QPoint at = canvas->mapTo(main, QPoint(0, 0));
        return main->screen()->grabWindow(main->winId(), at.x(), at.y(), canvas->width(), canvas->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same state painted from scratch, the kept picture thrown away.
    QImage FromScratch() {
        canvas->InvalidateCache();
        QImage img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Settle();
        return img;
    }
    static int DifferingPixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return a.width() * a.height() + 1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    void ExpectScreenAsFromScratch(const char* when) {
        const QImage screen = OnScreen();
        ASSERT_FALSE(screen.isNull()) << when;
        const QImage fresh = FromScratch();
        EXPECT_EQ(DifferingPixels(screen, fresh), 0) << when;
    }

    QPointF PoleCentre() const {
        const MarkerShape& s = page->logic.Plot.Markers.shpPole;
        return {s.CentreX(), s.CentreY()};
    }
    QPointF ZeroCentre() const {
        const MarkerShape& s = page->logic.Plot.Markers.shpZero;
        return {s.CentreX(), s.CentreY()};
    }

    // Whether a pixel is the colour blended over white at half coverage or more, as antialiasing
    // leaves it (not, say, a grey line over it).
    static bool Inked(QColor pixel, QColor color) {
        const double p[3] = {pixel.redF() - 1, pixel.greenF() - 1, pixel.blueF() - 1};
        const double c[3] = {color.redF() - 1, color.greenF() - 1, color.blueF() - 1};
        const double cover = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        const double off = std::hypot(p[0] - cover * c[0], p[1] - cover * c[1], p[2] - cover * c[2]);
        return cover >= 0.5 && off < 0.1;
    }
    // The share of a curve's points well inside the picture that have its colour within a pixel.
    static double ShareInked(const QImage& img, const BodeCurve& c) {
        int inside = 0, inked = 0;
        for (const PlotPoint& pt : c.Points) {
            const QPointF at = PixelsFromTwips(QPointF(pt.X, pt.Y)) * img.devicePixelRatio();
            const QRect around(qFloor(at.x()) - 1, qFloor(at.y()) - 1, 3, 3);
            if (!img.rect().adjusted(4, 4, -4, -4).contains(around)) continue;
            ++inside;
            bool found = false;
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    found = found || Inked(img.pixelColor(x, y), QColor(QRgb(c.Color)));
            inked += found;
        }
        return inside == 0 ? 0 : double(inked) / inside;
    }

};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CutPolyline, BreaksAtPointsNotFiniteAndCutsAtTheBox) {
    const QRectF box(0, 0, 100, 50);
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        std::vector<std::vector<QPointF>> pieces;
    };
    const std::vector<Case> cases = {
        {"inside", {{10, 10}, {50, 20}, {90, 30}}, {{{10, 10}, {50, 20}, {90, 30}}}},
        {"a NaN breaks it", {{10, 10}, {20, 10}, {kNaN, 5}, {30, 10}, {40, kNaN}, {50, 10}, {60, 10}},
         {{{10, 10}, {20, 10}}, {{30, 10}}, {{50, 10}, {60, 10}}}},
        {"infinities break it", {{kInf, 0}, {10, 10}, {20, 20}, {-kInf, 2}, {40, 40}, {50, 40}, {1, kInf}},
         {{{10, 10}, {20, 20}}, {{40, 40}, {50, 40}}}},
        {"out and back", {{10, 25}, {200, 25}, {50, 40}}, {{{10, 25}, {100, 25}}, {{100, 35}, {50, 40}}}},
        {"across from afar", {{-1e308, 25}, {1e308, 25}}, {{{0, 25}, {100, 25}}}},
        {"a spike to the end of double", {{10, 40}, {20, -1.7e308}, {30, 40}},
         {{{10, 40}, {10, 0}}, {{30, 0}, {30, 40}}}},
        {"outside only", {{-10, -10}, {-20, 60}, {-1e308, 1e308}, {1e308, 1e308}, {500, 500}}, {}},
        {"one point outside", {{500, 500}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPolygonF> got = CutPolyline(c.points, box);
        ASSERT_EQ(got.size(), qsizetype(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            ASSERT_EQ(got[i].size(), qsizetype(c.pieces[i].size())) << "piece " << i;
            for (size_t k = 0; k < c.pieces[i].size(); ++k) {
                EXPECT_NEAR(got[i][k].x(), c.pieces[i][k].x(), 1e-9) << "piece " << i << " point " << k;
                EXPECT_NEAR(got[i][k].y(), c.pieces[i][k].y(), 1e-9) << "piece " << i << " point " << k;
            }
        }
    }
}

TEST_P(BodeCanvasTest, CurvesAreDrawnWhereTheModelSays) {
    // One curve at a time, so none hides under another; the markers and captions may cover a few points.
    const std::vector<BodeCurve> all = page->logic.Curves;
    for (const BodeCurve& c : all) {
        page->logic.Curves = {c};
        EXPECT_GT(ShareInked(FromScratch(), c), 0.95) << "curve " << int(c.Kind);
    }
}

TEST_P(BodeCanvasTest, APointNotFiniteBreaksACurveAndFarPointsDrawAtOnceLeavingTheRestWhole) {
    const double w = canvas->width(), h = canvas->height();
    // Pixels whose twips are near the end of single precision, where the curves' points are kept.
    const double kFar = std::numeric_limits<float>::max() / kBaseTwipsPerPixel;
    auto curve = [](uint32_t color, const std::vector<QPointF>& pixels) {
        BodeCurve c{CurveKind::FullLoopGain, color, {}};
        for (const QPointF& at : pixels)
            c.Points.push_back({static_cast<float>(PixelsToTwips(at.x())), static_cast<float>(PixelsToTwips(at.y()))});
        return c;
    };
    auto shown = [&](std::vector<BodeCurve> curves) {
        page->logic.Curves = std::move(curves);
        canvas->Refresh();
        Settle();
        EXPECT_TRUE(canvas->CacheIsCurrent());
        return FromScratch();
    };
    const QImage bare = shown({});

    // Nothing of these points is on the plot: it stays as it was.
    EXPECT_EQ(shown({curve(0xFF0000, {{-kFar, -kFar}, {kFar, -kFar}, {kInf, 0}, {kNaN, kNaN}, {-kFar, kFar}, {10, kInf},
                                      {kFar, kFar}, {w / 2, -kInf}})}),
              bare);

    // A row with a point that is not a number in its middle; a row from afar to afar; a spike
    // from a point on the plot to the edge of single precision and back.
    const double y1 = std::round(h * 0.3), y2 = std::round(h * 0.6), y3 = std::round(h * 0.8);
    std::vector<QPointF> row;
    for (int k = 0; k <= 20; ++k) row.emplace_back(std::round(w * (0.1 + 0.04 * k)), y1);
    const std::vector<QPointF> kept = row;
    row[10].setX(kNaN);
    row[12].setY(kNaN);  // row[11] stands alone: a dot
    const double x1 = std::round(w * 0.2), x2 = std::round(w * 0.3);
    const QImage drawn = shown({curve(0xFF0000, row), curve(0x00A000, {{-kFar, y2}, {kFar, y2}}),
                                curve(0x0000FF, {{x1, y3}, {w / 4, -kFar}, {x2, y3}})});
    const qreal ratio = drawn.devicePixelRatio();
    auto color = [&](double x, double y) { return drawn.pixelColor(QPointF(x, y).toPoint() * ratio); };
    const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255);
    for (double x : {kept[1].x(), kept[9].x() - 2, kept[11].x(), kept[13].x() + 2, kept[19].x()})
        EXPECT_EQ(color(x, y1), red) << x;
    for (double x : {kept[10].x(), kept[12].x(), kept[9].x() + ScaledPen(kCurvePenWidth) + 2})
        EXPECT_NE(color(x, y1), red) << x;  // the gaps
    for (double x : {1.0, w / 2 + 3, w - 2}) EXPECT_EQ(color(x, y2), green) << x;
    // The spike's two sides, each two columns wide; a grid line may lie over one of them.
    for (double x : {x1, x2}) EXPECT_TRUE(color(x - 1, y3 - h * 0.4) == blue || color(x, y3 - h * 0.4) == blue) << x;

    // Every other pixel is as it was.
    const double pen = ScaledPen(kCurvePenWidth) + 2;
    const QRectF drawnAt[] = {QRectF(QPointF(row[0].x(), y1), QPointF(row[20].x(), y1)),
                              QRectF(QPointF(0, y2), QPointF(w, y2)), QRectF(QPointF(x1, 0), QPointF(x1, y3)),
                              QRectF(QPointF(x2, 0), QPointF(x2, y3))};
    int strays = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == bare.pixel(x, y)) continue;
            const QPointF at = QPointF(x + 0.5, y + 0.5) / ratio;
            strays += std::none_of(std::begin(drawnAt), std::end(drawnAt), [&](const QRectF& r) {
                return r.adjusted(-pen, -pen, pen, pen).contains(at);
            });
        }
    EXPECT_EQ(strays, 0);
}

TEST_P(BodeCanvasTest, MarksAndMarkersAtFarPlacesDrawSafely) {
    constexpr float kFar = std::numeric_limits<float>::max();
    FilterMarkers& m = page->logic.Plot.Markers;
    m.shpPole.Left = kFar;
    m.shpZero.Top = std::numeric_limits<float>::quiet_NaN();
    m.lnIstSlope = {-kFar, -kFar, kFar, kFar};
    m.LnHor1 = {std::numeric_limits<float>::infinity(), 0, 0, 0};
    const float y = std::round(PixelsToTwips(canvas->height() / 2));
    m.ln2ndSlope = {-kFar, y, kFar, y};
    canvas->Refresh();
    Settle();
    ExpectScreenAsFromScratch("far marks");
    // The line from far to far crosses the whole picture.
    const QImage screen = FromScratch();
    for (double x : {1.0, canvas->width() / 2.0, canvas->width() - 2.0}) {
        const QPointF at(x, PixelsFromTwips(QPointF(0, y)).y());
        EXPECT_EQ(screen.pixelColor((at * screen.devicePixelRatio()).toPoint()), QColor(QRgb(kAsymptoteColor))) << x;
    }
}

TEST_P(BodeCanvasTest, MidDragTheScreenIsWhatAFullRepaintDraws) {
    ExpectScreenAsFromScratch("opened");
    const auto& m = page->logic.Plot.Markers;

    // The pole, several steps up and to the right; the zero rides along.
    const QPointF pole = PoleCentre();
    Click(pole);
    ASSERT_TRUE(page->logic.Drag.Pole.Grabbed());
    for (int i = 1; i <= 5; ++i) MoveTo(pole + QPointF(90 * i, -42 * i));
    EXPECT_NEAR(m.shpPole.CentreX(), pole.x() + 450, 0.01);
    ExpectScreenAsFromScratch("pole mid-drag");
    Click(PoleCentre());
    EXPECT_FALSE(page->logic.Drag.Pole.Grabbed());
    Settle();
    ExpectScreenAsFromScratch("pole dropped");

    // The zero, left and back part of the way.
    const QPointF zero = ZeroCentre();
    Click(zero);
    ASSERT_TRUE(page->logic.Drag.Zero.Grabbed());
    for (double dx : {-150.0, -300.0, -450.0, -200.0}) MoveTo(zero + QPointF(dx, 0));
    EXPECT_NEAR(m.shpZero.CentreX(), zero.x() - 200, 0.01);
    ExpectScreenAsFromScratch("zero mid-drag");
    Click(ZeroCentre());
    Settle();

    // The integrator, grabbed on the line halfway to the zero, moved up and down.
    const PlotLine& ist = m.lnIstSlope;
    const QPointF onLine((ist.X1 + ist.X2) / 2, (ist.Y1 + ist.Y2) / 2);
    Click(onLine);
    ASSERT_TRUE(page->logic.Drag.LowGain.Grabbed());
    const float y1 = ist.Y1;
    for (double dy : {-60.0, -120.0, -180.0, -90.0}) MoveTo(onLine + QPointF(0, dy));
    EXPECT_NE(ist.Y1, y1);
    ExpectScreenAsFromScratch("integrator mid-drag");
}

TEST_P(BodeCanvasTest, ADragStepRepaintsPartOfThePictureAndANoOpMoveNothing) {
    PaintLog log;
    canvas->installEventFilter(&log);
    const QPointF pole = PoleCentre();
    MoveTo(pole);  // hovering changes only the pointer
    EXPECT_TRUE(log.Regions.empty());

    Click(pole);
    Settle();
    log.Regions.clear();
    MoveTo(pole + QPointF(150, -84));
    ASSERT_EQ(log.Regions.size(), 1u);
    const QRegion step = log.Regions[0];
    qint64 area = 0;
    for (const QRect& r : step) area += qint64(r.width()) * r.height();
    EXPECT_LT(area, qint64(canvas->width()) * canvas->height() / 3);
    // The old and the new place of the pole are both in it.
    EXPECT_TRUE(step.contains(QPoint(qRound(pole.x() / TwipsPerPixel()), qRound(pole.y() / TwipsPerPixel()))));
    EXPECT_TRUE(step.contains(
        QPoint(qRound((pole.x() + 150) / TwipsPerPixel()), qRound((pole.y() - 84) / TwipsPerPixel()))));

    // Outside the high-frequency gain range the move is refused: nothing changed, nothing painted.
    log.Regions.clear();
    MoveTo(QPointF(PoleCentre().x(), page->logic.Plot.Gains.HFY1 - 300));
    EXPECT_TRUE(log.Regions.empty());
    canvas->removeEventFilter(&log);
}

// Every path that changes what the curves' layer shows leaves the screen as a repaint from
// scratch would draw it.
TEST_P(BodeCanvasTest, EveryChangeOfTheCurvesReachesTheScreen) {
    auto typeInto = [this](const char* box, const QString& text) {
        auto* e = Child<QLineEdit>(box);
        e->setText(text);
        emit e->textEdited(text);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"model input", [&] { typeInto("txtVin", QStringLiteral("48")); }},
        // Values far out of range draw at once and leave the plot whole.
        {"Vin 1e308", [&] { typeInto("txtVin", QStringLiteral("1e308")); }},
        {"L1 -1e308", [&] { typeInto("txtL(0)", QStringLiteral("-1e308")); }},
        {"C1 not a number", [&] { typeInto("txtC(0)", QStringLiteral("nan")); }},
        {"R3 infinite", [&] { typeInto("txtR3", QStringLiteral("inf")); }},
        {"C4 1e-308", [&] { typeInto("txtC4", QStringLiteral("1e-308")); }},
        {"second LC stage", [&] { Child<QCheckBox>("chkL2C2")->click(); }},
        {"DCM set", [&] { Child<QRadioButton>("optFilterMode(1)")->click(); }},
        {"CCM set", [&] { Child<QRadioButton>("optFilterMode(0)")->click(); }},
        {"frequency read-back",
         [&] {
             auto* f = Child<QComboBox>("cmbFreq");
             f->setCurrentIndex(8);
             emit f->activated(8);
         }},
        {"curve hidden", [&] { Child<QCheckBox>("chkFullLoop")->click(); }},
        {"filter marks hidden", [&] { Child<QCheckBox>("chkDigFilter")->click(); }},
        {"filter marks shown", [&] { Child<QCheckBox>("chkDigFilter")->click(); }},
        {"captions hidden", [&] { Child<QCheckBox>("chkShowLabels")->click(); }},
        {"drop",
         [&] {
             const QPointF pole = PoleCentre();
             Click(pole);
             MoveTo(pole + QPointF(200, 84));
             Click(PoleCentre());
         }},
        {"apply", [&] { Child<QPushButton>("cmdApply")->click(); }},
        {"smaller", [&] { canvas->resize(canvas->width() - 120, canvas->height() - 60); }},
        {"back to its size", [&] { canvas->resize(canvas->width() + 120, canvas->height() + 60); }},
        {"larger print", [&] { canvas->setFont(ScaledFont(canvas->font(), 1.25)); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        Settle();
        EXPECT_TRUE(canvas->CacheIsCurrent()) << name;  // painted since, from the new state
        ExpectScreenAsFromScratch(name);
    }
}

TEST_P(BodeCanvasTest, ANewModelRedrawsTheKeptPictureAndNothingElseDoes) {
    EXPECT_TRUE(canvas->CacheIsCurrent());
    const QPointF pole = PoleCentre();
    Click(pole);
    MoveTo(pole + QPointF(150, -84));
    EXPECT_TRUE(canvas->CacheIsCurrent());  // a drag does not touch the curves
    Click(PoleCentre());
    EXPECT_FALSE(canvas->CacheIsCurrent());  // the drop redrew them
    Settle();
    EXPECT_TRUE(canvas->CacheIsCurrent());

    auto* vin = Child<QLineEdit>("txtVin");
    vin->setText(QStringLiteral("300"));
    emit vin->textEdited(vin->text());
    EXPECT_FALSE(canvas->CacheIsCurrent());
    Settle();
    EXPECT_TRUE(canvas->CacheIsCurrent());
}

TEST_P(BodeCanvasTest, ADoubleClickIsOneClick) {
    const QPointF pole = PoleCentre();
    const int redraws = page->logic.RedrawCount;
    // Press, release, double click, release on the pole: grabbed, not grabbed and dropped.
    Click(pole);
    Mouse(QEvent::MouseButtonDblClick, pole);
    Mouse(QEvent::MouseButtonRelease, pole);
    EXPECT_TRUE(page->logic.Drag.Pole.Grabbed());
    EXPECT_EQ(page->logic.RedrawCount, redraws);

    const QPointF to = pole + QPointF(150, -84);
    MoveTo(to);
    EXPECT_NEAR(page->logic.Plot.Markers.shpPole.CentreX(), to.x(), 0.01);
    // A double click where the carried pole now sits drops it once and does not pick it up again.
    Click(to);
    Mouse(QEvent::MouseButtonDblClick, to);
    Mouse(QEvent::MouseButtonRelease, to);
    EXPECT_FALSE(page->logic.Drag.Pole.Grabbed());
    EXPECT_EQ(page->logic.RedrawCount, redraws + 1);
    MoveTo(to + QPointF(300, 0));
    EXPECT_NEAR(page->logic.Plot.Markers.shpPole.CentreX(), to.x(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(, BodeCanvasTest, ::testing::Values(9.0, 11.0, 14.0), PointsName);

}  // namespace
