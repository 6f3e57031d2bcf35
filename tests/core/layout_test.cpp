// The main window's controls: the names and kinds that the program's code and
// tests look them up by, and what they hold before any code has run.

#include "core/about_page.h"
#include "core/link_info_page.h"
#include "core/main_window.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"
#include "security/security_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// googletest builds a new fixture for each test, so every test gets its own freshly built window,
// and changes one test makes (checked options, showing the window) never reach another.
class MainWindowLayout : public ::testing::Test {
protected:
    MainWindow w;
};

// One row of the layout table: the object name looked up under the window, the class name given to
// QObject::inherits, and the pointer the found object must equal.
struct Control {
    const char* name;
    const char* kind; // Qt class the control must be (or derive from)
    QObject* member;  // the window's member that code reaches it by
};

// Collects every named control of the window and its eight pages into one table. Each page member
// is dereferenced here, so every page must exist before any row is checked. Rows are grouped by
// tab, but each row is checked on its own, so their order has no effect.
std::vector<Control> everyControl(const MainWindow& w)
{
    const LinkInfoPage& info = *w.linkInfoPage;
    const ConfigurationPage& conf = *w.configurationPage;
    const AccessPointPage& ap = *w.accessPointPage;
    const SiteSurveyPage& survey = *w.siteSurveyPage;
    const SecurityPage& sec = *w.securityPage;
    const AdvancedPage& adv = *w.advancedPage;
    const MacFilterPage& mac = *w.macFilterPage;
    const AboutPage& about = *w.aboutPage;

    // Pages, menu entries and timers sit in one table: findChildren searches QObjects, not only
    // widgets, so actions, menus and timers are found by name too, provided the window is their
    // ancestor.
    std::vector<Control> controls = {
        {"SSTab1", "QTabWidget", w.SSTab1},
        {"Submit", "QPushButton", w.Submit},
        {"Command4", "QPushButton", w.Command4},
        {"HelpButton", "QPushButton", w.HelpButton},
        {"SubmitSecurity", "QPushButton", w.SubmitSecurity},
        {"Menu", "QMenu", w.Menu},
        {"Exitprg", "QAction", w.Exitprg},
        {"ViewAvailableNetworkA", "QAction", w.ViewAvailableNetworkA},
        {"AboutA", "QAction", w.AboutA},
        {"Timer1", "QTimer", w.Timer1},
        {"Timer2", "QTimer", w.Timer2},
        {"Timer3", "QTimer", w.Timer3},
        {"DetectCardOffTimer", "QTimer", w.DetectCardOffTimer},
        {"DetectCardOnTimer", "QTimer", w.DetectCardOnTimer},
        {"TimerOnlyForAuth8021x", "QTimer", w.TimerOnlyForAuth8021x},
        {"TimerOnlyWaitFor8021xOver", "QTimer", w.TimerOnlyWaitFor8021xOver},

        // Link Info
        {"StationOption", "QRadioButton", info.StationOption},
        {"APOption", "QRadioButton", info.APOption},
        {"lblInfoState", "QLabel", info.lblInfoState},
        {"AdapterList", "QListWidget", info.AdapterList},
        {"lblInfoChannel", "QLabel", info.lblInfoChannel},
        {"ChannelStatus", "QLineEdit", info.ChannelStatus},
        {"lblTransferRate", "QLabel", info.lblTransferRate},
        {"TxRateStatus", "QLineEdit", info.TxRateStatus},
        {"lblInfoMbps", "QLabel", info.lblInfoMbps},
        {"lblInfoSSID", "QLabel", info.lblInfoSSID},
        {"SSIDStatus", "QLineEdit", info.SSIDStatus},
        {"lblInfoMAC", "QLabel", info.lblInfoMAC},
        {"MACStatus", "QLineEdit", info.MACStatus},
        {"LinkQuality", "QLabel", info.LinkQuality},
        {"LinkStatusPB", "QProgressBar", info.LinkStatusPB},
        {"LinkStrengthLabel", "QLabel", info.LinkStrengthLabel},
        {"LinkStrengthPB", "QProgressBar", info.LinkStrengthPB},
        {"DisplayUnit", "QPushButton", info.DisplayUnit},
        {"CmdInfoScan", "QPushButton", info.CmdInfoScan},
        {"fmInfoThroughput", "QGroupBox", info.fmInfoThroughput},
        {"fmInfoTx", "QGroupBox", info.fmInfoTx},
        {"TxFrameStatus", "QLineEdit", info.TxFrameStatus},
        {"fmInfoRx", "QGroupBox", info.fmInfoRx},
        {"RxFrameStatus", "QLineEdit", info.RxFrameStatus},

        // station Configuration
        {"fmConfProfile", "QGroupBox", conf.fmConfProfile},
        {"Profilename", "QComboBox", conf.Profilename},
        {"cmdConfRemove", "QPushButton", conf.cmdConfRemove},
        {"cmdConfCreate", "QPushButton", conf.cmdConfCreate},
        {"CmdConfActivate", "QPushButton", conf.CmdConfActivate},
        {"fmConfConf", "QGroupBox", conf.fmConfConf},
        {"lblConfOpMode", "QLabel", conf.lblConfOpMode},
        {"NetworkType", "QComboBox", conf.NetworkType},
        {"lblConfSSID", "QLabel", conf.lblConfSSID},
        {"SetSSID", "QLineEdit", conf.SetSSID},
        {"lblConfTransferRate", "QLabel", conf.lblConfTransferRate},
        {"TxRate", "QComboBox", conf.TxRate},
        {"lblConfChannel", "QLabel", conf.lblConfChannel},
        {"Channel", "QComboBox", conf.Channel},
        {"lblConfPwSaving", "QLabel", conf.lblConfPwSaving},
        {"CombConfPSMode", "QComboBox", conf.CombConfPSMode},
        {"cmdConfRestore", "QPushButton", conf.cmdConfRestore},
        {"cmdConfUndo", "QPushButton", conf.cmdConfUndo},
        {"cmdConfApply", "QPushButton", conf.cmdConfApply},

        // access-point Configuration
        {"fmAPConn", "QGroupBox", ap.fmAPConn},
        {"AP_lblConfSSID", "QLabel", ap.AP_lblConfSSID},
        {"AP_SetSSID", "QLineEdit", ap.AP_SetSSID},
        {"HideSSID", "QCheckBox", ap.HideSSID},
        {"AP_lblConfTransferRate", "QLabel", ap.AP_lblConfTransferRate},
        {"AP_TxRate1M", "QCheckBox", ap.AP_TxRate1M},
        {"AP_TxRate2M", "QCheckBox", ap.AP_TxRate2M},
        {"AP_TxRate55M", "QCheckBox", ap.AP_TxRate55M},
        {"AP_TxRate11M", "QCheckBox", ap.AP_TxRate11M},
        {"AP_lblConfChannel", "QLabel", ap.AP_lblConfChannel},
        {"AP_CHANNEL", "QComboBox", ap.AP_CHANNEL},
        {"AP_lblConfPwSaving", "QLabel", ap.AP_lblConfPwSaving},
        {"AP_TxPowerLevel", "QComboBox", ap.AP_TxPowerLevel},
        {"fmAPAdvance", "QGroupBox", ap.fmAPAdvance},
        {"AP_lblConfAuthType", "QLabel", ap.AP_lblConfAuthType},
        {"AP_AuthMode", "QComboBox", ap.AP_AuthMode},
        {"AP_lblFragmentTitle", "QLabel", ap.AP_lblFragmentTitle},
        {"AP_SetFragment", "QSlider", ap.AP_SetFragment},
        {"AP_lblFragment", "QLabel", ap.AP_lblFragment},
        {"AP_lblCTSRTSTitle", "QLabel", ap.AP_lblCTSRTSTitle},
        {"AP_SetRTS_CTS", "QSlider", ap.AP_SetRTS_CTS},
        {"AP_lblRTS_CTS", "QLabel", ap.AP_lblRTS_CTS},
        {"cmdAPConfRestore", "QPushButton", ap.cmdAPConfRestore},
        {"cmdAPConfUndo", "QPushButton", ap.cmdAPConfUndo},
        {"cmdAPConfApply", "QPushButton", ap.cmdAPConfApply},

        // Site Survey / Link Status
        {"lblSiteText", "QLabel", survey.lblSiteText},
        {"SiteSurveyListView", "QTreeWidget", survey.SiteSurveyListView},
        {"Rescan", "QPushButton", survey.Rescan},
        {"ConnectButton", "QPushButton", survey.ConnectButton},
        {"Reload", "QPushButton", survey.Reload},

        // Security
        {"lblSecEncryption", "QLabel", sec.lblSecEncryption},
        {"KeyLength", "QComboBox", sec.KeyLength},
        {"WepKeyInf", "QGroupBox", sec.WepKeyInf},
        {"NetworkKey1", "QLineEdit", sec.NetworkKey1},
        {"NetworkKey2", "QLineEdit", sec.NetworkKey2},
        {"NetworkKey3", "QLineEdit", sec.NetworkKey3},
        {"NetworkKey4", "QLineEdit", sec.NetworkKey4},
        {"DefaultKey1", "QRadioButton", sec.DefaultKey1},
        {"DefaultKey2", "QRadioButton", sec.DefaultKey2},
        {"DefaultKey3", "QRadioButton", sec.DefaultKey3},
        {"DefaultKey4", "QRadioButton", sec.DefaultKey4},
        {"Frame7", "QGroupBox", sec.Frame7},
        {"PassPhraseOpt", "QRadioButton", sec.PassPhraseOpt},
        {"ManualEntryOpt", "QRadioButton", sec.ManualEntryOpt},
        {"lblPassPhrase", "QLabel", sec.lblPassPhrase},
        {"PassPhrase", "QLineEdit", sec.PassPhrase},
        {"Frame9", "QGroupBox", sec.Frame9},
        {"KeyTypeLabel", "QLabel", sec.KeyTypeLabel},
        {"HEXOption", "QRadioButton", sec.HEXOption},
        {"ASCIIOption", "QRadioButton", sec.ASCIIOption},
        {"Check802", "QCheckBox", sec.Check802},
        {"Frame3", "QGroupBox", sec.Frame3},
        {"Label3", "QLabel", sec.Label3},
        {"ComboProfileName", "QComboBox", sec.ComboProfileName},
        {"CmdProfile", "QPushButton", sec.CmdProfile},
        {"Label5", "QLabel", sec.Label5},
        {"optEAPMD5", "QRadioButton", sec.optEAPMD5},
        {"optEAPTLS", "QRadioButton", sec.optEAPTLS},
        {"optEAPTTLS", "QRadioButton", sec.optEAPTTLS},
        {"Label4", "QLabel", sec.Label4},
        {"textEAPLoginName", "QLineEdit", sec.textEAPLoginName},
        {"checkEAPPermitPW", "QCheckBox", sec.checkEAPPermitPW},
        {"optEAPWinPW", "QRadioButton", sec.optEAPWinPW},
        {"optEAPPromptPW", "QRadioButton", sec.optEAPPromptPW},
        {"optEAPInputPW", "QRadioButton", sec.optEAPInputPW},
        {"textEAPInputPW", "QLineEdit", sec.textEAPInputPW},
        {"cmdSecRestore", "QPushButton", sec.cmdSecRestore},
        {"cmdSecUndo", "QPushButton", sec.cmdSecUndo},
        {"cmdSecApply", "QPushButton", sec.cmdSecApply},

        // Advanced
        {"Frame6", "QGroupBox", adv.Frame6},
        {"lblFragmentTitle", "QLabel", adv.lblFragmentTitle},
        {"SetFragment", "QSlider", adv.SetFragment},
        {"lblFragment", "QLabel", adv.lblFragment},
        {"lblCTSRTSTitle", "QLabel", adv.lblCTSRTSTitle},
        {"SetRTS_CTS", "QSlider", adv.SetRTS_CTS},
        {"lblRTS_CTS", "QLabel", adv.lblRTS_CTS},
        {"frameSecurity", "QGroupBox", adv.frameSecurity},
        {"Label6", "QLabel", adv.Label6},
        {"AuthMode", "QComboBox", adv.AuthMode},
        {"Label14", "QLabel", adv.Label14},
        {"Preamble", "QComboBox", adv.Preamble},
        {"cmdAdvRestore", "QPushButton", adv.cmdAdvRestore},
        {"cmdAdvUndo", "QPushButton", adv.cmdAdvUndo},
        {"cmdAdvApply", "QPushButton", adv.cmdAdvApply},

        // MAC Filter (the sixteen MACfilter00 boxes are checked on their own)
        {"lblFilterType", "QLabel", mac.lblFilterType},
        {"FilteType", "QComboBox", mac.FilteType},
        {"fmMAC", "QGroupBox", mac.fmMAC},
        {"cmdMacRestore", "QPushButton", mac.cmdMacRestore},
        {"cmdMacUndo", "QPushButton", mac.cmdMacUndo},
        {"cmdMacApply", "QPushButton", mac.cmdMacApply},

        // About
        {"imgLogo", "QLabel", about.imgLogo},
        {"Label1", "QLabel", about.Label1},
        {"lblWarning", "QLabel", about.lblWarning},
        {"Frame1", "QGroupBox", about.Frame1},
        {"Label2", "QLabel", about.Label2},
        {"DriverVersionSN", "QLabel", about.DriverVersionSN},
        {"Frame2", "QGroupBox", about.Frame2},
        {"Label8", "QLabel", about.Label8},
        {"Frame8", "QGroupBox", about.Frame8},
        {"Label15", "QLabel", about.Label15},
        {"FirmwareVersion", "QLabel", about.FirmwareVersion},
    };
    return controls;
}

