// The Advanced page as a user works it: the sliders and their labels, Apply's
// per-value rules, Restore Defaults and Undo, and the OK button's order.

#include "pages/advanced_page.h"
#include "security/security_page.h"
#include "tests/core/adapter_world.h"
#include "tests/pages/pages_fixture.h"
#include "tests/support/keyboard.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTabWidget>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kAdvancedTab = 5;
constexpr const char* kProfile = "Home";

class AdvancedPageTest : public PagesFixture {
protected:
    void SetUp() override { open(); }

    // Lists kProfile and clears the Configuration page's pending state. It then stores the profile
    // values that Undo later reloads and shows the Advanced tab. The call log is cleared last so
    // tests see only their own calls.
    void open(WorldOptions options = {})
    {
        startWith(options);
        conf().Profilename->addItem(QString::fromLatin1(kProfile));
        // Listing the profile loads it onto the Configuration page; as at
        // start-up, no Configuration edit is pending.
        conf().cmdConfApply->setEnabled(false);
        conf().cmdConfUndo->setEnabled(false);
        // These values come back on the page as fragmentation 1500 and RTS/CTS 500. Authentication
        // 1 shows as combo index 0 and preamble 2 as index 1, so each combo index is the stored
        // value minus 1.
        storeProfile(1500, 500, 1, 2);
        window_.SSTab1->setCurrentIndex(kAdvancedTab);
        sim_.clearCallLog();
    }

    AdvancedPage& adv() { return *window_.advancedPage; }

    // Writes the four values as DWORDs under the profile key, using the value names the page reads
    // back.
    void storeProfile(int16_t fragment, int16_t rtsCts, int16_t authMode, int16_t preamble)
    {
        registry_.regWriteDword(profileValue("FragmentThreshold"), fragment);
        registry_.regWriteDword(profileValue("RTSCTSThreshold"), rtsCts);
        registry_.regWriteDword(profileValue("Authentication Mode"), authMode);
        registry_.regWriteDword(profileValue("Pramble"), preamble);
    }

    std::string profileValue(const char* name) { return regpath::profileValue(kProfile, name); }
};

