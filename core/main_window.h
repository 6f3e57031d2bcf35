#pragma once

// The main window: the tab control SSTab1 with the eight pages, the buttons
// below it, the notification icon's pop-up menu and the window's timers.

#include <QWidget>

class AboutPage;
class AccessPointPage;
class AdvancedPage;
class ConfigurationPage;
class LinkInfoPage;
class MacFilterPage;
class SecurityPage;
class SiteSurveyPage;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Tabs 0 to 7, in this order.
    QTabWidget* SSTab1;
    LinkInfoPage* linkInfoPage;
    ConfigurationPage* configurationPage;
    AccessPointPage* accessPointPage;
    SiteSurveyPage* siteSurveyPage;
    SecurityPage* securityPage;
    AdvancedPage* advancedPage;
    MacFilterPage* macFilterPage;
    AboutPage* aboutPage;

    QPushButton* Submit;
    QPushButton* Command4;
    QPushButton* HelpButton;
    // Never shown, never clicked: its enabled state marks security settings
    // edited since the last Apply. It sits on the Site Survey page.
    QPushButton* SubmitSecurity;

    // The notification icon's pop-up menu, never shown in a menu bar.
    QMenu* Menu;
    QAction* Exitprg;
    QAction* ViewAvailableNetworkA;
    QAction* AboutA;

    // All stopped until the program starts them.
    QTimer* Timer1;             // status refresh
    QTimer* Timer2;             // link quality, signal, frame counts, icon colour
    QTimer* Timer3;             // automatic connect
    QTimer* DetectCardOffTimer; // removal check
    QTimer* DetectCardOnTimer;  // arrival check
    QTimer* TimerOnlyForAuth8021x;
    QTimer* TimerOnlyWaitFor8021xOver;

private:
    void createTimers();
};
