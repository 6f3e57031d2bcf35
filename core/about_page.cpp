/*
 * Builds the about page: a centered round logo, a caption, three group boxes that each pair a
 * caption label with a version label, and a word-wrapping warning label, stacked top to bottom.
 */
#include "core/about_page.h"

#include "core/named_controls.h"
#include "core/round_icon.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSize = 64;

// The driver and firmware fields show this until the adapter is first asked.
const char* const kUnqueriedVersion = "1.0.0.1";

void layOutVersionGroup(QGroupBox* group, QLabel* caption, QLabel* version)
{
    // Constructing the layout with the group box installs it on that box, so the box arranges both
    // labels.
    auto* row = new QHBoxLayout(group);
    row->addWidget(caption);
    // Stretch factor 1 gives the version label all spare width, so the caption keeps its natural
    // size.
    row->addWidget(version, 1);
}

} // namespace

AboutPage::AboutPage(QWidget* parent)
    : QWidget(parent)
{
    imgLogo = named<QLabel>("imgLogo", this);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setPixmap(roundIcon(QColor(kLogoBlue), RoundIconMark::Waves, kLogoSize));
    Label1 = named<QLabel>("Label1", this);
    Label1->setAlignment(Qt::AlignCenter);
    lblWarning = named<QLabel>("lblWarning", this);
    lblWarning->setWordWrap(true);

    Frame2 = named<QGroupBox>("Frame2", this);
    Label8 = named<QLabel>("Label8", Frame2);
    utilityVersion = captioned<QLabel>("utilityVersion", "4.0.0.0", Frame2);
    layOutVersionGroup(Frame2, Label8, utilityVersion);

    Frame1 = named<QGroupBox>("Frame1", this);
    Label2 = named<QLabel>("Label2", Frame1);
    DriverVersionSN = captioned<QLabel>("DriverVersionSN", kUnqueriedVersion, Frame1);
    layOutVersionGroup(Frame1, Label2, DriverVersionSN);

    Frame8 = named<QGroupBox>("Frame8", this);
    Label15 = named<QLabel>("Label15", Frame8);
    FirmwareVersion = captioned<QLabel>("FirmwareVersion", kUnqueriedVersion, Frame8);
    layOutVersionGroup(Frame8, Label15, FirmwareVersion);

    auto* page = new QVBoxLayout(this);
    page->addWidget(imgLogo);
    page->addWidget(Label1);
    page->addWidget(Frame2);
    page->addWidget(Frame1);
    page->addWidget(Frame8);
    // On-screen order follows these addWidget calls, not creation order, so the warning sits below
    // the version groups.
    page->addWidget(lblWarning);
    // The trailing stretch absorbs extra height, keeping the widgets packed at the top.
    page->addStretch();
}
