#pragma once

// Two simulated adapters joined by the in-memory wire, for driving the test
// dialogs as a user would: station A and station B, each with its own dialog.

#include "packettest/quadrel.h"
#include "platform/forms/dialogs.h"
#include "platform/qv12app/qv12app.h"
#include "tests/support/simulated_adapters.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

// Handles the dialogs' events until condition holds; false once limit has
// passed.
inline bool eventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class DialogTest : public ::testing::Test {
protected:
    static constexpr uint8_t kMacA[6] = {0x00, 0x0B, 0x3B, 0x4D, 0x21, 0x10};
    static constexpr uint8_t kMacB[6] = {0x00, 0x0B, 0x3B, 0x4D, 0x21, 0x11};

    void SetUp() override;
    void TearDown() override;

    static bool eventually(const std::function<bool()>& condition) { return eventsUntil(condition); }

    static void type(QLineEdit* box, const QString& text) { box->setText(text); }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto& shown : messageBoxes.shown)
            texts << shown.text;
        return texts;
    }

    SimulatedAdapters sim;
    WLAdapterInfo stationA{}, stationB{};
    forms::RecordingDialogs messageBoxes;
};
