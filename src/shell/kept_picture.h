#pragma once
// Puts a kept picture of a widget (drawn at its pixel ratio, from its top-left corner) down under
// the region to repaint, rectangle by rectangle: one blit each rather than a copy through a ragged
// clip. At a fractional pixel ratio a rectangle's edges fall between device pixels: one clipped copy.
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <cmath>
#include <type_traits>

template <class Picture>
void PutKept(QPainter& p, const QRegion& region, const Picture& kept) {
    auto put = [&](const QRegion& clip) {
        // Drawn whole through the clip: the painter blits it. From a source rectangle the same copy
        // takes the general (threaded) fill, several times the time.
        p.save();
        p.setClipRegion(clip, Qt::IntersectClip);
        if constexpr (std::is_same_v<Picture, QImage>)
            p.drawImage(QPointF(0, 0), kept);
        else
            p.drawPixmap(QPointF(0, 0), kept);
        p.restore();
    };
    const qreal ratio = kept.devicePixelRatio();
    if (ratio != std::floor(ratio)) return put(region);
    for (const QRect& r : region) put(r);
}