// Each name is found exactly once under the window, is the member that code
// uses, and is of the kind that the handlers expect.
TEST_F(MainWindowLayout, EveryNamedControlIsUniqueAndOfItsKind)
{
    // A fresh table is built from the window each time, so its pointers are the window's current
    // members.
    for (const Control& control : everyControl(w)) {
        // Puts the control's name into any failure message, so a failing row can be told apart
        // from the others.
        SCOPED_TRACE(control.name);
        // findChildren searches all descendants, not only direct children, so a name reused on a
        // different page still counts twice.
        const QList<QObject*> found = w.findChildren<QObject*>(QString::fromLatin1(control.name));
        // ASSERT stops the test at the first missing or repeated name, before front() could be
        // read on an empty list.
        ASSERT_EQ(found.size(), 1);
        // The object found by name must be the very one the member points at, not a second object
        // with the same name.
        EXPECT_EQ(found.front(), control.member);
        // inherits also accepts subclasses of the kind; a failure prints the object's real class
        // name.
        EXPECT_TRUE(found.front()->inherits(control.kind)) << found.front()->metaObject()->className();
    }
}

TEST_F(MainWindowLayout, MacFilterBoxesAreOneArrayInIndexOrder)
{
    // Box i is named with i in plain decimal, so index 3 is "MACfilter00_3" and index 12 is
    // "MACfilter00_12", with no zero padding.
    for (int i = 0; i < kMacFilterEntries; ++i) {
        SCOPED_TRACE(i);
        const QString name = QStringLiteral("MACfilter00_%1").arg(i);
        // Only line edits are counted, so an object of another class with the same name does not
        // make the count differ from 1.
        const QList<QLineEdit*> found = w.findChildren<QLineEdit*>(name);
        ASSERT_EQ(found.size(), 1);
        // Index i of the page's array must hold the box whose name ends in i, so code that walks
        // the array meets the boxes in name order.
        EXPECT_EQ(found.front(), w.macFilterPage->MACfilter00[i]);
    }
}

