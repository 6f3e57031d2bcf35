/*
 * Captions the main window from tables: kCaptions pairs a string-table id with the object names
 * that take that text, and kLists gives each combo box its entries. applyStartupCaptions finds
 * each name under the window, sets the text according to the control's type, and collects every
 * name it could not caption. One menu caption and one tab caption depend on the operating mode.
 * Nothing stops start-up: a control that is absent or of another type is only listed.
 */
#include "core/startup_captions.h"

#include "platform/forms/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

#include <initializer_list>
#include <variant>
#include <vector>

namespace {

struct Caption {
    int stringId;
    // Every control listed here takes the same text, as the Restore, Undo and Apply buttons of the
    // five pages do.
    std::initializer_list<const char*> controls;
};

const Caption kCaptions[] = {
    {1001, {"lblInfoState"}},
    {1002, {"lblInfoChannel", "AP_lblConfChannel"}},
    {1003, {"lblTransferRate"}},
    {1004, {"lblInfoMbps"}},
    {1005, {"lblInfoSSID", "AP_lblConfSSID"}},
    {1006, {"fmInfoThroughput"}},
    {1007, {"fmInfoTx"}},
    {1008, {"fmInfoRx"}},
    {1014, {"DisplayUnit"}},
    {1015, {"CmdInfoScan"}},
    {1016, {"fmConfProfile"}},
    {1017, {"cmdConfRemove"}},
    {1018, {"cmdConfCreate"}},
    {1019, {"CmdConfActivate"}},
    {1020, {"fmConfConf", "fmAPConn"}},
    {1021, {"lblConfOpMode"}},
    {1022, {"lblConfSSID"}},
    {1023, {"lblConfTransferRate"}},
    {1024, {"lblConfChannel"}},
    {1025, {"lblConfPwSaving"}},
    {1026, {"cmdConfRestore", "cmdAPConfRestore", "cmdSecRestore", "cmdAdvRestore", "cmdMacRestore"}},
    {1027, {"cmdConfUndo", "cmdAPConfUndo", "cmdSecUndo", "cmdAdvUndo", "cmdMacUndo"}},
    {1028, {"cmdConfApply", "cmdAPConfApply", "cmdSecApply", "cmdAdvApply", "cmdMacApply"}},
    {1029, {"Submit"}},
    {1030, {"Command4"}},
    {1031, {"HelpButton"}},
    {1032, {"Rescan"}},
    {1033, {"ConnectButton"}},
    {1036, {"frameSecurity"}},
    {1037, {"fmAPAdvance"}},
    {1038, {"AboutA"}},
    {1039, {"lblSecEncryption"}},
    {1040, {"WepKeyInf"}},
    {1041, {"KeyTypeLabel"}},
    {1042, {"HEXOption"}},
    {1043, {"ASCIIOption"}},
    {1044, {"DefaultKey1"}},
    {1045, {"DefaultKey2"}},
    {1046, {"DefaultKey3"}},
    {1047, {"DefaultKey4"}},
    {1048, {"Frame6"}},
    {1049, {"lblFragmentTitle", "AP_lblFragmentTitle"}},
    {1050, {"lblCTSRTSTitle", "AP_lblCTSRTSTitle"}},
    {1051, {"Label6", "AP_lblConfAuthType"}},
    {1052, {"Label14"}},
    {1053, {"Frame1"}},
    {1054, {"Frame2"}},
    {1055, {"Frame8"}},
    {1056, {"Label2", "Label8", "Label15"}},
    {1057, {"lblWarning"}},
    {1058, {"Label1"}},
    {1071, {"lblSiteText"}},
    {1084, {"lblPassPhrase"}},
    {1085, {"lblInfoMAC"}},
    {1087, {"PassPhraseOpt"}},
    {1088, {"ManualEntryOpt"}},
    {1090, {"Exitprg"}},
    {1098, {"StationOption"}},
    {1099, {"APOption"}},
    {1101, {"lblFilterType"}},
    {1102, {"fmMAC"}},
    {1103, {"HideSSID"}},
    {1111, {"AP_lblConfPwSaving"}},
    {1112, {"AP_lblConfTransferRate"}},
};

// A list entry: a string-table id or a fixed text.
using Entry = std::variant<int, const char*>;

struct ListEntries {
    const char* list;
    std::initializer_list<Entry> entries;
};

// Entries become combo indices in order; an int is a string-table id and a text is fixed. TxRate
// gets the four rate texts at indices 0 to 3 and string 1061 at index 4.
const ListEntries kLists[] = {
    {"NetworkType", {1068, 1069}},
    {"TxRate", {"1M bit/sec", "2M bit/sec", "5.5M bit/sec", "11M bit/sec", 1061}},
    {"CombConfPSMode", {1064, 1097}},
    {"KeyLength", {1064, 1065, 1066}},
    {"AuthMode", {1059, 1060, 1061}},
    {"Preamble", {1062, 1063, 1061}},
};

QString entryText(const Entry& entry)
{
    if (const int* id = std::get_if<int>(&entry))
        return forms::loadString(*id);
    // Anything that is not an id is a fixed text, read as Latin-1.
    return QString::fromLatin1(std::get<const char*>(entry));
}

// The types are tried in order, and QAbstractButton covers push, radio and check buttons.
// qobject_cast gives null for a null pointer, so a control that was not found returns false just
// like one of another type.
bool setCaption(QObject* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(text);
    else
        return false;
    return true;
}

} // namespace

QStringList applyStartupCaptions(QWidget& window, int16_t operatingMode)
{
    QStringList missing;
    // Each name that cannot take its text is added to the list the function returns.
    auto caption = [&](const char* name, const QString& text) {
        if (!setCaption(window.findChild<QObject*>(QString::fromLatin1(name)), text))
            missing << QString::fromLatin1(name);
    };

    for (const Caption& entry : kCaptions) {
        // The string is loaded again for each control that shares it.
        for (const char* name : entry.controls)
            caption(name, forms::loadString(entry.stringId));
    }
    caption("ViewAvailableNetworkA",
            operatingMode == 1 ? QStringLiteral("View Connect Station List") : forms::loadString(1092));

    if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))) {
        // Indices 1 and 2 both take 1020, and index 3 depends on the mode.
        const int tabCaptions[] = {1034, 1020, 1020, operatingMode == 1 ? 1110 : 1035, 1036, 1037, 1100, 1038};
        // Only the first eight tabs are captioned: with fewer tabs the remaining captions are
        // unused, and with more the extra tabs keep their text.
        for (int tab = 0; tab < tabs->count() && tab < 8; ++tab)
            tabs->setTabText(tab, forms::loadString(tabCaptions[tab]));
    } else {
        missing << QStringLiteral("SSTab1");
    }

    for (const ListEntries& list : kLists) {
        auto* combo = window.findChild<QComboBox*>(QString::fromLatin1(list.list));
        if (!combo) {
            missing << QString::fromLatin1(list.list);
            continue;
        }
        // A filled list starts with no entry chosen; Qt would choose the first
        // on the way, and so run the list's change handler before the window loads.
        const QSignalBlocker quiet(combo);
        // Clearing first replaces any entries the list already had.
        combo->clear();
        for (const Entry& entry : list.entries)
            combo->addItem(entryText(entry));
        // Set while the blocker is still active, which lasts to the end of this loop pass.
        combo->setCurrentIndex(-1);
    }
    return missing;
}
