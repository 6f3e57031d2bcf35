#include "pages/threshold_slider.h"

#include "pages/advanced_page.h"
#include "platform/forms/string_table.h"

#include <QSlider>

#include <memory>

QString thresholdTitle(int captionId, int value)
{
    QString title = forms::loadString(captionId);
    if (value == kThresholdOff)
        title += forms::loadString(1070);
    return title;
}

// A user's action is signalled with the new position before the slider takes
// it as its value; the handler runs once the value has followed. An action that
// moves nothing (a key at the end of the range) is no change.
void onUserScroll(QSlider& slider, QObject& context, std::function<void()> handler)
{
    auto byUser = std::make_shared<bool>(false);
    QObject::connect(&slider, &QAbstractSlider::actionTriggered, &context, [&slider, byUser] {
        *byUser = slider.sliderPosition() != slider.value();
    });
    QObject::connect(&slider, &QAbstractSlider::valueChanged, &context,
                     [byUser, handler = std::move(handler)] {
                         if (*byUser) {
                             *byUser = false;
                             handler();
                         }
                     });
}
