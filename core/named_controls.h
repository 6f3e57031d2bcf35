#pragma once

// Small helpers for building the window's pages: every control carries the
// object name that the program's code and its tests look it up by.

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <initializer_list>

// A new control (or timer, action) under parent, its object name set to name.
template <class Control, class Parent>
Control* named(const char* name, Parent* parent)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A named control with a caption fixed in the layout.
template <class Control>
Control* captioned(const char* name, const char* caption, QWidget* parent)
{
    auto* control = named<Control>(name, parent);
    control->setText(QString::fromLatin1(caption));
    return control;
}

// One option group: selecting an option clears the others of the same group only.
inline QButtonGroup* exclusiveGroup(std::initializer_list<QRadioButton*> options, QObject* parent)
{
    auto* group = new QButtonGroup(parent);
    for (QRadioButton* option : options)
        group->addButton(option);
    return group;
}

// A row of buttons pushed to the right edge, as under each settings page and
// under the tab control.
inline QHBoxLayout* rightAlignedRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}
