/*
 * Builds the MAC Filter tab. A labelled filter-type list sits above a group of sixteen numbered
 * address boxes, and the Restore, Undo and Apply buttons sit right-aligned at the bottom. The
 * boxes are filled into the MACfilter00 array and given object names with their index. The
 * handlers then reach them by position.
 */
#include "pages/mac_filter_page.h"

#include "core/named_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes stand in two columns of eight.
constexpr int kRowsPerColumn = kMacFilterEntries / 2;

} // namespace

// The index is padded to two digits: 7 gives "07.".
QString macFilterRowLabel(int index) { return QStringLiteral("%1.").arg(index, 2, 10, QLatin1Char('0')); }

MacFilterPage::MacFilterPage(QWidget* parent)
    : QWidget(parent)
{
    lblFilterType = named<QLabel>("lblFilterType", this);
    FilteType = named<QComboBox>("FilteType", this);

    fmMAC = named<QGroupBox>("fmMAC", this);
    auto* boxes = new QGridLayout(fmMAC);
    for (int i = 0; i < kMacFilterEntries; ++i) {
        auto* rowLabel = new QLabel(macFilterRowLabel(i), fmMAC);
        MACfilter00[i] = new QLineEdit(fmMAC);
        MACfilter00[i]->setObjectName(QStringLiteral("MACfilter00_%1").arg(i));
        // With eight rows per column, box 10 goes to row 2, with its label in grid column 2 and
        // its box in column 3. Box 3 goes to row 3, columns 0 and 1.
        const int row = i % kRowsPerColumn;
        const int column = (i / kRowsPerColumn) * 2;
        boxes->addWidget(rowLabel, row, column);
        boxes->addWidget(MACfilter00[i], row, column + 1);
    }
    // Only the box columns stretch, so the boxes take the spare width and the labels keep theirs.
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    cmdMacRestore = named<QPushButton>("cmdMacRestore", this);
    cmdMacUndo = named<QPushButton>("cmdMacUndo", this);
    cmdMacApply = named<QPushButton>("cmdMacApply", this);

    auto* filterType = new QFormLayout;
    filterType->addRow(lblFilterType, FilteType);

    auto* page = new QVBoxLayout(this);
    page->addLayout(filterType);
    page->addWidget(fmMAC);
    // The stretch holds the extra height, which keeps the buttons at the bottom of the page.
    page->addStretch();
    page->addLayout(rightAlignedRow({cmdMacRestore, cmdMacUndo, cmdMacApply}));
}
