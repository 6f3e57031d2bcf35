/*
 * Builds the Advanced page's controls and lays them out: a group with the two threshold sliders, a
 * group with the authentication and preamble lists, and a right-aligned row of Restore, Undo and
 * Apply buttons at the bottom. addThresholdRows sets up each slider's range, steps and start value
 * and places its title and value label in a grid. The access-point page reuses it for its own two
 * sliders. The page only creates widgets; the handler classes connect them to behaviour.
 */
#include "pages/advanced_page.h"

#include "core/named_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

void addThresholdRows(QGridLayout* grid, int row, ThresholdKind kind, QLabel* title,
                      QSlider* slider, QLabel* value)
{
    const bool fragmentation = kind == ThresholdKind::Fragmentation;
    slider->setOrientation(Qt::Horizontal);
    // Fragmentation runs from 256 and RTS/CTS from 0, both up to kThresholdOff. A page step of 10
    // or 230 fixes how far a click on the groove moves each slider.
    slider->setRange(fragmentation ? 256 : 0, kThresholdOff);
    slider->setSingleStep(1);
    slider->setPageStep(fragmentation ? 10 : 230);
    slider->setValue(kThresholdOff);
    value->setText(QString::number(kThresholdOff));
    // The label is wide enough for five digits, so values up to 2305 never change the layout.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00000")));

    grid->addWidget(title, row, 0, 1, 2);
    grid->addWidget(slider, row + 1, 0);
    grid->addWidget(value, row + 1, 1);
    // Only the slider column stretches, so the value label keeps its width.
    grid->setColumnStretch(0, 1);
}

AdvancedPage::AdvancedPage(QWidget* parent)
    : QWidget(parent)
{
    Frame6 = named<QGroupBox>("Frame6", this);
    lblFragmentTitle = named<QLabel>("lblFragmentTitle", Frame6);
    SetFragment = named<QSlider>("SetFragment", Frame6);
    lblFragment = named<QLabel>("lblFragment", Frame6);
    lblCTSRTSTitle = named<QLabel>("lblCTSRTSTitle", Frame6);
    SetRTS_CTS = named<QSlider>("SetRTS_CTS", Frame6);
    lblRTS_CTS = named<QLabel>("lblRTS_CTS", Frame6);

    frameSecurity = named<QGroupBox>("frameSecurity", this);
    Label6 = named<QLabel>("Label6", frameSecurity);
    AuthMode = named<QComboBox>("AuthMode", frameSecurity);

    Label14 = named<QLabel>("Label14", frameSecurity);
    Preamble = named<QComboBox>("Preamble", frameSecurity);

    cmdAdvRestore = named<QPushButton>("cmdAdvRestore", this);
    cmdAdvUndo = named<QPushButton>("cmdAdvUndo", this);
    cmdAdvApply = named<QPushButton>("cmdAdvApply", this);

    // Fragmentation fills grid rows 0 and 1 and RTS/CTS fills rows 2 and 3. Each pair of rows is a
    // title, then the slider with its value.
    auto* thresholds = new QGridLayout(Frame6);
    addThresholdRows(thresholds, 0, ThresholdKind::Fragmentation, lblFragmentTitle, SetFragment,
                     lblFragment);
    addThresholdRows(thresholds, 2, ThresholdKind::RtsCts, lblCTSRTSTitle, SetRTS_CTS, lblRTS_CTS);

    // The preamble shares the frame's label column, so both lists line up.
    auto* security = new QFormLayout(frameSecurity);
    security->addRow(Label6, AuthMode);
    security->addRow(Label14, Preamble);

    auto* page = new QVBoxLayout(this);
    page->addWidget(Frame6);
    page->addWidget(frameSecurity);
    page->addStretch();
    page->addLayout(rightAlignedRow({cmdAdvRestore, cmdAdvUndo, cmdAdvApply}));
}
