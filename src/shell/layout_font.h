#pragma once
// Sets the layout scale from the application font, so windows grow with the user's font.
#include <QFont>
class QRect;
class QString;

double LayoutScaleFor(const QFont& font);
// Call once at start, after the application font is known (and again when a test changes it).
void FollowApplicationFont();
// A place given in pixels of the design font, at the layout scale. Scaled by its edges, so that
// places touching in the design still touch and do not overlap.
QRect ScaledRect(int x, int y, int w, int h);

// The font at factor times its size, whether that is given in points or in pixels (at least one).
QFont ScaledFont(QFont font, double factor);
// The font shrunk, never below least times its size, so that the text is at most width pixels wide;
// the font itself where the text fits.
QFont FittedFont(const QFont& font, const QString& text, double width, double least = 0);
