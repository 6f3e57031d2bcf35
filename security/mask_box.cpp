/*
 * Keeps a shown mask of asterisks from being edited in part: key, input-method, drop and
 * middle-button paste events run through editWholeMask, which selects the whole mask first. While
 * that edit runs, the selectionChanged hook selects the mask again if the base box moves the
 * cursor before inserting, so the inserted text replaces the whole mask.
 */
#include "security/mask_box.h"

#include <QMouseEvent>

MaskBox::MaskBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::selectionChanged, this, &MaskBox::keepWholeMaskSelected);
}

bool MaskBox::showsMask() const
{
    const QString shown = text();
    // isModified turns true with the first user edit, so asterisks the user typed never count as a
    // mask.
    return !isModified() && !shown.isEmpty() && shown.count(u'*') == shown.size();
}

template <typename Edit>
void MaskBox::editWholeMask(Edit edit)
{
    if (!showsMask()) {
        edit();
        return;
    }
    editingMask_ = true;
    selectAll();
    edit();
    editingMask_ = false;
}

void MaskBox::keepWholeMaskSelected()
{
    if (editingMask_ && showsMask() && selectedText().size() != text().size())
        selectAll();
}

void MaskBox::keyPressEvent(QKeyEvent* event)
{
    editWholeMask([&] { QLineEdit::keyPressEvent(event); });
}

void MaskBox::inputMethodEvent(QInputMethodEvent* event)
{
    editWholeMask([&] { QLineEdit::inputMethodEvent(event); });
}

void MaskBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        editWholeMask([&] { QLineEdit::mouseReleaseEvent(event); });
    else
        QLineEdit::mouseReleaseEvent(event);
}

void MaskBox::dropEvent(QDropEvent* event)
{
    editWholeMask([&] { QLineEdit::dropEvent(event); });
}

void MaskBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's Paste, Cut and Delete come later, on the selection the menu opened with.
    if (showsMask())
        selectAll();
    QLineEdit::contextMenuEvent(event);
}
