#pragma once

// Tab 6, MAC Filter: the access point's filter mode and its sixteen station
// addresses.

#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

inline constexpr int kMacFilterEntries = 16;

// The label of box index's row: "00." to "15.".
QString macFilterRowLabel(int index);

class MacFilterPage : public QWidget {
    Q_OBJECT

public:
    explicit MacFilterPage(QWidget* parent = nullptr);

    QLabel* lblFilterType;
    QComboBox* FilteType; // position = filter mode: off, accept listed, reject listed

    QGroupBox* fmMAC;
    // The control array MACfilter00, indexes 0 to 15; box i carries the object
    // name "MACfilter00_<i>" (MACfilter00_0 .. MACfilter00_15).
    std::array<QLineEdit*, kMacFilterEntries> MACfilter00;

    QPushButton* cmdMacRestore;
    QPushButton* cmdMacUndo;
    QPushButton* cmdMacApply;
};
