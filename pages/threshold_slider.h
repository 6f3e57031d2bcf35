#pragma once

// What the threshold sliders of the Advanced and access-point pages share
// beyond their layout: the title they show and the notification of a user's
// scroll.

#include <QString>

#include <functional>

class QObject;
class QSlider;

// The slider's caption (a string-table id), followed by "(Disabled)" when the
// value turns the threshold off.
QString thresholdTitle(int captionId, int value);

// Runs handler after each change of the slider's value made by the user
// (dragging, keys, clicks on the track, the wheel), while context lives. A value
// set from code runs nothing.
void onUserScroll(QSlider& slider, QObject& context, std::function<void()> handler);
