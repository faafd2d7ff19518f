/*
 * Checks that scaling keeps a font in its own unit, points or pixels, and that fitting shrinks a
 * font until its text fits a width, but not below a given least scale.
 */
#include "shell/layout_font.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

QFont InPixels(int pixels) {
    QFont f;
    f.setPixelSize(pixels);
    return f;
}

TEST(LayoutFontTest, ScalesAFontGivenInPointsOrInPixels) {
    QFont points;
    points.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(ScaledFont(points, 0.8).pointSizeF(), 8);
    const QFont pixels = ScaledFont(InPixels(16), 0.8);
    // 16 × 0.8 = 12.8 rounds to 13 pixels.
    EXPECT_EQ(pixels.pixelSize(), 13);
    EXPECT_LE(pixels.pointSizeF(), 0);  // still given in pixels, never a negative point size
    // 2 × 0.1 = 0.2 still keeps one pixel.
    EXPECT_EQ(ScaledFont(InPixels(2), 0.1).pixelSize(), 1);
}

TEST(LayoutFontTest, FitsATextToAWidthWithinItsLeast) {
    const QString text = QStringLiteral("Over Voltage Fault Response");
    for (const QFont& f : {QFont(), InPixels(16)}) {
        const double natural = QFontMetricsF(f).horizontalAdvance(text);
        EXPECT_EQ(FittedFont(f, text, natural + 1), f);
        const QFont fitted = FittedFont(f, text, natural * 0.7);
        EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(text), natural * 0.7);
        EXPECT_EQ(fitted.pointSizeF() > 0, f.pointSizeF() > 0);
        // A tenth of the width cannot be met at a least of 0.5, so the text keeps about half its
        // width; 0.4 allows for uneven glyph scaling.
        const QFont least = FittedFont(f, text, natural * 0.1, 0.5);
        EXPECT_GE(QFontMetricsF(least).horizontalAdvance(text), natural * 0.4);
    }
}

}  // namespace
