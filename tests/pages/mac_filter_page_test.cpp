/*
 * Drives the MAC filter page and the station list on the link status tab through the simulated
 * adapter, registry and dialog recorder that PagesFixture supplies. Each test types into the
 * sixteen address boxes and the filter-type combo, clicks Apply, Undo or Restore, and then checks
 * three things: the adapter call log, the registry values, and the list the adapter reports back
 * through VBQueryWLAPFilterList. MacFilterPageTest starts every test in access-point mode with the
 * filter tab current and an empty call log, so the log holds only calls made by the action under
 * test. StationListTest reuses that setup and reads the rows of the survey list.
 */
#include "tests/pages/pages_fixture.h"

#include "core/mode_layout.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <fstream>
#include <iterator>

namespace {

// These are tab indices into SSTab1. The station list tests switch to kLinkStatusTab before
// reloading, and SetUp selects kMacFilterTab so the page is current while it is edited.
constexpr int kLinkStatusTab = 3;
constexpr int kMacFilterTab = 6;

// Access-point mode as a switch leaves it, the MAC filter page shown.
class MacFilterPageTest : public PagesFixture {
protected:
    // The operating-mode flag is set before showModeLayout and applyModeSettings, so the
    // access-point pages and filter list are loaded from the registry. The log is cleared last so
    // that none of these setup calls show up in the tests' call-log checks.
    void SetUp() override
    {
        startWith({.accessPointFirmware = true});
        program_.state.gStateFlags(kFlagOperatingMode) = 1;
        showModeLayout(window_, true);
        form_.accessPoint.applyModeSettings();
        window_.SSTab1->setCurrentIndex(kMacFilterTab);
        sim_.clearCallLog();
    }

    // Registry entry numbers start at 1 and box indices start at 0, so the text of box(i) is
    // stored under entry i+1.
    std::string storedAddress(int entry) { return registry_.regRead(regpath::macValue("MACAddress" + std::to_string(entry))); }
    std::string storedValid(int entry) { return registry_.regRead(regpath::macValue("MACValid" + std::to_string(entry))); }
    std::string storedMode() { return registry_.regRead(regpath::securityValue("AP_MACFilterMode")); }

    // Reads the list as the adapter simulation holds it now, whatever the page shows. The byte
    // count passed is the size of the whole sixteen-entry array.
    std::array<MacListEntry, 16> adapterFilterList()
    {
        std::array<MacListEntry, 16> list{};
        QV_CALL(adapters_, VBQueryWLAPFilterList, &program_.state.gCurAdapter, list.data(),
                static_cast<int32_t>(sizeof list));
        return list;
    }

