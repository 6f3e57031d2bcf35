#pragma once

// Tab 3: the networks in range and joining one (station), or the stations
// connected to the access point (access point).

#include <QPalette>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// The list's background in a system colour: greyed (button face) while the list
// holds no valid result, white (window) when it does.
void setListBackground(QTreeWidget& list, QPalette::ColorRole systemColour);

class SiteSurveyPage : public QWidget {
    Q_OBJECT

public:
    explicit SiteSurveyPage(QWidget* parent = nullptr);

    QLabel* lblSiteText;
    // Six columns; disabled while it holds no valid result.
    QTreeWidget* SiteSurveyListView;
    QPushButton* Rescan;        // station mode
    QPushButton* ConnectButton; // station mode
    QPushButton* Reload;        // access-point mode
};
