#pragma once

// The program's round pictures: a filled circle with a white mark on it, as the
// notification icon shows the link (a tick when connected, a cross when not)
// and as the About page shows the logo (radio waves). The mark, not only the
// colour, tells them apart.

#include <QColor>
#include <QPixmap>

enum class RoundIconMark { Tick, Cross, Waves };

// The blue of the logo and of the notification icon's blue picture.
inline constexpr QRgb kLogoBlue = qRgb(0, 64, 208);

QPixmap roundIcon(const QColor& fill, RoundIconMark mark, int size);
