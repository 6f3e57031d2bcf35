#pragma once

// The Security page's handlers: WEP key length, key source and type, the four
// key boxes, the transmit key, and the page's buttons. The page controller and
// the other pages reach them as form.security.X().

#include <QObject>

class MainForm;
class SecurityPage;
struct ProgramContext;
struct ProgramState;

class SecurityPageHandlers : public QObject {
public:
    explicit SecurityPageHandlers(MainForm& form);

    MainForm& form;
    SecurityPage& page;
    ProgramContext& program;
    ProgramState& state;

    // The key boxes' maximum length and mask for the selected key length and type.
    void setKeyMask();
    // Enables or disables the key-type options, the key boxes and the Advanced
    // page's authentication list, together.
    void setWepInterface(bool bVisable);
    // Enables or disables the four transmit-key options.
    void setDefaultKey(bool bVisable);
};