    // Returns the whole registry backing file as bytes. Comparing it before and after a refused
    // Apply proves that nothing at all was written, not just the values a test names.
    std::string hiveText()
    {
        std::ifstream file(hivePath_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The page counts as edited only when Apply and Undo are both enabled. A completed Apply
    // disables both.
    bool edited() { return mac().cmdMacApply->isEnabled() && mac().cmdMacUndo->isEnabled(); }

    MacFilterPage& mac() { return *window_.macFilterPage; }
    // MACfilter00 holds the sixteen address boxes, indexed from 0.
    QLineEdit& box(int index) { return *mac().MACfilter00[static_cast<std::size_t>(index)]; }
};

TEST_F(MacFilterPageTest, ApplyTakesAddressesInTheUsualNotationsAndStoresTheListReadBack)
{
    struct Case {
        const char* typed;
        const char* shownAndStored;
    };
    // Dashes, colons, spaces, dots, no separator and surrounding blanks are all accepted. Each
    // comes back as six upper-case byte pairs separated by single spaces. A box that is empty or
    // holds only blanks becomes an empty, unused entry.
    const Case cases[] = {
        {"00-0a-1b-2c-3d-4e", "00 0A 1B 2C 3D 4E"},
        {"000a1b2c3d4e", "00 0A 1B 2C 3D 4E"},
        {"00:0B:3b:55:10:02", "00 0B 3B 55 10 02"},
        {" 00 0b 3b 55 10 01 ", "00 0B 3B 55 10 01"},
        {"00.0b.3b.55.10.03", "00 0B 3B 55 10 03"},
        {"   ", ""},
        {"", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        box(static_cast<int>(i)).setText(QString::fromLatin1(cases[i].typed));
    mac().FilteType->setCurrentIndex(1);
    ASSERT_TRUE(edited());

    mac().cmdMacApply->click();

    // Apply first queries the current mode and starts a site survey. It then sends the mode, then
    // the list, restarts the adapter, and finally reads the list back. The boxes are refilled from
    // that read-back.
    EXPECT_EQ(sim_.callLog(), (std::vector<std::string>{"VBQueryWLAPFilterMode()", "VBWLSiteSurveyStart()",
                                                        "VBSetWLAPFilterMode(1)", "VBSetWLAPFilterList(112)",
                                                        "VBSetWLRestartNIC()", "VBQueryWLAPFilterList(112)"}));
    const auto list = adapterFilterList();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typed);
        const int entry = static_cast<int>(i) + 1;
        // An entry is expected to be in use exactly when its expected text is non-empty.
        const bool valid = *cases[i].shownAndStored != '\0';
        EXPECT_EQ(box(static_cast<int>(i)).text(), cases[i].shownAndStored);
        EXPECT_EQ(storedAddress(entry), cases[i].shownAndStored);
        EXPECT_EQ(storedValid(entry), valid ? "1" : "0");
        EXPECT_EQ(list[i].inUse, valid ? 1 : 0);
    }
    // Byte pairs are read as hexadecimal: "0a" reaches the adapter as 0x0A and "4e" as 0x4E.
    EXPECT_EQ(list[0].mac[1], 0x0A);
    EXPECT_EQ(list[0].mac[5], 0x4E);
    // Entries beyond the typed boxes, up to the last entry 16, are stored as unused.
    EXPECT_EQ(storedValid(16), "0");
    EXPECT_EQ(storedMode(), "1");
    EXPECT_FALSE(mac().cmdMacApply->isEnabled());
    EXPECT_FALSE(mac().cmdMacUndo->isEnabled());
    EXPECT_TRUE(dialogs_.shown.empty());
}

// Text that is not an address would reach the adapter as another address or as
// an unused entry: the entry is named and nothing is sent or stored.
TEST_F(MacFilterPageTest, ApplyRefusesABoxThatHoldsNoAddressAndSendsNothing)
{
    // A first successful Apply stores a baseline. The hive snapshot taken next is what every
    // refused Apply must leave unchanged.
    box(0).setText(QStringLiteral("00:0b:3b:55:10:01"));
    mac().cmdMacApply->click();
    const std::string storedBefore = hiveText();
    // Each text fails for a different reason: too few or too many digits, a hex prefix, stray
    // letters, a trailing separator, a non-ASCII letter, or separators alone.
    const char* const refused[] = {
        "12345",
        "zz:00:0b:3b:55:10:07",  // twelve digits once the letters are dropped
        "00-0a-1b-2c-3d-4",      // 11 digits
        "00-0a-1b-2c-3d-4e-5",   // 13 digits
        "0x000b3b551001",
        "00:0b:3b:55:10:01,",
        "00 0B 3B 55 10 \u00c9",
        "--:--",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        const QString typed = QString::fromUtf8(text);
        // The type and box 1 are changed on every pass so the page is edited. The refusal must
        // keep those edits along with the refused text.
        mac().FilteType->setCurrentIndex(2);
        box(1).setText(QStringLiteral("00:0b:3b:55:10:02"));
        box(12).setText(typed);
        sim_.clearCallLog();
        dialogs_.shown.clear();

        mac().cmdMacApply->click();

        ASSERT_EQ(dialogs_.shown.size(), 1u);
        // The message quotes the refused text exactly as typed. The text is then left selected in
        // its box, ready to be retyped.
        EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("MAC address 12. \"%1\" is not valid.\nPlease input 12 "
                                                         "hexadecimal digits, for example 00 0A 1B 2C 3D 4E.")
                                              .arg(typed));
        EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Question);
        EXPECT_EQ(dialogs_.shown[0].title, "Tessel USB Utility");
        EXPECT_TRUE(sim_.callLog().empty());
        EXPECT_EQ(hiveText(), storedBefore);
        EXPECT_EQ(box(12).text(), typed);
        EXPECT_EQ(box(12).selectedText(), typed);
        EXPECT_EQ(box(1).text(), "00:0b:3b:55:10:02") << "the page keeps what was typed";
        EXPECT_TRUE(edited());
    }

