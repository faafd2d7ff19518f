// A sketch keeps, in the widget's pixels, the lines and caption boxes of what it draws: every
// stroke it inks lies on a kept line, every kept line is inked, each text's ink lies in its box,
// and a walk with no painter keeps the same.
#include "shell/painted_layout.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double Distance(QPointF p, const QLineF& l) {
    const QPointF d = l.p2() - l.p1();
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - l.p1(), d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = l.p1() + t * d - p;
    return std::hypot(q.x(), q.y());
}

// A picture in units of which there are perPixel to a widget pixel, 200 by 120 pixels.
void Draw(PaintedSketch& s, double perPixel) {
    auto at = [perPixel](double x, double y) { return QPointF(x, y) * perPixel; };
    s.SetPen(QPen(Qt::black, perPixel));
    s.Line(QLineF(at(10, 10), at(190, 10)));
    s.Rect(QRectF(at(10, 20), at(60, 50)));
    s.Polygon(QPolygonF({at(70, 50), at(100, 20), at(130, 50)}));  // open: closed when drawn
    s.Ellipse(QRectF(at(140, 20), at(190, 50)));
    s.Arc(QRectF(at(10, 60), at(60, 110)), 30, 200);
    s.Polyline({at(70, 60), at(80, 80), at(90, 60), at(100, 80)});
    s.RoundedRect(QRectF(at(110, 60), at(190, 110)), 2 * perPixel, 2 * perPixel);
    s.Text(QRectF(at(110, 60), at(190, 85)), Qt::AlignCenter, QStringLiteral("Vout"));
    s.Text(at(115, 103), QStringLiteral("Bus"));
}

class PaintedSketchAt : public ::testing::TestWithParam<double> {};

TEST_P(PaintedSketchAt, KeepsWhatItDraws) {
    const double perPixel = GetParam();
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(std::lround(12 * perPixel)));
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(1 / perPixel, 1 / perPixel);
    PaintedSketch drawn(&p, 1 / perPixel, font);
    Draw(drawn, perPixel);
    p.end();

    PaintedSketch kept(nullptr, 1 / perPixel, font);
    Draw(kept, perPixel);
    ASSERT_EQ(kept.Lines(), drawn.Lines());
    ASSERT_EQ(kept.Captions().size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(kept.Captions()[i].Text, drawn.Captions()[i].Text);
        EXPECT_EQ(kept.Captions()[i].Box, drawn.Captions()[i].Box);
    }

    // Ink is on a kept line or in a caption's box, within the pen and its antialiased edge.
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 200; };
    int strays = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!inked(x, y)) continue;
            const QPointF c(x + 0.5, y + 0.5);
            const bool onLine = std::any_of(kept.Lines().begin(), kept.Lines().end(),
                                            [&](const QLineF& l) { return Distance(c, l) <= 1.5; });
            const bool inCaption = std::any_of(kept.Captions().begin(), kept.Captions().end(), [&](const PaintedCaption& k) {
                return k.Box.adjusted(-1, -1, 1, 1).contains(c);
            });
            if (!onLine && !inCaption) ++strays;
        }
    EXPECT_EQ(strays, 0) << perPixel;

    // Every kept line is drawn: ink beside its middle.
    for (const QLineF& l : kept.Lines()) {
        const QPoint m = l.center().toPoint();
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) found = found || inked(m.x() + dx, m.y() + dy);
        EXPECT_TRUE(found) << perPixel << ": " << l.x1() << "," << l.y1() << " " << l.x2() << "," << l.y2();
    }
}

// Pixels, twips at the design font, and a layout scale of one and a half.
INSTANTIATE_TEST_SUITE_P(Units, PaintedSketchAt, ::testing::Values(1.0, 15.0, 1 / 1.5));

}  // namespace
