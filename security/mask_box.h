#pragma once

// A text box that may show a mask: a row of asterisks standing for a key or a
// passphrase that the box does not hold. Until the user edits it, the mask is
// one thing: whatever edits it (typing, a paste from the keyboard or a menu, a
// drop, a middle-button paste, an input method) replaces the whole mask, never
// a part of it, so that the text is only what the user gave.

#include <QLineEdit>

class MaskBox : public QLineEdit {
public:
    explicit MaskBox(QWidget* parent = nullptr);

    // True while the box shows a mask that the user has not edited.
    bool showsMask() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Runs an edit of the base box with the whole mask selected, kept so while
    // the edit moves the cursor before it inserts (a drop, a middle-button paste).
    template <typename Edit>
    void editWholeMask(Edit edit);
    void keepWholeMaskSelected();

    bool editingMask_ = false;
};
