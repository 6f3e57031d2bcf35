#pragma once

// Stands in for the modal loop of the 802.1X dialogs: each dialog shown takes
// the next step of the script, which works its controls; the step must close it.

#include "security/modal_show.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

class ModalScript {
public:
    template <class Dialog>
    void then(std::function<void(Dialog&)> step)
    {
        steps_.push_back([step](QDialog& dialog) {
            auto* typed = dynamic_cast<Dialog*>(&dialog);
            ASSERT_NE(typed, nullptr) << "another dialog opened: " << dialog.objectName().toStdString();
            step(*typed);
        });
    }

    ShowModal show()
    {
        return [this](QDialog& dialog) {
            ++opened;
            ASSERT_FALSE(steps_.empty()) << "unexpected dialog " << dialog.objectName().toStdString();
            const auto step = steps_.front();
            steps_.pop_front();
            dialog.show();
            step(dialog);
            EXPECT_FALSE(dialog.isVisible()) << dialog.objectName().toStdString() << " left open";
        };
    }

    bool done() const { return steps_.empty(); }
    int opened = 0;

private:
    std::deque<std::function<void(QDialog&)>> steps_;
};
