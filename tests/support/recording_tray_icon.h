/*
 * Keeps existence, colour and tip in plain fields so a test can check the outcome of a call
 * sequence: modify succeeds only after add, and operations lists every request in order, refused
 * ones included, as "add red", "modify green" or "delete".
 */
#pragma once

// A notification icon that records the shell operations asked of it and lets a
// test deliver mouse messages as the desktop would.

#include "core/tray_icon.h"

#include <string>
#include <vector>

class RecordingTrayIcon : public TrayIcon {
public:
    bool add(Colour c, const QString& tip) override
    {
        operations.push_back("add " + name(c));
        // A second add while the icon exists is logged but refused, leaving colour and tip
        // unchanged.
        if (exists_)
            return false;
        exists_ = true;
        colour_ = c;
        this->tip = tip;
        return true;
    }
    bool modify(Colour c, const QString& tip) override
    {
        operations.push_back("modify " + name(c));
        if (!exists_)
            return false;
        colour_ = c;
        this->tip = tip;
        return true;
    }
    bool remove() override
    {
        operations.push_back("delete");
        // A repeated remove is still logged but returns false, since no icon was there.
        const bool existed = exists_;
        exists_ = false;
        return existed;
    }
    bool exists() const override { return exists_; }
    Colour colour() const override { return colour_; }

    void deliver(int message) { emit mouseMessage(message); }

    std::vector<std::string> operations;
    QString tip;

private:
    static std::string name(Colour c)
    {
        switch (c) {
        case Colour::Green:
            return "green";
        case Colour::Red:
            return "red";
        case Colour::Blue:
            return "blue";
        }
        return "?";
    }

    bool exists_ = false;
    Colour colour_ = Colour::Red;
};