TEST_F(MainWindowLayout, TabsHoldTheEightPagesInOrderAllVisible)
{
    // Pages are listed in the order their tabs must appear, index 0 being Link Info.
    const std::vector<QWidget*> pages = {w.linkInfoPage,   w.configurationPage, w.accessPointPage,
                                         w.siteSurveyPage, w.securityPage,      w.advancedPage,
                                         w.macFilterPage,  w.aboutPage};
    // ASSERT first, so the loop never indexes a tab or a page that is not there.
    ASSERT_EQ(w.SSTab1->count(), 8);
    for (int tab = 0; tab < 8; ++tab) {
        EXPECT_EQ(w.SSTab1->widget(tab), pages[tab]) << "tab " << tab;
        // isTabVisible reports whether the tab itself is shown in the bar, so it holds even though
        // the window is never shown in this test.
        EXPECT_TRUE(w.SSTab1->isTabVisible(tab)) << "tab " << tab;
    }
}

TEST_F(MainWindowLayout, PopUpMenuEntriesInOrder)
{
    // actions() returns entries in the order they were added to the menu, which is the order the
    // pop-up shows them.
    const QList<QAction*> entries = w.Menu->actions();
    // The count is asserted so that indexing 0 to 2 is valid.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], w.Exitprg);
    EXPECT_EQ(entries[1], w.ViewAvailableNetworkA);
    EXPECT_EQ(entries[2], w.AboutA);
}

