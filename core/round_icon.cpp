/*
 * Paints the round icons. A transparent square pixmap is scaled so a 16-unit grid fills it, then
 * gets a filled circle with a darker outline, and drawMark adds the white mark in the same grid
 * units. Because of the scale, every size reuses the same coordinates.
 */
#include "core/round_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The marks are drawn on a 16 × 16 grid and scaled to the icon's size.
constexpr qreal kGrid = 16.0;

void drawMark(QPainter& painter, RoundIconMark mark)
{
    // Widths are in grid units: a width of 2 is 4 pixels on a 32-pixel icon.
    QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (mark) {
    case RoundIconMark::Tick: {
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7.0, 11.0);
        tick.lineTo(11.5, 5.5);
        painter.drawPath(tick);
        break;
    }
    case RoundIconMark::Cross:
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case RoundIconMark::Waves: {
        const QPointF source(5.0, 11.0);
        painter.setBrush(Qt::white);
        // A filled dot marks the wave source; the brush is cleared again so the arcs stay
        // unfilled.
        painter.drawEllipse(source, 0.6, 0.6);
        painter.setBrush(Qt::NoBrush);
        pen.setWidthF(1.4);
        painter.setPen(pen);
        for (const qreal radius : {3.2, 6.0}) {
            const QRectF around(source.x() - radius, source.y() - radius, 2 * radius, 2 * radius);
            // Qt measures arc angles in sixteenths of a degree, so 90 * 16 spans 90 degrees
            // counter-clockwise from three o'clock.
            painter.drawArc(around, 0, 90 * 16); // a quarter turn, up and to the right
        }
        break;
    }
    }
}

} // namespace

QPixmap roundIcon(const QColor& fill, RoundIconMark mark, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 16 gives a scale of 1, size 32 a scale of 2.
    painter.scale(size / kGrid, size / kGrid);
    painter.setPen(QPen(fill.darker(160), 1.0));
    painter.setBrush(fill);
    // A 1.5-unit inset gives a 13-unit circle and leaves room for its outline inside the pixmap.
    painter.drawEllipse(QRectF(1.5, 1.5, kGrid - 3, kGrid - 3));
    drawMark(painter, mark);
    return pixmap;
}
