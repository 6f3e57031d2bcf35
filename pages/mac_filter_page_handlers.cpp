#include "pages/mac_filter_page_handlers.h"

#include "core/adapter_lists.h"
#include "core/hex_text.h"
#include "core/main_form.h"
#include "core/registry_paths.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"
#include "pages/stored_settings.h"
#include "platform/forms/string_table.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <array>
#include <string>

namespace {

// The station list's address column; the others get no width.
constexpr float kStationColumnTwips = 5175;
constexpr int kStationListWaitMs = 3000;

std::string entryNumber(int index) { return std::to_string(index + 1); }

// A box is left empty (blanks only) for an unused entry, or holds an address:
// twelve hexadecimal digits, with any of the usual separators between them.
bool isUnusedOrAddress(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    int digits = 0;
    for (const QChar c : text) {
        if (c.unicode() <= 0xFF && hexDigitValue(c.toLatin1()) >= 0)
            ++digits;
        else if (c != u' ' && c != u':' && c != u'-' && c != u'.')
            return false;
    }
    return digits == 12;
}

int32_t storedFilterMode(RegEdit& registry)
{
    const int32_t mode = readNumber(registry, regpath::securityValue("AP_MACFilterMode"));
    return mode >= 0 && mode <= 2 ? mode : 0;
}

// The text a box shows for an entry: its address with blanks between the
// bytes when it is in use, else nothing.
QString filterBoxText(const MacListEntry& entry)
{
    return entry.inUse == 1 ? QString::fromLatin1(macText(entry.mac, ' ')) : QString();
}

} // namespace

MacFilterPageHandlers::MacFilterPageHandlers(MainForm& form)
    : form(form), program(form.program), page(*form.w.macFilterPage), stationList(*form.w.siteSurveyPage)
{
    connectHandlers();
}

// The adapter's own list is shown and stored. When it cannot be read back, the
// list that was sent is shown and stored instead and the user is told, so a
// failed query never empties the boxes and the stored list.
void MacFilterPageHandlers::cmdMacApply_Click()
{
    if (!filterBoxesHoldAddresses())
        return;
    const auto batch = program.registry.batch();
    ProgramState& state = program.state;
    AdapterLibrary& adapters = program.adapters;
    QV_CALL(adapters, VBQueryWLAPFilterMode, &state.gCurAdapter);
    resetAdapterInfoTail(state.gCurAdapter);
    QV_CALL(adapters, VBWLSiteSurveyStart, &state.gCurAdapter);

    const int mode = page.FilteType->currentIndex();
    QV_CALL(adapters, VBSetWLAPFilterMode, &state.gCurAdapter, mode);
    program.registry.regWriteDword(regpath::securityValue("AP_MACFilterMode"), static_cast<int16_t>(mode));

    std::array<std::string, kMacFilterEntries> texts;
    std::array<MacListEntry, kMacFilterEntries> sent{};
    for (int i = 0; i < kMacFilterEntries; ++i) {
        texts[i] = latin1(page.MACfilter00[i]->text());
        uint8_t valid = 0;
        sent[i] = macFilterEntry(texts[i], valid);
    }
    setApFilterList(adapters, state, texts);

    std::array<MacListEntry, kMacFilterEntries> list{};
    const bool readBack = QV_CALL(adapters, VBQueryWLAPFilterList, &state.gCurAdapter, list.data(),
                                  static_cast<int32_t>(sizeof list))
                          == 0;
    if (!readBack)
        list = sent;

    for (int i = 0; i < kMacFilterEntries; ++i) {
        QLineEdit& box = *page.MACfilter00[i];
        box.setText(filterBoxText(list[i]));
        program.registry.regWriteDword(regpath::macValue("MACValid" + entryNumber(i)), list[i].inUse);
        program.registry.regWriteString(regpath::macValue("MACAddress" + entryNumber(i)), latin1(box.text()));
    }
    page.cmdMacUndo->setEnabled(false);
    page.cmdMacApply->setEnabled(false);

    if (!readBack)
        program.dialogs.messageBox(QStringLiteral("The adapter did not report its MAC filter list back. The list "
                                                  "sent to it is shown and stored."),
                                   forms::MsgButtons::Ok, forms::MsgIcon::Warning, forms::loadString(1072));
}

