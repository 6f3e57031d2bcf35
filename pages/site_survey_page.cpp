/*
 * Builds the Site Survey tab and lays it out top to bottom: a wrapping label, the six-column list,
 * and a right-aligned row of Rescan, Connect and the hidden Reload. The list and Connect start
 * disabled; the handlers enable them once a search gives a result and a row is picked.
 * setListBackground is how the handlers grey or whiten the list.
 */
#include "pages/site_survey_page.h"

#include "core/named_controls.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void setListBackground(QTreeWidget& list, QPalette::ColorRole systemColour)
{
    QPalette palette = list.palette();
    // Only the list's own Base role changes, taken from the application palette, so every other
    // role keeps the list's colours.
    palette.setColor(QPalette::Base, QApplication::palette().color(systemColour));
    list.setPalette(palette);
}

SiteSurveyPage::SiteSurveyPage(QWidget* parent)
    : QWidget(parent)
{
    lblSiteText = named<QLabel>("lblSiteText", this);
    lblSiteText->setWordWrap(true);

    SiteSurveyListView = named<QTreeWidget>("SiteSurveyListView", this);
    SiteSurveyListView->setHeaderLabels({QStringLiteral("SSID"), QStringLiteral("BSSID"),
                                         QStringLiteral("Signal"), QStringLiteral("Channel"),
                                         QStringLiteral("WEP"), QStringLiteral("BSS Type")});
    SiteSurveyListView->setRootIsDecorated(false);
    SiteSurveyListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Disabled until a search fills it.
    SiteSurveyListView->setEnabled(false);

    Rescan = named<QPushButton>("Rescan", this);
    Rescan->setToolTip(QStringLiteral("Rescan Site Survey"));
    ConnectButton = named<QPushButton>("ConnectButton", this);
    ConnectButton->setToolTip(QStringLiteral("Connect to Assign Network"));
    ConnectButton->setEnabled(false);
    Reload = captioned<QPushButton>("Reload", "Refresh", this);
    Reload->setVisible(false);

    auto* page = new QVBoxLayout(this);
    page->addWidget(lblSiteText);
    // Stretch 1 gives the list all height the label and buttons leave.
    page->addWidget(SiteSurveyListView, 1);
    page->addLayout(rightAlignedRow({Rescan, ConnectButton, Reload}));
}