TEST_F(MainWindowLayout, TimersHaveTheirIntervalsAndAreStopped)
{
    // Intervals are in milliseconds, from 2 for TimerOnlyWaitFor8021xOver to 5000 for the two
    // card-detection timers.
    const struct {
        QTimer* timer;
        int intervalMs;
    } timers[] = {
        {w.Timer1, 300},
        {w.Timer2, 1000},
        {w.Timer3, 950},
        {w.DetectCardOffTimer, 5000},
        {w.DetectCardOnTimer, 5000},
        {w.TimerOnlyForAuth8021x, 1000},
        {w.TimerOnlyWaitFor8021xOver, 2},
    };
    for (const auto& [timer, intervalMs] : timers) {
        SCOPED_TRACE(timer->objectName().toStdString());
        EXPECT_EQ(timer->interval(), intervalMs);
        // Building the window must not start any timer, and every timer repeats rather than firing
        // once.
        EXPECT_FALSE(timer->isActive());
        EXPECT_FALSE(timer->isSingleShot());
    }
}

// The two threshold pairs: 2305 is "off", the fragmentation slider stops at 256.
TEST_F(MainWindowLayout, ThresholdSlidersRangesAndSteps)
{
    // Both slider pairs use the same ranges and steps, on the Advanced page and on the access
    // point page.
    const struct {
        QSlider* slider;
        int minimum, maximum, pageStep;
    } sliders[] = {
        {w.advancedPage->SetFragment, 256, 2305, 10},
        {w.advancedPage->SetRTS_CTS, 0, 2305, 230},
        {w.accessPointPage->AP_SetFragment, 256, 2305, 10},
        {w.accessPointPage->AP_SetRTS_CTS, 0, 2305, 230},
    };
    for (const auto& [slider, minimum, maximum, pageStep] : sliders) {
        SCOPED_TRACE(slider->objectName().toStdString());
        EXPECT_EQ(slider->minimum(), minimum);
        EXPECT_EQ(slider->maximum(), maximum);
        // Every slider moves by 1 on an arrow key. A page step of 230 crosses the 0 to 2305 range
        // in about ten steps, since 10 x 230 = 2300, while the fragmentation slider moves 10 at a
        // time.
        EXPECT_EQ(slider->singleStep(), 1);
        EXPECT_EQ(slider->pageStep(), pageStep);
    }
}