    // Once box 12 holds a valid address, the same edits go through. Box 12 lands in entry 13, and
    // type index 2 is stored as mode "2".
    box(12).setText(QStringLiteral("00-0b-3b-55-10-0c"));
    dialogs_.shown.clear();
    mac().cmdMacApply->click();
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(storedAddress(2), "00 0B 3B 55 10 02");
    EXPECT_EQ(storedAddress(13), "00 0B 3B 55 10 0C");
    EXPECT_EQ(storedMode(), "2");
    EXPECT_EQ(adapterFilterList()[12].mac[5], 0x0C);
}

TEST_F(MacFilterPageTest, AFailedReadBackKeepsTheListSentAndSaysSo)
{
    box(0).setText(QStringLiteral("00:0b:3b:55:10:01"));
    box(1).setText(QStringLiteral("  "));
    mac().FilteType->setCurrentIndex(2);
    // The forced -1 makes only the final read-back fail. Apply has already sent and stored the
    // list by then, so the boxes still show normalised text and a warning replaces the usual
    // silence.
    sim_.forceResult("VBQueryWLAPFilterList", -1);

    mac().cmdMacApply->click();

    EXPECT_EQ(box(0).text(), "00 0B 3B 55 10 01");
    EXPECT_EQ(box(1).text(), "");
    EXPECT_EQ(storedAddress(1), "00 0B 3B 55 10 01");
    EXPECT_EQ(storedValid(1), "1");
    EXPECT_EQ(storedValid(2), "0");
    EXPECT_EQ(storedMode(), "2");
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_TRUE(dialogs_.shown[0].text.contains(QStringLiteral("did not report its MAC filter list")));
    EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Warning);
}

TEST_F(MacFilterPageTest, RestoreDefaultsThenApplySendsAndStoresAnEmptyOpenFilter)
{
    box(3).setText(QStringLiteral("000a1b2c3d4e"));
    mac().FilteType->setCurrentIndex(1);
    mac().cmdMacApply->click();
    sim_.clearCallLog();

    // Restore only resets the page: it makes no adapter call, sets the type to Disable and clears
    // the boxes. It marks the page edited, so nothing is sent or stored until Apply is clicked.
    mac().cmdMacRestore->click();
    EXPECT_TRUE(sim_.callLog().empty());
    EXPECT_EQ(mac().FilteType->currentText(), "Disable");
    EXPECT_EQ(box(3).text(), "");
    EXPECT_TRUE(edited());
    mac().cmdMacApply->click();

    EXPECT_EQ(storedMode(), "0");
    for (int entry = 1; entry <= 16; ++entry) {
        EXPECT_EQ(storedValid(entry), "0") << entry;
        EXPECT_EQ(storedAddress(entry), "") << entry;
    }
    for (const MacListEntry& entry : adapterFilterList())
        EXPECT_EQ(entry.inUse, 0);
}

