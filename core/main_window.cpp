#include "core/main_window.h"

#include "core/about_page.h"
#include "core/link_info_page.h"
#include "core/named_controls.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"
#include "security/security_page.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

QTimer* stoppedTimer(const char* name, int intervalMs, QObject* parent)
{
    auto* timer = named<QTimer>(name, parent);
    timer->setInterval(intervalMs);
    return timer;
}

QAction* menuEntry(const char* name, QMenu* menu)
{
    auto* action = named<QAction>(name, menu);
    menu->addAction(action);
    return action;
}

// Selects the next tab the mode shows, one way or the other round the row.
void selectShownTab(QTabWidget& tabs, int step)
{
    const int count = tabs.count();
    for (int n = 1; n < count; ++n) {
        const int tab = ((tabs.currentIndex() + step * n) % count + count) % count;
        if (tabs.isTabVisible(tab) && tabs.isTabEnabled(tab)) {
            tabs.setCurrentIndex(tab);
            return;
        }
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab move through the shown tabs from anywhere in the
// window. The tab control hears them only while the focus is on one of its
// pages, and a page whose controls are hidden or greyed hands the focus to the
// buttons below the tabs.
void cycleTabsFromTheKeyboard(QWidget& window, QTabWidget& tabs)
{
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), &window);
    QObject::connect(next, &QShortcut::activated, &tabs, [&tabs] { selectShownTab(tabs, 1); });
    auto* previous = new QShortcut(&window);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    QObject::connect(previous, &QShortcut::activated, &tabs, [&tabs] { selectShownTab(tabs, -1); });
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent)
{
    SSTab1 = named<QTabWidget>("SSTab1", this);
    // The window grows to show every tab of the mode in one row.
    SSTab1->setUsesScrollButtons(false);
    linkInfoPage = new LinkInfoPage;
    configurationPage = new ConfigurationPage;
    accessPointPage = new AccessPointPage;
    siteSurveyPage = new SiteSurveyPage;
    securityPage = new SecurityPage;
    advancedPage = new AdvancedPage;
    macFilterPage = new MacFilterPage;
    aboutPage = new AboutPage;
    // Tab captions come from the string table at start-up.
    for (QWidget* page : std::initializer_list<QWidget*>{linkInfoPage, configurationPage, accessPointPage,
                                                         siteSurveyPage, securityPage, advancedPage,
                                                         macFilterPage, aboutPage})
        SSTab1->addTab(page, QString());

    Submit = named<QPushButton>("Submit", this);
    Command4 = named<QPushButton>("Command4", this);
    HelpButton = named<QPushButton>("HelpButton", this);
    SubmitSecurity = captioned<QPushButton>("SubmitSecurity", "Submit", siteSurveyPage);
    SubmitSecurity->setVisible(false);
    SubmitSecurity->setEnabled(false);

    Menu = named<QMenu>("Menu", this);
    Exitprg = menuEntry("Exitprg", Menu);
    ViewAvailableNetworkA = menuEntry("ViewAvailableNetworkA", Menu);
    AboutA = menuEntry("AboutA", Menu);

    createTimers();

    cycleTabsFromTheKeyboard(*this, *SSTab1);

    auto* window = new QVBoxLayout(this);
    window->addWidget(SSTab1, 1);
    window->addLayout(rightAlignedRow({Submit, Command4, HelpButton}));
}

void MainWindow::createTimers()
{
    Timer1 = stoppedTimer("Timer1", 300, this); // its first tick; later ticks set 1500
    Timer2 = stoppedTimer("Timer2", 1000, this);
    Timer3 = stoppedTimer("Timer3", 950, this);
    DetectCardOffTimer = stoppedTimer("DetectCardOffTimer", 5000, this);
    DetectCardOnTimer = stoppedTimer("DetectCardOnTimer", 5000, this);
    TimerOnlyForAuth8021x = stoppedTimer("TimerOnlyForAuth8021x", 1000, this);
    TimerOnlyWaitFor8021xOver = stoppedTimer("TimerOnlyWaitFor8021xOver", 2, this);
}
