#pragma once
// Plane shapes shared by the pictures: a segment cut to a box, and an ellipse's arc as points.
#include <QList>
#include <QPointF>
#include <QRectF>

// Cuts the segment a-b to the part inside the box; false when none of it is. Any finite ends
// (far beyond int or the box) are cut without overflow; ends that are not finite give false.
bool CutSegment(QPointF& a, QPointF& b, const QRectF& box);

// Points along the arc of the ellipse in the box, from startDegrees turning spanDegrees
// counter-clockwise on screen (as QPainter::drawArc), a point at most every 15 degrees: within a
// small part of a pixel of the curve at the sizes drawn here. A whole turn closes on its first point.
QList<QPointF> ArcPoints(const QRectF& box, double startDegrees, double spanDegrees);
