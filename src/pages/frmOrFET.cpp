/*
 * Builds the OrFET control page: a sketch of the OrFET between Vout and the bus, three
 * reverse-voltage lists, the OrFET-off check box and the OK, Apply and Close buttons. The lists
 * and the check box go through views to logic.Choose with the page's device address. Form_Load
 * fills the lists, and SetupFormAfterLoad lets the logic read the device before the views show it.
 */
#include "pages/frmOrFET.h"

#include "core/twips.h"
#include "shell/painted_layout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace {

// A sketch of the OrFET block: the switch between the converter and the bus, driven by its
// comparator. Drawn in pixels of the design font, grown by the layout scale.
class OrFETPicture : public SketchedPicture {
public:
    OrFETPicture() {
        setObjectName(QStringLiteral("Picture1"));
        setMinimumSize(ScaledPixels(160), ScaledPixels(120));
    }

protected:
    // Start may get no painter; the render hint is set only when there is one.
    PaintedSketch Start(QPainter* p) const override {
        if (p) p->setRenderHint(QPainter::Antialiasing);
        return PaintedSketch(p, 1, font());
    }
    void Draw(PaintedSketch& s) const override {
        // All coordinates come from the widget's current size, so the sketch follows resizing, and
        // k grows the fixed offsets. At k = 1 on a 200 by 120 widget, the wire runs at y = 40, the
        // FET box spans x from 80 to 120 and y from 30 to 50, and the comparator triangle has its
        // base at y = 95 and its tip at y = 65.
        const double k = LayoutScale(), w = width(), h = height(), y = std::floor(h / 3), mid = std::floor(w / 2);
        const double half = 20 * k, top = std::floor(2 * h / 3);
        const QRectF fet(mid - half, y - 10 * k, 2 * half, 20 * k);
        s.Line(QLineF(10 * k, y, mid - half, y));
        s.Line(QLineF(mid + half, y, w - 10 * k, y));
        s.Line(QLineF(mid, y + 10 * k, mid, top - 15 * k));
        s.Rect(fet);
        s.Polygon(QPolygonF({QPointF(mid - half, top + 15 * k), QPointF(mid + half, top + 15 * k), QPointF(mid, top - 15 * k)}));
        s.Text(fet, Qt::AlignCenter, QStringLiteral("OrFET"));
        // Captions sit above the wire, centred on the left and right halves.
        s.Text(QRectF(0, y - 30 * k, mid, 18 * k), Qt::AlignCenter, QStringLiteral("Vout"));
        s.Text(QRectF(mid, y - 30 * k, mid, 18 * k), Qt::AlignCenter, QStringLiteral("Bus"));
    }
};

}  // namespace

frmOrFET::frmOrFET() {
    setObjectName(QStringLiteral("frmOrFET"));
    setWindowTitle(QStringLiteral("OrFET Control"));
    views.onChoose = [this](ListControl& l, int i) { logic.Choose(PageAddress(), l, i); };
    views.onTick = [this](CheckControl& c, int v) { logic.Choose(PageAddress(), c, v); };

    auto* frame = new QGroupBox(QStringLiteral("Reverse Voltage Settings"));
    frame->setObjectName(QStringLiteral("Frame3"));
    auto* grid = new QGridLayout(frame);
    const std::tuple<const char*, const char*, ListControl*> lists[] = {
        {"cmbReverseOff", "Reverse Voltage Off Threshold", &logic.cmbReverseOff},
        {"cmbReverseOn", "Forward Voltage On Threshold", &logic.cmbReverseOn},
        {"cmbFilter", "Comparator Bandwidth", &logic.cmbFilter}};
    int row = 0;
    for (auto [name, caption, list] : lists) {
        grid->addWidget(NewLabel(QString::fromLatin1(caption)), row, 0);
        grid->addWidget(views.Add(NewList(name), *list), row++, 1);
    }
    // Spans both columns under the lists.
    grid->addWidget(views.Add(NewCheck("chkOrFETOffDisable", QStringLiteral("OrFET Off  Enabled")),
                              logic.chkOrFETOffDisable),
                    row++, 0, 1, 2);
    // Not added to views, so ShowAll never sets it, and while disabled the user cannot tick it.
    QCheckBox* reverseCurrent = NewCheck("chkReverseCurrent", QStringLiteral("Reverse Current"));
    reverseCurrent->setEnabled(false);
    grid->addWidget(reverseCurrent, row, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = NewButton("cmdOK", QStringLiteral("OK"));
    QPushButton* apply = NewButton("cmdApply", QStringLiteral("Apply"));
    QPushButton* close = NewButton("cmdClose", QStringLiteral("Close"));
    for (QPushButton* b : {ok, apply, close}) buttons->addWidget(b);
    // OK and Close both unload the form.
    connect(ok, &QPushButton::clicked, this, [this] { Unload(); });
    connect(close, &QPushButton::clicked, this, [this] { Unload(); });

    auto* page = new QVBoxLayout(this);
    // Stretch 1 gives the picture all spare height.
    page->addWidget(new OrFETPicture, 1);
    page->addWidget(frame);
    page->addLayout(buttons);
}

void frmOrFET::Form_Load() {
    SetFormSize(7440, 5850);
    CenterForm();
    views.FillAll();
}

void frmOrFET::SetupFormAfterLoad() {
    logic.SetupFormAfterLoad(PageAddress());
    views.ShowAll();
}