// Texts fixed in the layout, which start-up does not set.
TEST_F(MainWindowLayout, FixedTexts)
{
    // Each row names a control, the Qt property read from it (text, toolTip or a group box's
    // title) and the exact text expected.
    const struct {
        const char* name;
        const char* property;
        const char* text;
    } texts[] = {
        {"utilityVersion", "text", "4.0.0.0"},
        {"DriverVersionSN", "text", "1.0.0.1"},
        {"FirmwareVersion", "text", "1.0.0.1"},
        {"Reload", "text", "Refresh"},
        {"Rescan", "toolTip", "Rescan Site Survey"},
        {"ConnectButton", "toolTip", "Connect to Assign Network"},
        {"SubmitSecurity", "text", "Submit"},
        {"SetSSID", "text", "any"},
        {"AP_SetSSID", "text", "Any"},
        {"AP_TxRate1M", "text", "1M"},
        {"AP_TxRate2M", "text", "2M"},
        {"AP_TxRate55M", "text", "5.5M"},
        {"AP_TxRate11M", "text", "11M"},
        {"lblFragment", "text", "2305"},
        {"Frame3", "title", "802.1x"},
        {"Check802", "text", "Enable network access control using IEEE 802.1X"},
        {"CmdProfile", "text", "Profile..."},
        {"optEAPMD5", "text", "MD5"},
        {"checkEAPPermitPW", "text", "Permit login using password"},
        {"optEAPPromptPW", "text", "Prompt for password"},
        {"optEAPInputPW", "text", "Use password"},
    };
    for (const auto& [name, property, text] : texts) {
        SCOPED_TRACE(name);
        // findChild searches all descendants and returns the first match. utilityVersion is not in
        // the everyControl table, so only this lookup requires it to exist.
        QObject* control = w.findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        // A property the control's class lacks reads as an invalid QVariant whose string is empty,
        // so a wrong property name fails the comparison.
        EXPECT_EQ(control->property(property).toString(), QString::fromLatin1(text));
    }
}