// A box that holds neither an address nor nothing is shown to the user, and the
// list is not sent: the adapter would be given another address, or none.
bool MacFilterPageHandlers::filterBoxesHoldAddresses()
{
    for (int i = 0; i < kMacFilterEntries; ++i) {
        QLineEdit& box = *page.MACfilter00[i];
        if (isUnusedOrAddress(box.text()))
            continue;
        box.setFocus();
        box.selectAll();
        program.dialogs.messageBox(QStringLiteral("MAC address %1 \"%2\" is not valid.\n"
                                                  "Please input 12 hexadecimal digits, for example "
                                                  "00 0A 1B 2C 3D 4E.")
                                       .arg(macFilterRowLabel(i), box.text()),
                                   forms::MsgButtons::Ok, forms::MsgIcon::Question, forms::loadString(1072));
        return false;
    }
    return true;
}

void MacFilterPageHandlers::cmdMacRestore_Click()
{
    selectIfListed(*page.FilteType, 0);
    for (QLineEdit* box : page.MACfilter00)
        box->clear();
}

// A stored filter type outside the list counts as "Disable", the type a mode
// switch sends for it.
void MacFilterPageHandlers::cmdMacUndo_Click()
{
    RegEdit& registry = program.registry;
    AdapterConfig& config = program.state.gCurConfig;
    config.AP_MACFilterMode = storedFilterMode(registry);
    selectIfListed(*page.FilteType, config.AP_MACFilterMode);
    for (int i = 0; i < kMacFilterEntries; ++i) {
        const bool inUse = readNumber(registry, regpath::macValue("MACValid" + entryNumber(i))) == 1;
        const std::string text = inUse ? registry.regRead(regpath::macValue("MACAddress" + entryNumber(i))) : "";
        page.MACfilter00[i]->setText(QString::fromLatin1(text));
    }
}

void MacFilterPageHandlers::FilteType_Click() { markChanged(); }
void MacFilterPageHandlers::MACfilter00_Change(int /*index*/) { markChanged(); }

void MacFilterPageHandlers::markChanged()
{
    page.cmdMacApply->setEnabled(true);
    page.cmdMacUndo->setEnabled(true);
}

void MacFilterPageHandlers::Reload_Click()
{
    ProgramState& state = program.state;
    program.dialogs.setPointer(forms::Pointer::Busy);
    resetAdapterInfoTail(state.gCurAdapter);
    forms::waitMs(program.clock, kStationListWaitMs);
    QV_CALL(program.adapters, VBWLSiteSurveyStart, &state.gCurAdapter);
    retrieveStationList(program.adapters, state.gCurAdapter, state.gStationList);

    QTreeWidget& list = *stationList.SiteSurveyListView;
    list.clear();
    list.headerItem()->setText(0, QStringLiteral("Station MAC Address"));
    list.header()->setMinimumSectionSize(0);
    list.header()->setStretchLastSection(false);
    list.setColumnWidth(0, static_cast<int>(kStationColumnTwips / kTwipsPerPixel));
    for (int column = 1; column < list.columnCount(); ++column)
        list.setColumnWidth(column, 0);
    for (int i = 1; i <= state.gStationList.size(); ++i) {
        const MacListEntry& station = state.gStationList(i);
        if (station.inUse == 1)
            list.addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(macText(station.mac))}));
    }

    setListBackground(list, QPalette::Base);
    list.setEnabled(true);
    program.dialogs.setPointer(forms::Pointer::Normal);
    stationList.Reload->setEnabled(true);
}

void MacFilterPageHandlers::connectHandlers()
{
    QObject& context = form;
    QObject::connect(page.FilteType, &QComboBox::currentIndexChanged, &context, [this](int index) {
        if (index >= 0)
            FilteType_Click();
    });
    for (int i = 0; i < kMacFilterEntries; ++i)
        QObject::connect(page.MACfilter00[i], &QLineEdit::textChanged, &context, [this, i] { MACfilter00_Change(i); });
    QObject::connect(page.cmdMacApply, &QPushButton::clicked, &context, [this] { cmdMacApply_Click(); });
    QObject::connect(page.cmdMacRestore, &QPushButton::clicked, &context, [this] { cmdMacRestore_Click(); });
    QObject::connect(page.cmdMacUndo, &QPushButton::clicked, &context, [this] { cmdMacUndo_Click(); });
    QObject::connect(stationList.Reload, &QPushButton::clicked, &context, [this] { Reload_Click(); });
}