TEST_F(MacFilterPageTest, UndoShowsTheStoredFilterWithoutAskingTheAdapter)
{
    struct Case {
        const char* storedMode; // nullptr: nothing stored
        const char* typeShown;
    };
    // With no stored mode, or a stored mode outside the combo (3 or -1), the page shows Disable.
    // Only entries whose MACValid is 1 are shown, so box 2 stays empty although entry 3 has a
    // stored address.
    const Case cases[] = {{nullptr, "Disable"}, {"2", "Reject"}, {"3", "Disable"}, {"-1", "Disable"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedMode ? c.storedMode : "nothing stored");
        if (c.storedMode) {
            registry_.regWriteString(regpath::securityValue("AP_MACFilterMode"), c.storedMode);
            registry_.regWriteDword(regpath::macValue("MACValid2"), 1);
            registry_.regWriteString(regpath::macValue("MACAddress2"), "00 0B 3B 55 10 02");
            registry_.regWriteDword(regpath::macValue("MACValid3"), 0);
            registry_.regWriteString(regpath::macValue("MACAddress3"), "00 0B 3B 55 10 03");
        }
        mac().FilteType->setCurrentIndex(1);
        box(0).setText(QStringLiteral("typed"));
        box(2).setText(QStringLiteral("typed"));
        sim_.clearCallLog();

        mac().cmdMacUndo->click();

        EXPECT_EQ(mac().FilteType->currentText(), c.typeShown);
        // Undo also copies the shown index into gCurConfig.AP_MACFilterMode.
        EXPECT_EQ(program_.state.gCurConfig.AP_MACFilterMode, mac().FilteType->currentIndex());
        EXPECT_EQ(box(0).text(), "");
        EXPECT_EQ(box(1).text(), c.storedMode ? "00 0B 3B 55 10 02" : "");
        EXPECT_EQ(box(2).text(), "");
        EXPECT_TRUE(edited()) << "Undo leaves the buttons as they are";
        EXPECT_TRUE(sim_.callLog().empty());
    }
}

TEST_F(MacFilterPageTest, ChangingTheTypeOrAnAddressMarksThePageEdited)
{
    // Leaving and re-entering the tab shows the page unedited, with Apply disabled, before each
    // change. The unary plus turns each captureless lambda into a function pointer so both share
    // one type in the initializer list.
    for (const auto& change : {+[](MacFilterPage& p) { p.FilteType->setCurrentIndex(2); },
                               +[](MacFilterPage& p) { p.MACfilter00[15]->setText(QStringLiteral("0")); }}) {
        window_.SSTab1->setCurrentIndex(0);
        window_.SSTab1->setCurrentIndex(kMacFilterTab);
        ASSERT_FALSE(mac().cmdMacApply->isEnabled());
        change(mac());
        EXPECT_TRUE(edited());
    }
}

// A switch into access-point mode loads the stored list through the same
// address reading as Apply: a stored text that is not six bytes is not sent.
TEST_F(MacFilterPageTest, AStoredAddressThatIsNotSixBytesIsNotSent)
{
    // Each pair is a stored text and the inUse flag the adapter should receive. MACValid is 1 for
    // every entry, so only the text decides. Seven bytes, three bytes and empty text are not sent;
    // twelve digits without separators are.
    const std::pair<const char*, uint8_t> stored[] = {
        {"00 0B 3B 55 10 01", 1}, {"00 0B 3B 55 10 01 FF", 0}, {"00 0B 3B", 0}, {"000B3B551001", 1}, {"", 0}};
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        registry_.regWriteDword(regpath::macValue("MACValid" + std::to_string(i + 1)), 1);
        registry_.regWriteString(regpath::macValue("MACAddress" + std::to_string(i + 1)), stored[i].first);
    }

    form_.accessPoint.applyModeSettings();

    const auto list = adapterFilterList();
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        SCOPED_TRACE(stored[i].first);
        EXPECT_EQ(list[i].inUse, stored[i].second);
        // Unlike Apply, loading shows the stored text unchanged, without normalising it.
        EXPECT_EQ(box(static_cast<int>(i)).text(), stored[i].first) << "the box shows what is stored";
    }
    EXPECT_EQ(list[3].mac[5], 0x01);
}

// Adds access to the site survey page. rows() returns the first-column text of each top-level row,
// in display order.
class StationListTest : public MacFilterPageTest {
protected:
    SiteSurveyPage& linkStatus() { return *window_.siteSurveyPage; }

