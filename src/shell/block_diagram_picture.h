#pragma once
// The block-diagram picture of the ZVC7140, painted from block_diagram_layout.h, with the red
// frame of the highlighted block. It reports which block the mouse is over and which was clicked.
#include "shell/painted_layout.h"

#include <QRectF>
#include <QWidget>

class QLabel;
class QPainter;
struct TwipsLine;
struct TwipsRect;

// Drawing helpers in twips, shared with the pages that draw in the block diagram's style.
QRectF ToRect(const TwipsRect& r);
QLineF ToLine(const TwipsLine& l);
// A picture in twips, its texts sized in twips so that they grow with it; under a painter a white
// one, antialiased.
PaintedSketch TwipsSketch(QPainter* p, const QWidget& w);
void DrawChipOutline(PaintedSketch& s, const TwipsRect& chip);
// A wire, with a filled arrow head at its end point where it has one.
void DrawWire(PaintedSketch& s, const TwipsLine& l, bool arrow);
// A live value box on a picture: bordered, centred, dark red on white. It is opaque, so that a new
// value repaints the box alone and not the picture under it.
void StyleLiveValue(QLabel* value);

class BlockDiagramPicture : public SketchedPicture {
    Q_OBJECT
public:
    explicit BlockDiagramPicture(QWidget* parent = nullptr);

    // -1 hides every frame.
    void SetHighlight(int index);
    int Highlight() const { return highlight_; }

signals:
    void mouseMovedOver(int block);  // -1: free picture area
    void blockClicked(int block);
    void blockDoubleClicked(int block);

protected:
    PaintedSketch Start(QPainter* p) const override { return TwipsSketch(p, *this); }
    void Draw(PaintedSketch& s) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static int BlockAtPixel(const QPoint& p);
    int highlight_ = -1;
    int pressed_ = -1;
    bool releaseAfterDoubleClick_ = false;
};