TEST_F(AdvancedPageTest, SlidersMovedByTheUserShowTheirValue)
{
    struct Case {
        const char* name;
        // Member pointers let one loop drive either slider and check that slider's own label and
        // title.
        QSlider* AdvancedPage::*slider;
        int key;
        int value;
        QLabel* AdvancedPage::*title;
        QLabel* AdvancedPage::*label;
        const char* titleText;
    };
    // Each key starts from the profile's 1500 and 500. Right adds 1 (1501) and PageUp adds 230
    // (730). End gives 2305 with the "(Disabled)" title. Home stops at each slider's minimum: 256
    // for fragmentation and 0 for RTS/CTS.
    const Case cases[] = {
        {"fragmentation to the end", &AdvancedPage::SetFragment, Qt::Key_End, 2305, &AdvancedPage::lblFragmentTitle,
         &AdvancedPage::lblFragment, "Fragmentation Threshold (Disabled)"},
        {"fragmentation stops at 256", &AdvancedPage::SetFragment, Qt::Key_Home, 256,
         &AdvancedPage::lblFragmentTitle, &AdvancedPage::lblFragment, "Fragmentation Threshold "},
        {"fragmentation one step", &AdvancedPage::SetFragment, Qt::Key_Right, 1501, &AdvancedPage::lblFragmentTitle,
         &AdvancedPage::lblFragment, "Fragmentation Threshold "},
        {"RTS/CTS to the end", &AdvancedPage::SetRTS_CTS, Qt::Key_End, 2305, &AdvancedPage::lblCTSRTSTitle,
         &AdvancedPage::lblRTS_CTS, "RTS/CTS Threshold (Disabled)"},
        {"RTS/CTS takes 0", &AdvancedPage::SetRTS_CTS, Qt::Key_Home, 0, &AdvancedPage::lblCTSRTSTitle,
         &AdvancedPage::lblRTS_CTS, "RTS/CTS Threshold "},
        {"RTS/CTS a large step", &AdvancedPage::SetRTS_CTS, Qt::Key_PageUp, 730, &AdvancedPage::lblCTSRTSTitle,
         &AdvancedPage::lblRTS_CTS, "RTS/CTS Threshold "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undo reloads the profile and turns Apply off, so each key acts on the same values and
        // the enabling that follows comes from that key alone.
        adv().cmdAdvUndo->click();
        ASSERT_FALSE(adv().cmdAdvApply->isEnabled());

        // The key goes through the slider as user input, and that input is what updates the label
        // and title and marks the page edited.
        keyboard::press(*(adv().*c.slider), c.key);

        EXPECT_EQ((adv().*c.slider)->value(), c.value);
        EXPECT_EQ((adv().*c.label)->text(), QString::number(c.value));
        EXPECT_EQ((adv().*c.title)->text(), QString::fromLatin1(c.titleText));
        EXPECT_TRUE(adv().cmdAdvApply->isEnabled());
        EXPECT_TRUE(adv().cmdAdvUndo->isEnabled());
    }
}

// One row of Apply's rules. The inputs are the Security key length, one call with a forced result,
// and whether a profile is named. The outputs are the expected adapter calls, driver values and
// profile values.
struct ApplyCase {
    const char* name;
    int keyLength;                    // Security page: 0 WEP off
    std::optional<const char*> forced; // a call the adapter rejects
    int32_t forcedResult;
    bool named;                        // a profile is named on the Configuration page
    std::vector<std::string> calls;
    std::vector<std::pair<const char*, const char*>> driver; // "" : not written
    std::vector<std::pair<const char*, const char*>> profile;
};

// The page sends 2000, 0, authentication 2 (index 1) and preamble 1 (index 0). A rejected call
// still appears in the log, but its value is written neither to the driver nor to the profile,
// which keeps open's 1500 or 1. With WEP off no authentication is sent or written to the driver,
// and the profile keeps 1. With no profile named the driver is written and the profile stays as
// open left it. VBSetWLRestartNIC ends every case.
const ApplyCase kApplyCases[] = {
    {"all accepted",
     1,
     std::nullopt,
     0,
     true,
     {"VBSetWLFragmentationThreshold(2000)", "VBSetWLRTSCTSThreshold(0)", "VBSetWLAuthenticationMode(2)",
      "VBSetWLPreambleMode(1)", "VBSetWLRestartNIC()"},
     {{"FragmentThreshold", "2000"}, {"RTSCTSThreshold", "0"}, {"AuthentMode", "2"}, {"Preamble", "1"}},
     {{"FragmentThreshold", "2000"}, {"RTSCTSThreshold", "0"}, {"Authentication Mode", "2"}, {"Pramble", "1"}}},
    {"WEP off: no authentication sent, the record's stored",
     0,
     std::nullopt,
     0,
     true,
     {"VBSetWLFragmentationThreshold(2000)", "VBSetWLRTSCTSThreshold(0)", "VBSetWLPreambleMode(1)",
      "VBSetWLRestartNIC()"},
     {{"FragmentThreshold", "2000"}, {"AuthentMode", ""}},
     {{"Authentication Mode", "1"}, {"Pramble", "1"}}},
    {"rejected fragmentation keeps the earlier value",
     1,
     "VBSetWLFragmentationThreshold",
     -1,
     true,
     {"VBSetWLFragmentationThreshold(2000)", "VBSetWLRTSCTSThreshold(0)", "VBSetWLAuthenticationMode(2)",
      "VBSetWLPreambleMode(1)", "VBSetWLRestartNIC()"},
     {{"FragmentThreshold", ""}, {"RTSCTSThreshold", "0"}},
     {{"FragmentThreshold", "1500"}, {"RTSCTSThreshold", "0"}}},
    {"authentication accepted only with result 0",
     1,
     "VBSetWLAuthenticationMode",
     1,
     true,
     {"VBSetWLFragmentationThreshold(2000)", "VBSetWLRTSCTSThreshold(0)", "VBSetWLAuthenticationMode(2)",
      "VBSetWLPreambleMode(1)", "VBSetWLRestartNIC()"},
     {{"AuthentMode", ""}, {"Preamble", "1"}},
     {{"Authentication Mode", "1"}}},
    {"no profile named",
     1,
     std::nullopt,
     0,
     false,
     {"VBSetWLFragmentationThreshold(2000)", "VBSetWLRTSCTSThreshold(0)", "VBSetWLAuthenticationMode(2)",
      "VBSetWLPreambleMode(1)", "VBSetWLRestartNIC()"},
     {{"FragmentThreshold", "2000"}},
     {{"FragmentThreshold", "1500"}, {"Pramble", "2"}}},
};

class AdvancedApply : public AdvancedPageTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(AdvancedApply, SendsEachValueAndKeepsWhatTheAdapterTook)
{
    const ApplyCase& c = GetParam();
    {
        // The Security page's key length, as its loader leaves it.
        const QSignalBlocker quiet(window_.securityPage->KeyLength);
        window_.securityPage->KeyLength->setCurrentIndex(c.keyLength);
    }
    adv().SetFragment->setValue(2000);
    adv().SetRTS_CTS->setValue(0);
    adv().AuthMode->setCurrentIndex(1);
    adv().Preamble->setCurrentIndex(0);
    // A blank name leaves Apply no profile to store into.
    if (!c.named)
        conf().Profilename->setEditText(QStringLiteral("   "));
    if (c.forced)
        sim_.forceResult(*c.forced, c.forcedResult);
    sim_.clearCallLog();

    adv().cmdAdvApply->click();

    EXPECT_EQ(adapterCalls(), c.calls);
    for (const auto& [name, value] : c.driver)
        EXPECT_EQ(driverValue(name), value) << name;
    for (const auto& [name, value] : c.profile)
        EXPECT_EQ(registry_.regRead(profileValue(name)), value) << name;
    // Both buttons go off after Apply whatever the adapter rejected.
    EXPECT_FALSE(adv().cmdAdvApply->isEnabled());
    EXPECT_FALSE(adv().cmdAdvUndo->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Rules, AdvancedApply, testing::ValuesIn(kApplyCases),
                         [](const testing::TestParamInfo<ApplyCase>& info) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so every other character becomes '_'; "no profile
                             // named" becomes no_profile_named.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

class AdvancedPageOnWindows9x : public AdvancedPageTest {
protected:
    void SetUp() override { open({.windows9x = true}); }
};

TEST_F(AdvancedPageOnWindows9x, GetsTheNdiCopiesButNotOfThePreamble)
{
    window_.securityPage->KeyLength->setCurrentIndex(1);
    adv().SetFragment->setValue(2000);
    adv().AuthMode->setCurrentIndex(2);
    adv().Preamble->setCurrentIndex(1);

    adv().cmdAdvApply->click();

    // A missing copy reads as an empty string, so the preamble check below compares with "".
    auto ndiCopy = [&](const char* name) {
        const auto copy = hive_.getValue(regpath::absolute(regpath::ndiCopySubkey(kInstance, name)), "");
        return copy ? copy->data : std::string();
    };
    EXPECT_EQ(driverValue("FragmentThreshold", true), "2000");
    EXPECT_EQ(ndiCopy("FragmentThreshold"), "2000");
    // RTS/CTS was not edited, yet it is copied as the profile's 500, so Apply writes and copies
    // every value.
    EXPECT_EQ(ndiCopy("RTSCTSThreshold"), "500");
    // Authentication index 2 goes out as 3.
    EXPECT_EQ(ndiCopy("AuthentMode"), "3");
    EXPECT_EQ(driverValue("Preamble", true), "2");
    // The preamble is written to the driver as 2 (index 1) but gets no NDI copy.
    EXPECT_EQ(ndiCopy("Preamble"), "");
}

TEST_F(AdvancedPageTest, RestoreDefaultsThenUndoShowsTheProfileAgain)
{
    // The test sets the defaults itself, so Restore's results depend only on these: authentication
    // 3 and preamble 3 both show as index 2.
    program_.state.gDefaultConfig.FragmentThreshold = 2305;
    program_.state.gDefaultConfig.RTSCTSThreshold = 1000;
    program_.state.gDefaultConfig.AuthMode = 3;
    program_.state.gDefaultConfig.Preamble = 3;

    adv().cmdAdvRestore->click();

    EXPECT_EQ(adv().SetFragment->value(), 2305);
    EXPECT_EQ(adv().lblFragment->text(), QStringLiteral("2305"));
    EXPECT_EQ(adv().SetRTS_CTS->value(), 1000);
    // The titles take the "(Disabled)" form whatever the values.
    EXPECT_EQ(adv().lblCTSRTSTitle->text(), QStringLiteral("RTS/CTS Threshold (Disabled)"));
    EXPECT_EQ(adv().AuthMode->currentIndex(), 2);
    EXPECT_EQ(adv().Preamble->currentIndex(), 2);
    EXPECT_TRUE(adv().cmdAdvApply->isEnabled());
    // Restore sends nothing to the adapter.
    EXPECT_EQ(adapterCalls(), std::vector<std::string>{});

    // Undo reloads the profile that open stored, which puts back 1500 and 500 and turns both
    // buttons off.
    adv().cmdAdvUndo->click();

    EXPECT_EQ(adv().SetFragment->value(), 1500);
    EXPECT_EQ(adv().lblFragment->text(), QStringLiteral("1500"));
    EXPECT_EQ(adv().SetRTS_CTS->value(), 500);
    EXPECT_EQ(adv().AuthMode->currentIndex(), 0);
    EXPECT_EQ(adv().Preamble->currentIndex(), 1);
    EXPECT_FALSE(adv().cmdAdvApply->isEnabled());
    EXPECT_FALSE(adv().cmdAdvUndo->isEnabled());
}

TEST_F(AdvancedPageTest, PreambleShownByCodeOffersApply)
{
    // A combo change made from code, not by a key or click, still enables Apply and Undo.
    adv().Preamble->setCurrentIndex(2);

    EXPECT_TRUE(adv().cmdAdvApply->isEnabled());
    EXPECT_TRUE(adv().cmdAdvUndo->isEnabled());
}

// The Advanced page waits behind a Security Apply that refuses: the window
// stays open on the Security page and nothing of the Advanced page is sent.
TEST_F(AdvancedPageTest, OkStopsAtARefusedSecurityApplyBeforeTheAdvancedApply)
{
    window_.show();
    window_.securityPage->KeyLength->setCurrentIndex(1); // no keys: Security Apply refuses
    adv().Preamble->setCurrentIndex(0);
    sim_.clearCallLog();

    // Submit is the OK button. Security's Apply runs first, and its refusal stops OK before the
    // Advanced Apply and before the window closes.
    window_.Submit->click();

    // The one message shown is the Security page's refusal.
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("You must key in four key value."));
    EXPECT_EQ(adapterCalls(), std::vector<std::string>{});
    EXPECT_TRUE(adv().cmdAdvApply->isEnabled());
    EXPECT_TRUE(window_.securityPage->cmdSecApply->isEnabled());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.SSTab1->currentWidget(), window_.securityPage);
}

} // namespace