    std::vector<std::string> rows()
    {
        std::vector<std::string> texts;
        QTreeWidget& list = *linkStatus().SiteSurveyListView;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            texts.push_back(list.topLevelItem(i)->text(0).toStdString());
        return texts;
    }
};

TEST_F(StationListTest, RefreshListsTheStationsTheFilterLetsIn)
{
    struct Case {
        int filterType;
        std::vector<std::string> rows;
    };
    // Box 4 holds 00-0b-3b-55-10-02 in every case. Type 0 lists all three simulated stations, type
    // 1 lists only that station, and type 2 lists every station except it.
    const Case cases[] = {
        {0, {"00:0B:3B:55:10:01", "00:0B:3B:55:10:02", "00:1C:44:7E:90:0A"}},
        {1, {"00:0B:3B:55:10:02"}},
        {2, {"00:0B:3B:55:10:01", "00:1C:44:7E:90:0A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterType);
        window_.SSTab1->setCurrentIndex(kMacFilterTab);
        mac().FilteType->setCurrentIndex(c.filterType);
        box(4).setText(QStringLiteral("00-0b-3b-55-10-02"));
        mac().cmdMacApply->click();
        window_.SSTab1->setCurrentIndex(kLinkStatusTab);
        // The reload advances the fixture clock. Integer division accepts anything from 3000 to
        // 3999 ms as three seconds.
        const uint64_t before = clock_.elapsedMs();

        linkStatus().Reload->click();

        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ((clock_.elapsedMs() - before) / 1000, 3u) << "the three-second wait";
    }
    QTreeWidget& list = *linkStatus().SiteSurveyListView;
    EXPECT_EQ(list.headerItem()->text(0), "Station MAC Address");
    EXPECT_GT(list.columnWidth(0), 0);
    // Every column except the first has width 0 and the last section does not stretch, so only the
    // station column is visible.
    EXPECT_FALSE(list.header()->stretchLastSection()) << "no other column takes the room left";
    for (int column = 1; column < list.columnCount(); ++column)
        EXPECT_EQ(list.columnWidth(column), 0) << column;
    EXPECT_TRUE(list.isEnabled());
    EXPECT_TRUE(linkStatus().Reload->isEnabled());
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
}

TEST_F(StationListTest, RefreshWithNoStationLetInShowsOnlyTheHeader)
{
    // Type 1 with every box empty lets no station in, yet the header item still carries its text.
    mac().FilteType->setCurrentIndex(1);
    mac().cmdMacApply->click();
    window_.SSTab1->setCurrentIndex(kLinkStatusTab);

    linkStatus().Reload->click();

    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(linkStatus().SiteSurveyListView->headerItem()->text(0), "Station MAC Address");
}

// After a mode switch the list is disabled: the next click on the tab strip
// while tab 3 is shown fills it; once filled, clicks leave it alone.
TEST_F(StationListTest, AClickOnTheTabsFillsTheDisabledList)
{
    // Sends only a left-button release, at the centre of the link status tab's rectangle, straight
    // to the tab bar.
    const auto releaseOnTabs = [&] {
        QTabBar& tabs = *window_.SSTab1->tabBar();
        const QPoint at = tabs.tabRect(kLinkStatusTab).center();
        QMouseEvent event(QEvent::MouseButtonRelease, at, tabs.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&tabs, &event);
    };
    // The list is disabled by hand, as a mode switch would leave it.
    linkStatus().SiteSurveyListView->setEnabled(false);
    window_.SSTab1->setCurrentIndex(kMacFilterTab);
    releaseOnTabs();
    EXPECT_TRUE(sim_.callLog().empty()) << "another tab shown";

    window_.SSTab1->setCurrentIndex(kLinkStatusTab);
    releaseOnTabs();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(linkStatus().SiteSurveyListView->isEnabled());

    // With the list filled and enabled, a further release makes no adapter call.
    sim_.clearCallLog();
    releaseOnTabs();
    EXPECT_TRUE(sim_.callLog().empty());
}

} // namespace
