#pragma once

// Tab 7, About: the program's title and the utility, driver and firmware versions.

#include <QWidget>

class QGroupBox;
class QLabel;

class AboutPage : public QWidget {
    Q_OBJECT

public:
    explicit AboutPage(QWidget* parent = nullptr);

    QLabel* imgLogo;
    QLabel* Label1;
    QLabel* lblWarning;

    QGroupBox* Frame2; // utility
    QLabel* Label8;
    QLabel* utilityVersion;
    QGroupBox* Frame1; // driver
    QLabel* Label2;
    QLabel* DriverVersionSN;
    QGroupBox* Frame8; // firmware
    QLabel* Label15;
    QLabel* FirmwareVersion;
};
