#pragma once

// Message boxes, beeps and the mouse pointer, behind one interface so that tests
// record what would be shown and answer from a script instead of blocking.

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace forms {

enum class MsgIcon { None, Question, Information, Warning, Critical };
enum class MsgButtons { Ok, OkCancel };
enum class MsgAnswer { Ok, Cancel };
enum class Pointer { Normal, Busy };

// Title of a box whose caller passes none.
inline const QString kProgramTitle = QStringLiteral("Tessel Wireless LAN Utility");

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // No title: the box bears kProgramTitle.
    virtual MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                 const std::optional<QString>& title) = 0;
    virtual void beep() = 0;
    virtual void setPointer(Pointer pointer) = 0;
};

// QMessageBox (no timer handler runs while it is open), QApplication::beep and
// the override cursor.
class QtDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const std::optional<QString>& title) override;
    void beep() override;
    void setPointer(Pointer pointer) override;

private:
    bool busy_ = false;
};

// Records every box and beep; answers boxes from a queue (Ok when it is empty).
class RecordingDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title; // as the user would see it
    };

    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const std::optional<QString>& title) override;
    void beep() override { ++beeps; }
    void setPointer(Pointer p) override { pointer = p; }

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
    int beeps = 0;
    Pointer pointer = Pointer::Normal;
};

} // namespace forms