// Reads every item text in index order; an empty combo box gives an empty vector.
std::vector<QString> entriesOf(const QComboBox* combo)
{
    std::vector<QString> entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.push_back(combo->itemText(i));
    return entries;
}

TEST_F(MainWindowLayout, FixedListEntries)
{
    EXPECT_EQ(entriesOf(w.accessPointPage->AP_TxPowerLevel),
              (std::vector<QString>{"Level 0 (Maximum Power)", "Level 1", "Level 2", "Level 3 (Minimum Power)"}));
    // The profile list holds the single entry "(NULL)", but its current index of -1 means that
    // entry is not selected.
    EXPECT_EQ(entriesOf(w.securityPage->ComboProfileName), std::vector<QString>{"(NULL)"});
    EXPECT_EQ(w.securityPage->ComboProfileName->currentIndex(), -1);

    // The header item's texts are the column titles of the site survey list, read left to right.
    QTreeWidgetItem* header = w.siteSurveyPage->SiteSurveyListView->headerItem();
    std::vector<QString> columns;
    for (int column = 0; column < header->columnCount(); ++column)
        columns.push_back(header->text(column));
    EXPECT_EQ(columns, (std::vector<QString>{"SSID", "BSSID", "Signal", "Channel", "WEP", "BSS Type"}));
}

// Only the combo boxes whose text can be typed into accept typing; the drop-down
// lists offer their entries alone.
TEST_F(MainWindowLayout, WhichListsTakeTypedText)
{
    // Profilename, NetworkType, TxRate and CombConfPSMode must accept typed text; every other list
    // here must not.
    const struct {
        const char* name;
        bool editable;
    } lists[] = {
        {"Profilename", true},      {"NetworkType", true},      {"TxRate", true},
        {"CombConfPSMode", true},   {"Channel", false},         {"AP_CHANNEL", false},
        {"AP_TxPowerLevel", false}, {"AP_AuthMode", false},     {"KeyLength", false},
        {"AuthMode", false},        {"Preamble", false},        {"FilteType", false},
        {"ComboProfileName", false},
    };
    for (const auto& [name, editable] : lists) {
        SCOPED_TRACE(name);
        auto* combo = w.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->isEditable(), editable);
    }
    // The access point SSID box takes at most 32 characters.
    EXPECT_EQ(w.accessPointPage->AP_SetSSID->maxLength(), 32);
}

// Controls that the window starts with hidden or disabled; everything else that
// the program later enables or shows depends on this starting point.
TEST_F(MainWindowLayout, StartsHiddenOrDisabled)
{
    const SecurityPage& sec = *w.securityPage;
    // isHidden reports a widget that was hidden itself, so it works while the window is not shown,
    // when isVisible would be false for every widget.
    for (QWidget* hidden : std::vector<QWidget*>{w.SubmitSecurity, sec.Frame3, sec.Check802, sec.optEAPTLS,
                                                 sec.optEAPTTLS, sec.optEAPWinPW, w.siteSurveyPage->Reload}) {
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    }
    // isEnabled is false also when an ancestor is disabled. SubmitSecurity, optEAPTLS and
    // optEAPTTLS must be hidden and disabled at once.
    for (QWidget* disabled : std::vector<QWidget*>{
             w.SubmitSecurity, w.linkInfoPage->DisplayUnit, w.siteSurveyPage->ConnectButton, sec.NetworkKey1,
             sec.NetworkKey2, sec.NetworkKey3, sec.NetworkKey4, sec.DefaultKey1, sec.DefaultKey2, sec.DefaultKey3,
             sec.DefaultKey4, sec.HEXOption, sec.ASCIIOption, sec.optEAPTLS, sec.optEAPTTLS}) {
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    }
    // These must be enabled from the start, so neither they nor any ancestor may be disabled.
    for (QWidget* enabled : std::vector<QWidget*>{sec.PassPhraseOpt, sec.ManualEntryOpt, sec.PassPhrase,
                                                  w.siteSurveyPage->Rescan, w.linkInfoPage->CmdInfoScan}) {
        EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
    }
}

