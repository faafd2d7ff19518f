#pragma once
// Paints a sensing page's drawing (sense_pictures.h) in the style of the block diagram and holds
// the captions and controls that sit on it, each at its place in the scene.
#include "pages/sense_pictures.h"
#include "shell/block_diagram_picture.h"

#include <QWidget>

class QLabel;

class SensePicture : public SketchedPicture {
public:
    explicit SensePicture(const SenseScene& scene, QWidget* parent = nullptr);

    // Puts the control on the drawing at the scene's place for its object name.
    void Place(QWidget* control);
    // Places a live value as the drawing shows it: bordered, centred, dark red, of fixed size.
    void PlaceValue(QLabel* value);

protected:
    PaintedSketch Start(QPainter* p) const override { return TwipsSketch(p, *this); }
    void Draw(PaintedSketch& s) const override;

private:
    const SenseScene& scene_;
};
