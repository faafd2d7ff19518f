/*
 * Derives a layout scale from a font's line height and average letter width, and scales rectangles
 * and fonts by it. FittedFont shrinks a font step by step until a text fits a width.
 */
#include "shell/layout_font.h"

#include "core/twips.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

double LayoutScaleFor(const QFont& font) {
    const QFontMetricsF m(font);
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The average advance is taken over the 52 Latin letters.
    return LayoutScaleForFont(m.height(), m.horizontalAdvance(letters) / letters.size());
}

void FollowApplicationFont() { SetLayoutScale(LayoutScaleFor(QApplication::font())); }

QRect ScaledRect(int x, int y, int w, int h) {
    // Both edges are scaled and the end made inclusive, so two rectangles that share an edge in
    // the design still share one.
    return {QPoint(ScaledPixels(x), ScaledPixels(y)), QPoint(ScaledPixels(x + w) - 1, ScaledPixels(y + h) - 1)};
}

QFont ScaledFont(QFont font, double factor) {
    // A font sized in pixels reports no positive point size, so its pixel size is scaled instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    return font;
}

QFont FittedFont(const QFont& font, const QString& text, double width, double least) {
    double w = QFontMetricsF(font).horizontalAdvance(text);
    // Returned unchanged when the text fits or the width is not positive.
    if (!(w > width && width > 0)) return font;
    // Hinting does not shrink a text in proportion: a few tries, each aiming a little lower.
    double factor = width / w;
    QFont fitted = font;
    for (int i = 0; i < 6 && w > width; ++i) {
        factor = std::max(factor, least);
        fitted = ScaledFont(font, factor);
        w = QFontMetricsF(fitted).horizontalAdvance(text);
        if (factor == least) break;
        // Each try aims 2% below the width the last one measured. For example, 120 into 100 gives
        // 0.833; if that measures 102, the next factor is 0.833 * 0.98 * 100 / 102 = 0.80.
        factor *= 0.98 * width / std::max(w, width);
    }
    return fitted;
}