TEST_F(MainWindowLayout, StartingSelectionsOfOptionsAndCheckBoxes)
{
    const SecurityPage& sec = *w.securityPage;
    const struct {
        // QAbstractButton covers both radio buttons and check boxes, so one table holds both.
        QAbstractButton* button;
        bool checked;
    } states[] = {
        {w.linkInfoPage->StationOption, true}, {w.linkInfoPage->APOption, false},
        {sec.HEXOption, true},                 {sec.ASCIIOption, false},
        {sec.PassPhraseOpt, false},            {sec.ManualEntryOpt, false},
        {sec.DefaultKey1, false},              {sec.DefaultKey2, false},
        {sec.DefaultKey3, false},              {sec.DefaultKey4, false},
        {sec.Check802, true},                  {sec.optEAPMD5, true},
        {sec.checkEAPPermitPW, true},          {sec.optEAPPromptPW, true},
        {w.accessPointPage->HideSSID, false},
    };
    // PassPhraseOpt and ManualEntryOpt are both unchecked: that option group starts with nothing
    // selected, as do the four default-key options.
    for (const auto& [button, checked] : states)
        EXPECT_EQ(button->isChecked(), checked) << button->objectName().toStdString();
}

// Each option group is independent: picking an option clears only the others
// of its own group.
TEST_F(MainWindowLayout, OptionGroupsAreIndependent)
{
    const SecurityPage& sec = *w.securityPage;
    // The page is held by const reference, but its members are pointers, so the buttons they point
    // to can still be checked.
    sec.DefaultKey3->setChecked(true);
    sec.ManualEntryOpt->setChecked(true);
    sec.ASCIIOption->setChecked(true);
    sec.optEAPInputPW->setChecked(true);
    w.linkInfoPage->APOption->setChecked(true);

    EXPECT_TRUE(sec.DefaultKey3->isChecked());
    EXPECT_TRUE(sec.ManualEntryOpt->isChecked());
    EXPECT_TRUE(sec.ASCIIOption->isChecked());
    // HEXOption is cleared because ASCIIOption is in its group; optEAPMD5 stays because
    // optEAPInputPW is not in its group, while optEAPPromptPW is.
    EXPECT_FALSE(sec.HEXOption->isChecked());
    EXPECT_TRUE(sec.optEAPMD5->isChecked());
    EXPECT_FALSE(sec.optEAPPromptPW->isChecked());
    // APOption and StationOption form one group, so picking the access point clears the station
    // option.
    EXPECT_FALSE(w.linkInfoPage->StationOption->isChecked());

    // DefaultKey1 clears DefaultKey3 in the key group but leaves ASCIIOption in the key-type
    // group.
    sec.DefaultKey1->setChecked(true);
    EXPECT_FALSE(sec.DefaultKey3->isChecked());
    EXPECT_TRUE(sec.ASCIIOption->isChecked());
}

// The preamble list and its label sit in the frame with the authentication
// list, and the two lists start at the same place.
TEST_F(MainWindowLayout, PreambleSharesTheAuthenticationFrameAndColumn)
{
    const AdvancedPage& adv = *w.advancedPage;
    // The tab is made current and the window shown so that the page is laid out and its widgets
    // count as visible; widgets on a tab that is not current are hidden.
    w.SSTab1->setCurrentWidget(w.advancedPage);
    w.show();
    // rect() is the frame in its own coordinates, starting at 0,0, the same coordinates mapTo
    // gives the controls inside it.
    const QRect frame = adv.frameSecurity->rect();
    for (QWidget* inside : std::vector<QWidget*>{adv.Label14, adv.Preamble, adv.Label6, adv.AuthMode}) {
        SCOPED_TRACE(inside->objectName().toStdString());
        // The control's top-left corner is mapped into the frame's coordinates and given the
        // control's size, so contains() requires the whole control to lie inside the frame.
        const QRect shown(inside->mapTo(adv.frameSecurity, QPoint(0, 0)), inside->size());
        EXPECT_TRUE(frame.contains(shown));
        EXPECT_TRUE(inside->isVisible());
    }
    // Both lists are mapped to the page, so their positions can be compared even if they sit in
    // different containers.
    const QPoint preamble = adv.Preamble->mapTo(w.advancedPage, QPoint(0, 0));
    const QPoint authentication = adv.AuthMode->mapTo(w.advancedPage, QPoint(0, 0));
    EXPECT_EQ(preamble.x(), authentication.x());
    // Y grows downward, so the preamble list must sit below the authentication list, in the same
    // column and with the same width.
    EXPECT_GT(preamble.y(), authentication.y());
    EXPECT_EQ(adv.Preamble->width(), adv.AuthMode->width());
}

} // namespace
