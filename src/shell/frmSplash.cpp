/*
 * Builds a fixed-size, frameless splash window laid out in twips. It holds a painted chip picture,
 * the title, version and platform labels, a blue rule, a status line and a progress bar (both
 * hidden), and a four-strip border. The chip paints through the two hooks of its base: Start
 * prepares the painter and sketch, then Draw strokes the pins, the body and the mark. Callers
 * reveal the status pair with ShowProgress and drive it with SetStatus and SetProgressWidth, which
 * use labels the constructor creates.
 */
#include "shell/frmSplash.h"

#include "core/run_state.h"
#include "core/twips.h"

#include "shell/painted_layout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

namespace {

// The chip drawn for the splash: a package with pins and the product mark, in pixels of the
// design font grown by the layout scale.
class ChipPicture : public SketchedPicture {
public:
    using SketchedPicture::SketchedPicture;

protected:
    // Antialiasing is set only when a painter is given; the sketch always gets the bold, scaled
    // mark font.
    PaintedSketch Start(QPainter* p) const override {
        if (p) p->setRenderHint(QPainter::Antialiasing);
        return PaintedSketch(p, 1, MarkFont());
    }
    void Draw(PaintedSketch& s) const override {
        const double k = LayoutScale();
        const QRectF body = Body();
        s.SetPen(QPen(QColor(160, 160, 160), ScaledPen(2)));
        // Eight pins per side, each centred in one eighth of the body: for a body from 20 to 120,
        // pin 0 sits at 20 + 0.5 * 100 / 8 = 26.25. Each pin runs from 6 scaled pixels inside the
        // widget's edge to the body's edge.
        for (int i = 0; i < 8; ++i) {
            const double x = body.left() + (i + 0.5) * body.width() / 8;
            const double y = body.top() + (i + 0.5) * body.height() / 8;
            s.Line(QLineF(x, 6 * k, x, body.top()));
            s.Line(QLineF(x, body.bottom(), x, height() - 6 * k));
            s.Line(QLineF(6 * k, y, body.left(), y));
            s.Line(QLineF(body.right(), y, width() - 6 * k, y));
        }
        // No pen, so the filled rounded body gets no outline; a pen is set again afterwards for
        // the mark text.
        s.SetPen(Qt::NoPen);
        s.SetBrush(QColor(40, 40, 48));
        s.RoundedRect(body, 6 * k, 6 * k);
        s.SetPen(QColor(230, 230, 230));
        s.Text(body, Qt::AlignCenter, kMark);
    }

private:
    static inline const QString kMark = QStringLiteral("ZVC7140");
    QRectF Body() const {
        // At scale 1 a 160-pixel-wide picture gives a body 120 wide, inset 20 on each side.
        const double margin = 20 * LayoutScale();
        return QRectF(margin, margin, width() - 2 * margin, height() - 2 * margin);
    }
    QFont MarkFont() const {
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(14 * LayoutScale());
        return f;
    }
};

}  // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    // Size and position are given in twips and converted, so every child placed below uses the
    // same unit.
    setFixedSize(TwipsToPixels(7500), TwipsToPixels(4500));
    move(TwipsToPixels(2000), TwipsToPixels(2000));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* image1 = new ChipPicture(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(TwipsToPixels(300), TwipsToPixels(300), TwipsToPixels(2400), TwipsToPixels(2400));

    lblProductName = new QLabel(kAppTitle, this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = font();
    big.setPointSizeF(16 * LayoutScale());
    big.setBold(true);
    lblProductName->setFont(big);
    // Word wrap lets a long title break onto a second line within its 1000-twip height.
    lblProductName->setWordWrap(true);
    lblProductName->setGeometry(TwipsToPixels(3000), TwipsToPixels(400), TwipsToPixels(4200), TwipsToPixels(1000));

    lblVersion = new QLabel(QStringLiteral("Version %1.%2.%3").arg(3).arg(0).arg(3), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(TwipsToPixels(3000), TwipsToPixels(1500), TwipsToPixels(4200), TwipsToPixels(300));

    lblPlatform = new QLabel(QStringLiteral("Windows XP/2000"), this);
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    lblPlatform->setGeometry(TwipsToPixels(3000), TwipsToPixels(1850), TwipsToPixels(4200), TwipsToPixels(300));

    auto* image2 = new QLabel(this);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setGeometry(TwipsToPixels(3000), TwipsToPixels(2300), TwipsToPixels(4200), TwipsToPixels(60));
    image2->setStyleSheet(QStringLiteral("background-color: rgb(0,0,192);"));

    lblProgInfo = new QLabel(this);
    lblProgInfo->setObjectName(QStringLiteral("lblProgInfo"));
    lblProgInfo->setGeometry(TwipsToPixels(1000), TwipsToPixels(3300), TwipsToPixels(5415), TwipsToPixels(300));
    // Hidden until ShowProgress.
    lblProgInfo->hide();

    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setStyleSheet(QStringLiteral("background-color: rgb(0,0,192);"));
    lblProgress->setGeometry(TwipsToPixels(1000), TwipsToPixels(3700), TwipsToPixels(5415), TwipsToPixels(255));
    lblProgress->hide();

    // The frame of four lines around the window.
    const char* lines[] = {"Line1_0", "Line1_1", "Line1_2", "Line1_3"};
    // The strips are placed after setFixedSize, so width() and height() are final; the order is
    // top, bottom, left, right, and the strips overlap at the corners.
    const int edge = ScaledPixels(2);
    const QRect frames[] = {QRect(0, 0, width(), edge), QRect(0, height() - edge, width(), edge), QRect(0, 0, edge, height()),
                            QRect(width() - edge, 0, edge, height())};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(lines[i]));
        l->setGeometry(frames[i]);
        l->setStyleSheet(QStringLiteral("background-color: rgb(0,0,128);"));
    }
}

void frmSplash::SetProgressWidth(int twips) {
    // Only the width changes; the twip width is also kept as a property so it can be read back in
    // its own unit.
    lblProgress->resize(TwipsToPixels(twips), lblProgress->height());
    lblProgress->setProperty("twipsWidth", twips);
}

void frmSplash::SetStatus(const QString& text) {
    lblProgInfo->setText(text);
    // repaint draws at once rather than queueing, so the status shows even while the event loop is
    // busy.
    lblProgInfo->repaint();
}

void frmSplash::ShowProgress() {
    lblProgInfo->show();
    lblProgress->show();
}
