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
    for (const QRect& r : region) {
        // An image's rectangle blits straight from a source rectangle; a pixmap's takes the general
        // fill that way, several times the time, and goes through the clip. Bode drag step: 225 us
        // a step from source rectangles against 263 us through clips; strip chart refresh: 139-155 us
        // through clips against 386-493 us from source rectangles.
        if constexpr (std::is_same_v<Picture, QImage>)
            p.drawImage(r, kept, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
        else
            put(r);
    }
}
